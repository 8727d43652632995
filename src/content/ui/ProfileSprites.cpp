/*
 * Paints rider avatars from a numeric id and builds an atlas of achievement icons and a few
 * profile symbols. An avatar needs no stored picture: PaintAvatar derives the colours, helmet and
 * pattern from the id by arithmetic, so the same id gives the same face each time. It then stacks
 * shoulders, helmet and pattern, in that order. The achievement icons choose colour and sign from
 * their name, and RegisterProfileSprites publishes the set unless it is already there.
 */
#include "content/ui/ProfileSprites.h"

#include <string>

#include "content/ui/SpritesAhead.h"
#include "platform/services/Resources.h"

namespace vq::content {
namespace {

constexpr float kGolden = 0.618034f;

/// The lower face and shoulders in the rider's suit colour, the skin in between.
void Shoulders(Painter& p, float s, Color suit, Color skin) {
  // A disc stretched 1.45 times in width and cut off flat at .97 of the height. Its centre lies
  // below the cell at 1.02, so only the upper part shows: the shoulders, starting at .68.
  p.Fill(suit, [&](float x, float y) { return std::max(std::hypot((x - s / 2) / 1.45f, y - s * 1.02f) - s * .34f, y - s * .97f); });
  p.RoundRect(s * .42f, s * .58f, s * .58f, s * .74f, s * .04f, skin);
}

void Helmet(Painter& p, float s, int shape, Color shell, Color visor) {
  // Pattern uses the same centre and radius, so a change here has to be made there too, or the
  // markings slide off the helmet.
  const float cx = s / 2, cy = s * .44f, r = s * .25f;
  switch (shape) {
    case 0:  // full face with a wide visor
      p.Circle(cx, cy, r, shell);
      p.RoundRect(cx - r * .8f, cy - r * .25f, cx + r * .8f, cy + r * .3f, r * .25f, visor);
      p.RoundRect(cx - r * .55f, cy + r * .55f, cx + r * .55f, cy + r * .9f, r * .15f, shell * 0.8f);
      break;
    case 1:  // open face with goggles on the brow
      p.Circle(cx, cy, r, shell);
      p.Circle(cx, cy + r * .35f, r * .62f, Color::Hex(0xF1C7A0));
      p.Circle(cx - r * .34f, cy - r * .18f, r * .22f, visor);
      p.Circle(cx + r * .34f, cy - r * .18f, r * .22f, visor);
      p.Line(cx - r * .95f, cy - r * .18f, cx + r * .95f, cy - r * .18f, r * .1f, Color::Hex(0x1F2937));
      break;
    case 2:  // round shell with a chin bar and a narrow slit visor
      p.Circle(cx, cy, r * 1.04f, shell);
      p.RoundRect(cx - r * .75f, cy - r * .05f, cx + r * .75f, cy + r * .2f, r * .1f, visor);
      p.Ring(cx, cy, r * 1.0f, r * .08f, shell * 0.7f);
      break;
    default:  // racing helmet with a crest and a tinted visor
      // The crest comes before the shell, which hides all of it but the part from r to 1.25r above
      // the centre.
      p.Polygon({{cx - r * .15f, cy - r * 1.25f}, {cx + r * .15f, cy - r * 1.25f}, {cx + r * .1f, cy}, {cx - r * .1f, cy}},
                shell * 0.75f);
      p.Circle(cx, cy, r, shell);
      p.Polygon({{cx - r * .85f, cy - r * .1f}, {cx + r * .85f, cy - r * .1f}, {cx + r * .6f, cy + r * .4f},
                 {cx - r * .6f, cy + r * .4f}},
                visor);
  }
}

void Pattern(Painter& p, float s, int pattern, Color c) {
  const float cx = s / 2, cy = s * .44f, r = s * .25f;
  switch (pattern) {
    case 0: p.Line(cx, cy - r * .98f, cx, cy - r * .3f, r * .22f, c); break;  // a centre stripe
    case 1: p.Star(cx, cy - r * .62f, r * .26f, 5, 0.45f, c); break;
    case 2:  // twin stripes
      p.Line(cx - r * .3f, cy - r * .95f, cx - r * .3f, cy - r * .3f, r * .12f, c);
      p.Line(cx + r * .3f, cy - r * .95f, cx + r * .3f, cy - r * .3f, r * .12f, c);
      break;
    default:  // flames licking up the side
      for (int i = 0; i < 3; ++i) {
        // The three flames start at -.6r, -.28r and .04r from the centre and are .22r wide, so a
        // gap of .1r stays between them.
        const float x = cx - r * .6f + static_cast<float>(i) * r * .32f;
        p.Polygon({{x, cy - r * .3f}, {x + r * .22f, cy - r * .3f}, {x + r * .16f, cy - r * .95f}}, c);
      }
  }
}

void Trophy(Painter& p, float s, Color c) {
  p.RoundRect(s * .3f, s * .2f, s * .7f, s * .5f, s * .12f, c);
  p.Ring(s * .28f, s * .33f, s * .09f, s * .04f, c);
  p.Ring(s * .72f, s * .33f, s * .09f, s * .04f, c);
  p.RoundRect(s * .46f, s * .48f, s * .54f, s * .66f, s * .02f, c);
  p.RoundRect(s * .34f, s * .66f, s * .66f, s * .76f, s * .03f, c);
}

/// An achievement icon: a disc in its colour with its sign.
void AchieveIcon(Painter& p, float s, const std::string& which) {
  struct Look {
    const char* name;
    uint32_t colour;
  };
  static const Look looks[] = {{"bike", 0x3B82F6},      {"upgrade", 0x8B5CF6},       {"endless", 0xF59E0B},
                               {"endless_total", 0xD97706}, {"time", 0x10B981},     {"time_total", 0x059669},
                               {"distance", 0xEF4444},  {"distance_num", 0xDC2626}, {"marathon", 0xEC4899},
                               {"marathon_num", 0xDB2777}};
  // The colour for a name that is not in the table.
  Color c = Color::Hex(0x64748B);
  for (const Look& l : looks)
    if (which == l.name) c = Color::Hex(l.colour);
  p.Circle(s / 2, s / 2, s * .46f, c * 0.7f);
  p.Circle(s / 2, s / 2, s * .4f, c);
  const Color w = Color::white();
  // Both endings mark a cumulative achievement: "time_total" and "distance_num" get the tally
  // mark, "time" and "distance" do not.
  const bool total = which.find("_total") != std::string::npos || which.find("_num") != std::string::npos;
  if (which == "bike") {
    p.Ring(s * .32f, s * .62f, s * .11f, s * .05f, w);
    p.Ring(s * .68f, s * .62f, s * .11f, s * .05f, w);
    p.Polygon({{s * .32f, s * .6f}, {s * .45f, s * .42f}, {s * .64f, s * .4f}, {s * .7f, s * .6f}}, w);
  } else if (which == "upgrade") {
    p.Polygon({{s * .5f, s * .22f}, {s * .74f, s * .5f}, {s * .6f, s * .5f}, {s * .6f, s * .76f}, {s * .4f, s * .76f},
               {s * .4f, s * .5f}, {s * .26f, s * .5f}},
              w);
  } else if (which.rfind("endless", 0) == 0) {
    p.Ring(s * .38f, s / 2, s * .11f, s * .06f, w);
    p.Ring(s * .62f, s / 2, s * .11f, s * .06f, w);
  } else if (which.rfind("time", 0) == 0) {
    p.Ring(s / 2, s * .52f, s * .22f, s * .06f, w);
    p.Line(s / 2, s * .52f, s / 2, s * .38f, s * .06f, w);
    p.Line(s / 2, s * .52f, s * .6f, s * .58f, s * .06f, w);
  } else if (which.rfind("distance", 0) == 0) {
    p.Polygon({{s * .34f, s * .24f}, {s * .39f, s * .24f}, {s * .39f, s * .78f}, {s * .34f, s * .78f}}, w);
    p.Polygon({{s * .39f, s * .24f}, {s * .7f, s * .35f}, {s * .39f, s * .47f}}, w);
  } else {
    p.Line(s * .3f, s * .7f, s * .7f, s * .3f, s * .07f, w);
    p.Circle(s * .3f, s * .7f, s * .08f, w);
    p.Circle(s * .7f, s * .3f, s * .08f, w);
  }
  // The running totals carry a small tally mark.
  if (total) p.RoundRect(s * .62f, s * .66f, s * .82f, s * .84f, s * .04f, Color::Hex(0x0F172A));
  // Drawn after the dark tile so that the plus sign stands out on it.
  if (total) p.Glyph(U'+', s * .72f, s * .75f, static_cast<int>(s * .18f), w);
}

bool g_done = false;

}  // namespace

void PaintAvatar(Painter& p, float s, int id) {
  // Ids count from 1, so the first avatar gets index 0 for the remainders below.
  const int k = id - 1;
  // Stepping by the golden ratio keeps neighbouring ids far apart in hue without a table: ids 1,
  // 2, 3 and 4 get about 0, .618, .236 and .854.
  const float hue = std::fmod(static_cast<float>(k) * kGolden, 1.0f);
  p.Circle(s / 2, s / 2, s * .48f, Hsv(hue, 0.35f, 0.95f));
  p.Circle(s / 2, s / 2, s * .42f, Hsv(hue, 0.5f, 0.85f));
  // Half a turn round the colour wheel from the background, so the helmet stands out against it.
  const Color shell = Hsv(hue + 0.5f, 0.75f, 0.9f);
  const Color visor = Hsv(std::fmod(hue + 0.15f * static_cast<float>(k % 3), 1.0f), 0.6f, 0.3f);
  // Three saturations and four brightness levels go round independently, so the skin tone repeats
  // after twelve ids.
  const Color skin = Hsv(0.07f, 0.3f + 0.08f * static_cast<float>(k % 3), 0.95f - 0.1f * static_cast<float>(k % 4));
  Shoulders(p, s, Hsv(hue + 0.5f, 0.5f, 0.35f), skin);
  // The helmet changes with each id and the pattern with every fourth, so all 16 pairs appear
  // before one repeats. Id 6 has k = 5: helmet 1, with goggles, and pattern 1, the star. The
  // helmet covers the top of the neck, and the pattern has to lie on the shell.
  Helmet(p, s, k % 4, shell, visor);
  Pattern(p, s, (k / 4) % 4, Color::white());
}

void RegisterProfileSprites() {
  // Publishes again if the edit sprite, tested for the whole set, is no longer registered.
  if (g_done && Resources::Has<Sprite>(SPRITE_EDIT)) return;
  g_done = true;
  PaintedSet(SpriteSet::Profile).Publish();
}

Atlas PaintProfileSprites() {
  Atlas icons(2048, 256, 128);
  // These names have to match the table in AchieveIcon, and they also form the resource paths.
  for (const char* which : {"bike", "upgrade", "endless", "endless_total", "time", "time_total", "distance",
                            "distance_num", "marathon", "marathon_num"})
    icons.Add(std::string("UI/achieve_") + which, 112, [which](Painter& p, float s) { AchieveIcon(p, s, which); });
  icons.Add(SPRITE_EDIT, 96, [](Painter& p, float s) {
    p.Line(s * .25f, s * .75f, s * .72f, s * .28f, s * .16f, Color::white());
    p.Polygon({{s * .16f, s * .84f}, {s * .2f, s * .66f}, {s * .34f, s * .8f}}, Color::white());
  });
  icons.Add(SPRITE_VIDEO, 96, [](Painter& p, float s) {
    p.RoundRect(s * .1f, s * .22f, s * .9f, s * .78f, s * .12f, Color::white());
    p.Polygon({{s * .42f, s * .36f}, {s * .64f, s * .5f}, {s * .42f, s * .64f}}, Color::Hex(0x16A34A));
  });
  icons.Add(SPRITE_MEDAL, 112, [](Painter& p, float s) { Trophy(p, s, Color::white()); });
  icons.tex->MarkChanged();
  return icons;
}

}  // namespace vq::content
