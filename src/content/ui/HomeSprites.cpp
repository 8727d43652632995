/*
 * Paints the home screen's icons and card art from simple shapes and packs them into two atlases,
 * one per set. The drawing helpers take a painter and the cell's size and place shapes at
 * fractions of that size, so a picture scales with its cell; y grows downwards. Later shapes cover
 * earlier ones, which makes the order of calls inside a helper part of the picture. The Paint
 * functions hand these helpers to the atlas as callbacks under a resource path, while the Register
 * functions publish a whole set unless it is already there.
 */
#include "content/ui/HomeSprites.h"

#include "content/ui/SpritePainter.h"
#include "content/ui/SpritesAhead.h"
#include "game/config/GameTypes.h"
#include "platform/services/Resources.h"

namespace vq::content {
namespace {

constexpr float kPi = kSpritePi;
const Color kWhite = Color::white();
const Color kInk = Color::Hex(0x1F2937);

// ---- icons (white shapes, tinted by the image that shows them) ---------------------------------

void Gear(Painter& p, float s) {
  const float c = s / 2;
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * kPi / 4;
    // The eight spokes stand 45 degrees apart and reach .4 of the size from the centre. The disc
    // drawn next covers them up to .3, so only the outer ends show as teeth: at size 112 they run
    // from about 34 to 45 pixels.
    p.Line(c, c, c + std::cos(a) * s * .4f, c + std::sin(a) * s * .4f, s * .16f, kWhite);
  }
  p.Circle(c, c, s * .3f, kWhite);
  // The hub hole comes last, because a disc drawn after it would fill it again.
  p.Punch(c, c, s * .12f);
}

void Trophy(Painter& p, float s) {
  p.Polygon({{s * .27f, s * .18f}, {s * .73f, s * .18f}, {s * .66f, s * .5f}, {s * .5f, s * .6f}, {s * .34f, s * .5f}}, kWhite);
  p.Ring(s * .27f, s * .3f, s * .1f, s * .05f, kWhite);
  p.Ring(s * .73f, s * .3f, s * .1f, s * .05f, kWhite);
  p.Line(s * .5f, s * .58f, s * .5f, s * .72f, s * .08f, kWhite);
  p.RoundRect(s * .32f, s * .72f, s * .68f, s * .84f, s * .03f, kWhite);
}

void Podium(Painter& p, float s) {
  // The three blocks share a base line at .84 and differ only in their tops: the centre is .54
  // tall, the left .36 and the right .26, giving first, second and third place.
  p.RoundRect(s * .38f, s * .3f, s * .62f, s * .84f, s * .03f, kWhite);
  p.RoundRect(s * .12f, s * .48f, s * .36f, s * .84f, s * .03f, kWhite);
  p.RoundRect(s * .64f, s * .58f, s * .88f, s * .84f, s * .03f, kWhite);
  p.Star(s * .5f, s * .17f, s * .1f, 5, 0.45f, kWhite);
}

void Gift(Painter& p, float s) {
  p.RoundRect(s * .16f, s * .42f, s * .84f, s * .86f, s * .04f, kWhite);
  p.RoundRect(s * .12f, s * .3f, s * .88f, s * .44f, s * .04f, kWhite);
  p.Ring(s * .4f, s * .22f, s * .08f, s * .05f, kWhite);
  p.Ring(s * .6f, s * .22f, s * .08f, s * .05f, kWhite);
}

void Wrench(Painter& p, float s) {
  p.Line(s * .28f, s * .74f, s * .62f, s * .4f, s * .14f, kWhite);
  p.Ring(s * .68f, s * .32f, s * .13f, s * .1f, kWhite);
  p.Circle(s * .26f, s * .76f, s * .09f, kWhite);
}

void Play(Painter& p, float s) { p.Polygon({{s * .3f, s * .18f}, {s * .84f, s * .5f}, {s * .3f, s * .82f}}, kWhite); }

void Back(Painter& p, float s) {
  p.Line(s * .28f, s * .5f, s * .78f, s * .5f, s * .13f, kWhite);
  p.Line(s * .26f, s * .5f, s * .5f, s * .26f, s * .13f, kWhite);
  p.Line(s * .26f, s * .5f, s * .5f, s * .74f, s * .13f, kWhite);
}

void Plus(Painter& p, float s) {
  p.Line(s * .5f, s * .2f, s * .5f, s * .8f, s * .16f, kWhite);
  p.Line(s * .2f, s * .5f, s * .8f, s * .5f, s * .16f, kWhite);
}

void Close(Painter& p, float s) {
  p.Line(s * .25f, s * .25f, s * .75f, s * .75f, s * .13f, kWhite);
  p.Line(s * .75f, s * .25f, s * .25f, s * .75f, s * .13f, kWhite);
}

void Download(Painter& p, float s) {
  p.Line(s * .5f, s * .16f, s * .5f, s * .6f, s * .13f, kWhite);
  p.Polygon({{s * .28f, s * .5f}, {s * .72f, s * .5f}, {s * .5f, s * .74f}}, kWhite);
  p.RoundRect(s * .2f, s * .78f, s * .8f, s * .88f, s * .04f, kWhite);
}

void Lock(Painter& p, float s) {
  // The shackle is a full ring reaching down to about .55, and the body, which starts at .4, has
  // to be drawn after it to hide the lower half. Unlike the white icons above, the lock brings its
  // own colours.
  p.Ring(s * .5f, s * .38f, s * .17f, s * .08f, Color::Hex(0xE2E8F0));
  p.RoundRect(s * .24f, s * .4f, s * .76f, s * .84f, s * .08f, Color::Hex(0xF59E0B));
  p.Circle(s * .5f, s * .58f, s * .06f, kInk);
  p.Line(s * .5f, s * .6f, s * .5f, s * .72f, s * .05f, kInk);
}

void Music(Painter& p, float s) {
  p.Circle(s * .32f, s * .72f, s * .11f, kWhite);
  p.Circle(s * .7f, s * .64f, s * .11f, kWhite);
  // Each stem stands .1 to the right of its note head's centre, just inside the head's radius of
  // .11, so the two join without a gap.
  p.Line(s * .42f, s * .72f, s * .42f, s * .22f, s * .06f, kWhite);
  p.Line(s * .8f, s * .64f, s * .8f, s * .16f, s * .06f, kWhite);
  p.Line(s * .42f, s * .24f, s * .8f, s * .16f, s * .1f, kWhite);
}

void Speaker(Painter& p, float s) {
  p.Polygon({{s * .16f, s * .38f}, {s * .34f, s * .38f}, {s * .56f, s * .18f}, {s * .56f, s * .82f}, {s * .34f, s * .62f},
             {s * .16f, s * .62f}},
            kWhite);
  p.Ring(s * .56f, s * .5f, s * .18f, s * .05f, kWhite);
  p.Ring(s * .56f, s * .5f, s * .3f, s * .05f, kWhite);
}

// ---- weather, traffic and steering (in colour) --------------------------------------------------

void Sun(Painter& p, float cx, float cy, float r, Color c) {
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * kPi / 4;
    // Rays run from 1.3 to 1.7 radii, leaving a gap around the disc. A caller must leave room for
    // 1.7 times r: the noon sun with r at .2 of the cell reaches .34 from the centre.
    p.Line(cx + std::cos(a) * r * 1.3f, cy + std::sin(a) * r * 1.3f, cx + std::cos(a) * r * 1.7f, cy + std::sin(a) * r * 1.7f,
           r * 0.22f, c);
  }
  p.Circle(cx, cy, r, c);
}

// The y given is where the flat base starts, not the cloud's middle: the base goes .14 of the size
// below it and the puffs rise above it. Callers put fog, rain or snow below that base.
void Cloud(Painter& p, float s, float y, Color c) {
  p.Circle(s * .36f, y, s * .15f, c);
  p.Circle(s * .56f, y - s * .06f, s * .19f, c);
  p.Circle(s * .72f, y + s * .02f, s * .13f, c);
  p.RoundRect(s * .22f, y, s * .84f, y + s * .14f, s * .07f, c);
}

void Weather(Painter& p, float s, WeatherMode w) {
  const Color cloud = Color::Hex(0xCBD5E1);
  // There is no default case, so a value not listed here leaves the cell empty.
  switch (w) {
    case WeatherMode::NOON: Sun(p, s / 2, s / 2, s * .2f, Color::Hex(0xFACC15)); break;
    case WeatherMode::SUNSET:
      Sun(p, s / 2, s * .62f, s * .2f, Color::Hex(0xFB923C));
      // Drawn over the sun, whose centre is at .62, so that this band cuts across its lower half
      // like a horizon.
      p.RoundRect(s * .1f, s * .64f, s * .9f, s * .72f, s * .03f, Color::Hex(0xF97316));
      p.RoundRect(s * .22f, s * .78f, s * .78f, s * .84f, s * .03f, Color::Hex(0xFDBA74));
      break;
    case WeatherMode::NIGHT:
      // The fill function is a signed distance, negative inside the shape. Taking the maximum
      // keeps the first disc minus the second, which leaves a crescent. At (.3, .5) of the size
      // the two terms are -.12 and about -.06, so the point is painted; at (.6, .42), the centre
      // of the cut, the second term is +.25 and the point stays clear.
      p.Fill(Color::Hex(0xFDE68A), [&](float x, float y) {
        return std::max(std::hypot(x - s * .46f, y - s * .5f) - s * .28f, s * .25f - std::hypot(x - s * .6f, y - s * .42f));
      });
      p.Star(s * .76f, s * .24f, s * .07f, 4, 0.35f, kWhite);
      p.Star(s * .84f, s * .5f, s * .05f, 4, 0.35f, kWhite);
      break;
    case WeatherMode::FOGGY:
      Cloud(p, s, s * .4f, cloud);
      // The middle line starts .08 further right than the other two, while all three end at .82,
      // so the fog looks uneven.
      for (int i = 0; i < 3; ++i)
        p.Line(s * .18f + static_cast<float>(i % 2) * s * .08f, s * (.66f + static_cast<float>(i) * .1f), s * .82f,
               s * (.66f + static_cast<float>(i) * .1f), s * .05f, Color::Hex(0x94A3B8));
      break;
    case WeatherMode::RAINY:
      Cloud(p, s, s * .34f, cloud);
      for (int i = 0; i < 4; ++i) {
        // The drops stand at .3, .44, .58 and .72 of the width, and each leans .05 to the left on
        // its way down.
        const float x = s * (.3f + static_cast<float>(i) * .14f);
        p.Line(x, s * .6f, x - s * .05f, s * .78f, s * .05f, Color::Hex(0x38BDF8));
      }
      break;
    case WeatherMode::SNOWY:
      Cloud(p, s, s * .34f, cloud);
      // Flakes alternate between heights .66 and .76 so that they do not form a straight row.
      for (int i = 0; i < 4; ++i)
        p.Star(s * (.3f + static_cast<float>(i) * .14f), s * (.66f + static_cast<float>(i % 2) * .1f), s * .06f, 6, 0.35f, kWhite);
      break;
  }
}

void Arrow(Painter& p, float x, float y, float s, bool up, Color c) {
  // The sign mirrors the whole arrow about y. Since y grows downwards, up gives -1: the shaft then
  // starts at y + .12s, and the tip lands at y - .2s.
  const float d = up ? -1.0f : 1.0f;
  p.Line(x, y - d * s * .12f, x, y + d * s * .12f, s * .06f, c);
  p.Polygon({{x - s * .08f, y + d * s * .06f}, {x + s * .08f, y + d * s * .06f}, {x, y + d * s * .2f}}, c);
}

void Way(Painter& p, float s, WayDireMode w) {
  p.Polygon({{s * .34f, s * .1f}, {s * .66f, s * .1f}, {s * .92f, s * .9f}, {s * .08f, s * .9f}}, Color::Hex(0x475569));
  // A one-way road gets a white centre line; the other two modes get a yellow one.
  p.Line(s * .5f, s * .14f, s * .5f, s * .86f, s * .03f, w == WayDireMode::ONE ? kWhite : Color::Hex(0xFACC15));
  const Color mine = Color::Hex(0x22C55E), theirs = Color::Hex(0xF87171);
  // The arrows show each half of the road as the rider sees it: green pointing up is traffic going
  // the rider's way, red pointing down is oncoming. With TWO the oncoming side is the left one, so
  // the picture assumes driving on the right.
  switch (w) {
    case WayDireMode::ONE:
      Arrow(p, s * .34f, s * .56f, s, true, mine);
      Arrow(p, s * .66f, s * .56f, s, true, mine);
      break;
    case WayDireMode::TWO:
      Arrow(p, s * .34f, s * .56f, s, false, theirs);
      Arrow(p, s * .66f, s * .56f, s, true, mine);
      break;
    case WayDireMode::REVERSE:
      Arrow(p, s * .34f, s * .56f, s, false, theirs);
      Arrow(p, s * .66f, s * .56f, s, false, theirs);
      break;
  }
}

// Modes 0 and 1 have their own pictures, and any other value draws the wheel. The icon loop in
// PaintHomeIcons passes 0, 1 and 2.
void Steer(Painter& p, float s, int mode) {
  if (mode == 0) {  // tilt: a phone on its side, leaning
    p.Polygon({{s * .2f, s * .42f}, {s * .76f, s * .26f}, {s * .84f, s * .56f}, {s * .28f, s * .72f}}, kWhite);
    // A smaller copy of the white outline, drawn on top so that the white left around it reads as
    // the phone's frame.
    p.Polygon({{s * .26f, s * .44f}, {s * .72f, s * .31f}, {s * .78f, s * .54f}, {s * .32f, s * .67f}}, Color::Hex(0x38BDF8));
    p.Ring(s * .5f, s * .5f, s * .42f, s * .04f, Color(1, 1, 1, 0.6f));
  } else if (mode == 1) {  // two buttons
    p.RoundRect(s * .08f, s * .3f, s * .46f, s * .7f, s * .08f, kWhite);
    p.RoundRect(s * .54f, s * .3f, s * .92f, s * .7f, s * .08f, kWhite);
    p.Polygon({{s * .34f, s * .38f}, {s * .34f, s * .62f}, {s * .18f, s * .5f}}, kInk);
    p.Polygon({{s * .66f, s * .38f}, {s * .66f, s * .62f}, {s * .82f, s * .5f}}, kInk);
  } else {  // steering wheel
    p.Ring(s * .5f, s * .5f, s * .34f, s * .1f, kWhite);
    p.Circle(s * .5f, s * .5f, s * .1f, kWhite);
    p.Line(s * .18f, s * .5f, s * .82f, s * .5f, s * .08f, kWhite);
    p.Line(s * .5f, s * .5f, s * .5f, s * .84f, s * .08f, kWhite);
  }
}

// ---- card art ----------------------------------------------------------------------------------

/// A road from the bottom edge to a vanishing point on the horizon.
void Road(Painter& p, float w, float h, float horizon, Color asphalt) {
  const float vx = w * .5f;
  // The far end is .04 of the width across and the near end .56, with both centred on the
  // vanishing point.
  p.Polygon({{vx - w * .02f, horizon}, {vx + w * .02f, horizon}, {w * .78f, h}, {w * .22f, h}}, asphalt);
  for (int i = 0; i < 5; ++i) {
    const float t0 = static_cast<float>(i) / 5.0f + 0.05f, t1 = t0 + 0.08f;
    // Squaring t gives the perspective: equal steps of t crowd together at the horizon and spread
    // out towards the viewer. The first dash, t .05 to .13, covers about 1.4% of the road's
    // height; the last, .85 to .93, about 14%.
    auto y = [&](float t) { return horizon + (h - horizon) * t * t; };
    // The width is in pixels and does not scale with the card: it grows from 1.65 for the farthest
    // dash to 5.65 for the nearest.
    p.Line(vx, y(t0), vx, y(t1), 1.0f + 5.0f * t1, Color::Hex(0xF8FAFC));
  }
}

void Pine(Painter& p, float x, float base, float height, Color c) {
  p.Polygon({{x, base - height}, {x + height * .3f, base - height * .2f}, {x - height * .3f, base - height * .2f}}, c);
  // The trunk starts at .22 of the height, slightly above the foliage's lower edge at .2, so no
  // gap shows between them.
  p.Line(x, base - height * .22f, x, base, height * .08f, Color::Hex(0x5B3A1E));
}

// Each scene is painted from back to front: sky, distant shapes, ground, road, then near objects.
// The ground gradient repaints everything from the horizon down, so distant shapes may reach below
// it, but near ones must come after it.
void SceneArt(Painter& p, float w, float h, PlaySceneType scene) {
  const float hz = h * .5f;
  switch (scene) {
    case PlaySceneType::Forest:
      p.VerticalGradient(0, hz, Color::Hex(0x60A5FA), Color::Hex(0xBFE3FF));
      p.Polygon({{0, hz}, {w * .25f, hz - h * .16f}, {w * .55f, hz}, {w * .8f, hz - h * .12f}, {w, hz}, {w, h}, {0, h}}, Color::Hex(0x4ADE80));
      p.VerticalGradient(hz, h, Color::Hex(0x22C55E), Color::Hex(0x15803D));
      Road(p, w, h, hz, Color::Hex(0x4B5563));
      // From far to near the trees move down and towards the road and grow from .2 to .4 of the
      // card's height, 50 to 101 pixels on a 252 pixel card. Counting upwards lets a nearer tree
      // overlap the one behind it.
      for (int i = 0; i < 5; ++i) {
        Pine(p, w * (.06f + static_cast<float>(i) * .07f), hz + h * (.08f + static_cast<float>(i) * .07f), h * (.2f + static_cast<float>(i) * .05f), Color::Hex(0x166534));
        Pine(p, w * (.94f - static_cast<float>(i) * .07f), hz + h * (.08f + static_cast<float>(i) * .07f), h * (.2f + static_cast<float>(i) * .05f), Color::Hex(0x14532D));
      }
      break;
    case PlaySceneType::Desert:
      p.VerticalGradient(0, hz, Color::Hex(0xF59E0B), Color::Hex(0xFDE68A));
      p.Circle(w * .72f, hz - h * .16f, h * .09f, Color::Hex(0xFFF7D6));
      p.Polygon({{w * .06f, hz}, {w * .1f, hz - h * .14f}, {w * .26f, hz - h * .14f}, {w * .3f, hz}}, Color::Hex(0xB45309));
      p.VerticalGradient(hz, h, Color::Hex(0xFCD34D), Color::Hex(0xD97706));
      Road(p, w, h, hz, Color::Hex(0x6B7280));
      // One cactus on each side, with the x values chosen to keep clear of the road. Each has a
      // trunk, a raised arm and a short bar joining the two.
      for (float x : {0.12f, 0.86f}) {
        const float cx = w * x, base = h * .86f;
        p.Line(cx, base, cx, base - h * .26f, w * .03f, Color::Hex(0x15803D));
        p.Line(cx - w * .04f, base - h * .12f, cx - w * .04f, base - h * .2f, w * .022f, Color::Hex(0x15803D));
        p.Line(cx - w * .04f, base - h * .12f, cx, base - h * .12f, w * .022f, Color::Hex(0x15803D));
      }
      break;
    case PlaySceneType::City:
      p.VerticalGradient(0, hz, Color::Hex(0x312E81), Color::Hex(0xF472B6));
      for (int i = 0; i < 12; ++i) {
        const float x0 = w * static_cast<float>(i) / 12.0f, bw = w / 12.0f * .9f;
        // A fixed formula instead of random numbers, so the skyline is the same each time it is
        // painted. The term (i * 7) % 5 runs 0, 2, 4, 1, 3 and repeats, giving heights of .14,
        // .26, .38, .20 and .32 of the card.
        const float bh = h * (.14f + static_cast<float>((i * 7) % 5) * .06f);
        // The building goes 2 pixels below the horizon, and the ground painted afterwards covers
        // that strip, so no sky shows between them.
        p.RoundRect(x0, hz - bh, x0 + bw, hz + 2, 1, Color::Hex(0x1E1B4B));
        // Up to four windows, one above the other. Those where i + k is divisible by 3 stay dark:
        // building 0 lacks its first and fourth, building 1 its third.
        for (int k = 0; k < 4; ++k)
          if ((i + k) % 3) p.RoundRect(x0 + bw * .3f, hz - bh + bh * (.15f + static_cast<float>(k) * .2f), x0 + bw * .6f, hz - bh + bh * (.25f + static_cast<float>(k) * .2f), 0.5f, Color::Hex(0xFDE68A));
      }
      p.VerticalGradient(hz, h, Color::Hex(0x374151), Color::Hex(0x111827));
      Road(p, w, h, hz, Color::Hex(0x4B5563));
      break;
    case PlaySceneType::Mountain:
      p.VerticalGradient(0, hz, Color::Hex(0x38BDF8), Color::Hex(0xE0F2FE));
      p.Polygon({{0, hz}, {w * .22f, hz - h * .36f}, {w * .44f, hz}}, Color::Hex(0x64748B));
      p.Polygon({{w * .3f, hz}, {w * .6f, hz - h * .44f}, {w * .9f, hz}}, Color::Hex(0x475569));
      p.Polygon({{w * .6f, hz}, {w * .84f, hz - h * .3f}, {w, hz - h * .1f}, {w, hz}}, Color::Hex(0x64748B));
      // The snow caps share the peaks of the mountains above and nearly follow their slopes: this
      // one falls .1 of the height over .07 of the width, against .068 for the rock. Moving a peak
      // means moving its cap too.
      p.Polygon({{w * .6f, hz - h * .44f}, {w * .67f, hz - h * .34f}, {w * .53f, hz - h * .34f}}, kWhite);
      p.Polygon({{w * .22f, hz - h * .36f}, {w * .27f, hz - h * .28f}, {w * .17f, hz - h * .28f}}, kWhite);
      p.VerticalGradient(hz, h, Color::Hex(0x65A30D), Color::Hex(0x3F6212));
      Road(p, w, h, hz, Color::Hex(0x4B5563));
      break;
    case PlaySceneType::Seashore:
      p.VerticalGradient(0, hz, Color::Hex(0x0EA5E9), Color::Hex(0xBAE6FD));
      p.Circle(w * .25f, hz - h * .1f, h * .08f, Color::Hex(0xFEF9C3));
      p.VerticalGradient(hz, hz + h * .16f, Color::Hex(0x0284C7), Color::Hex(0x38BDF8));
      p.VerticalGradient(hz + h * .16f, h, Color::Hex(0xFDE68A), Color::Hex(0xF59E0B));
      // The road's horizon is lowered to the shoreline, .16 below the real one, so that it starts
      // on the sand and not on the water.
      Road(p, w, h, hz + h * .16f, Color::Hex(0x4B5563));
      for (float x : {0.1f, 0.9f}) {
        const float cx = w * x, base = h * .95f, top = h * .55f;
        p.Line(cx, base, cx + w * .02f, top, w * .018f, Color::Hex(0x92400E));
        for (int k = 0; k < 5; ++k) {
          // The angles run from 1.05 to 1.93 pi. Their sines are negative, which is upwards here,
          // so the five fronds fan out above the trunk's top.
          const float a = kPi * (1.05f + static_cast<float>(k) * .22f);
          p.Line(cx + w * .02f, top, cx + w * .02f + std::cos(a) * w * .08f, top + std::sin(a) * h * .08f, w * .014f, Color::Hex(0x15803D));
        }
      }
      break;
  }
}

void ModeArt(Painter& p, float w, float h, const std::string& word) {
  const float hz = h * .55f;
  // The skies, the words and the cases of the switch below share one index, so a new mode has to
  // be added at the same position in all three.
  const std::pair<uint32_t, uint32_t> skies[] = {{0x1D4ED8, 0x60A5FA}, {0x7C3AED, 0xC4B5FD}, {0x047857, 0x6EE7B7},
                                                 {0xB91C1C, 0xFCA5A5}, {0xC2410C, 0xFDBA74}};
  const char* words[] = {"endless", "time", "distance", "marathon", "free"};
  // A word that is not in the list keeps index 0 and gets the endless card.
  size_t k = 0;
  for (size_t i = 0; i < 5; ++i)
    if (word == words[i]) k = i;
  p.VerticalGradient(0, hz, Color::Hex(skies[k].first), Color::Hex(skies[k].second));
  p.VerticalGradient(hz, h, Color::Hex(0x1F2937), Color::Hex(0x0F172A));
  Road(p, w, h, hz, Color::Hex(0x374151));
  // The mode's sign in the sky.
  const float cx = w * .5f, cy = hz * .48f, r = hz * .3f;
  const Color sign(1, 1, 1, 0.9f);
  switch (k) {
    case 0:
      p.Ring(cx - r * .55f, cy, r * .5f, r * .16f, sign);
      p.Ring(cx + r * .55f, cy, r * .5f, r * .16f, sign);
      break;
    case 1:
      p.Ring(cx, cy, r, r * .14f, sign);
      p.Line(cx, cy, cx, cy - r * .7f, r * .14f, sign);
      p.Line(cx, cy, cx + r * .5f, cy + r * .2f, r * .14f, sign);
      break;
    case 2:
      // The pole is .12r wide around cx - .6r, so its right edge is at cx - .54r, exactly where
      // the first column of the flag begins.
      p.Line(cx - r * .6f, cy + r, cx - r * .6f, cy - r, r * .12f, sign);
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
          if ((row + col) % 2 == 0)
            p.RoundRect(cx - r * .54f + static_cast<float>(col) * r * .36f, cy - r + static_cast<float>(row) * r * .36f,
                        cx - r * .18f + static_cast<float>(col) * r * .36f, cy - r * .64f + static_cast<float>(row) * r * .36f, 1, sign);
      break;
    case 3:
      // Each stroke starts where the one before it ended, making a single zigzag; the end points
      // have to change in pairs.
      p.Line(cx - r * 1.4f, cy + r * .5f, cx - r * .4f, cy - r * .4f, r * .14f, sign);
      p.Line(cx - r * .4f, cy - r * .4f, cx + r * .4f, cy + r * .3f, r * .14f, sign);
      p.Line(cx + r * .4f, cy + r * .3f, cx + r * 1.4f, cy - r * .6f, r * .14f, sign);
      break;
    // Only index 4, the free mode, gets here, as k stays between 0 and 4. The sun's rays reach
    // about .94r, so it fills the same space as the other signs.
    default:
      Sun(p, cx, cy, r * .55f, sign);
  }
  // Speed streaks along the road's edges.
  for (int i = 0; i < 6; ++i) {
    // The streaks step down the card while their inner ends draw back towards the edge, from .2 to
    // .1 of the width on the left, to stay off the widening road.
    const float y = hz + h * (.08f + static_cast<float>(i) * .07f);
    p.Line(w * .04f, y, w * (.2f - static_cast<float>(i) * .02f), y - h * .03f, 2, Color(1, 1, 1, 0.35f));
    p.Line(w * .96f, y, w * (.8f + static_cast<float>(i) * .02f), y - h * .03f, 2, Color(1, 1, 1, 0.35f));
  }
}

bool g_icons = false, g_cards = false;
// Stands for the whole card set in the check of RegisterHomeCards. It has to be a path that
// PaintHomeCards really adds; otherwise the check would fail on each call and the set would be
// published again.
constexpr const char* kLastCard = "UI/Level/card_free";

}  // namespace

void RegisterHomeSprites() {
  RegisterHomeIcons();
  RegisterHomeCards();
}

void RegisterHomeIcons() {
  // The flag alone is not enough: if the lock sprite is no longer registered, the set is published
  // again. One sprite is tested on behalf of all the icons.
  if (g_icons && Resources::Has<Sprite>(SPRITE_LOCK)) return;
  g_icons = true;
  PaintedSet(SpriteSet::HomeIcons).Publish();
}

Atlas PaintHomeIcons() {
  Atlas icons(2048, 512, 128);
  icons.Add(SPRITE_FOCUS, 64, [](Painter& p, float s) {
    p.Fill(Color::white(), [&](float x, float y) {
      // These sizes are in pixels, made for the 64 pixel cell. The inner box has a half size of 32
      // - 20 - 2 = 10, and the corner radius adds 20, so the outline ends 30 pixels from the
      // centre and leaves a 2 pixel margin.
      const float r = 20, hx = s / 2 - r - 2, hy = s / 2 - r - 2;
      const float qx = std::abs(x - s / 2) - hx, qy = std::abs(y - s / 2) - hy;
      // The signed distance to a rounded rectangle: the first part measures outside the inner box,
      // the second inside it, and subtracting r rounds the corners.
      const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
      // Turns the filled shape into a band 6 pixels thick that lies wholly inside its edge: the
      // result is 0 at d = 0 and at d = -6, and lowest, -3, at d = -3.
      return std::abs(d + 3) - 3;
    });
  }, 26);
  icons.Add(SPRITE_LOCK, 112, Lock);
  icons.Add("UI/Home/settings", 112, Gear);
  icons.Add("UI/Home/achievements", 112, Trophy);
  icons.Add("UI/Home/leaderboard", 112, Podium);
  icons.Add("UI/Home/gift", 112, Gift);
  icons.Add("UI/Home/garage", 112, Wrench);
  icons.Add("UI/Home/play", 112, Play);
  icons.Add("UI/Home/back", 112, Back);
  icons.Add("UI/Home/plus", 112, Plus);
  icons.Add("UI/Home/close", 112, Close);
  icons.Add("UI/Home/update", 112, Download);
  icons.Add("UI/Home/music", 112, Music);
  icons.Add("UI/Home/sound", 112, Speaker);
  // The path is built from the enum's name, so renaming a value changes the path under which its
  // icon is found. The callback captures the loop value by copy and does not depend on the loop
  // variable.
  for (WeatherMode w : ALL_WEATHERS)
    icons.Add("UI/Weather/" + EnumName(w), 112, [w](Painter& p, float s) { Weather(p, s, w); });
  for (WayDireMode w : ALL_WAY_DIRE_MODES)
    icons.Add("UI/Way/" + EnumName(w), 112, [w](Painter& p, float s) { Way(p, s, w); });
  for (int m = 0; m < 3; ++m) icons.Add("UI/Steer/" + std::to_string(m), 112, [m](Painter& p, float s) { Steer(p, s, m); });
  // Has to follow the last Add, when the texture has its final pixels.
  icons.tex->MarkChanged();
  return icons;
}

void RegisterHomeCards() {
  if (g_cards && Resources::Has<Sprite>(kLastCard)) return;
  g_cards = true;
  PaintedSet(SpriteSet::HomeCards).Publish();
}

Atlas PaintHomeCards() {
  Atlas cards(2048, 1024, 256);
  // The cells are 448 by 252, a 16:9 shape, so these painters get width and height separately.
  for (PlaySceneType scene : ALL_PLAY_SCENES)
    cards.AddRect("UI/Scene/" + EnumName(scene), 448, 252, [scene](Painter& p, float w, float h) { SceneArt(p, w, h, scene); });
  // The callback keeps only the pointer, which stays valid after the loop because it points to a
  // string literal. The words have to match the list in ModeArt.
  for (const char* word : {"endless", "time", "distance", "marathon", "free"})
    cards.AddRect(std::string("UI/Level/card_") + word, 448, 252, [word](Painter& p, float w, float h) { ModeArt(p, w, h, word); });
  cards.tex->MarkChanged();
  return cards;
}

}  // namespace vq::content
