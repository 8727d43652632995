/*
 * Builds the interface pictures from code: each sprite is a resource path, a size and a callback
 * that draws it with a Painter. The helper functions take the side length s and place their shapes
 * as fractions of it, so an icon keeps its proportions at whatever size it is added.
 * PaintUiSprites only collects the set in an atlas, while RegisterUiSprites publishes it under its
 * paths. UiSprite is the lookup on top: it makes sure the set is published, then falls back to the
 * home screen's sets for a path it does not find.
 */
#include "content/ui/UiSprites.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/ui/HomeSprites.h"
#include "content/ui/ProfileSprites.h"
#include "content/ui/SpritePainter.h"
#include "content/ui/SpritesAhead.h"
#include "platform/math/Color.h"
#include "platform/services/Resources.h"
#include "platform/ui/Font.h"

namespace vq::content {
namespace {

// A 2048 by 1024 sheet holds 16 x 8 = 128 cells of this size. PaintUiSprites adds 84 sprites, the
// largest 124 pixels wide, so check both numbers when adding more or larger ones.
constexpr int kCell = 128;
constexpr int kAtlasW = 2048, kAtlasH = 1024;

// Takes its centre and radius in pixels, so the pile sprites can place several coins in one
// picture. Layers go from back to front: the dark disc sits 0.08 r lower (4 pixels at r = 50) and
// shows as an edge under the bright face.
void Coin(Painter& p, float s, float cx, float cy, float r) {
  (void)s;
  p.Circle(cx, cy + r * 0.08f, r, Color::Hex(0xB7791F));
  p.Circle(cx, cy, r, Color::Hex(0xF6C343));
  p.Ring(cx, cy, r * 0.78f, r * 0.08f, Color::Hex(0xD69E2E));
  p.Star(cx, cy, r * 0.45f, 5, 0.45f, Color::Hex(0xFFF3C4));
}

void Gem(Painter& p, float s) {
  std::vector<P> outer = {{s * .3f, s * .2f}, {s * .7f, s * .2f}, {s * .9f, s * .42f}, {s * .5f, s * .88f}, {s * .1f, s * .42f}};
  // The whole outline is filled first, and the lighter and darker facets then cover parts of it.
  // The lower right side and the two upper corners get no facet of their own and keep this colour.
  p.Polygon(outer, Color::Hex(0x2B9FE0));
  p.Polygon({{s * .3f, s * .2f}, {s * .7f, s * .2f}, {s * .62f, s * .42f}, {s * .38f, s * .42f}}, Color::Hex(0x8FD6FF));
  p.Polygon({{s * .38f, s * .42f}, {s * .62f, s * .42f}, {s * .5f, s * .88f}}, Color::Hex(0x57B9F2));
  p.Polygon({{s * .1f, s * .42f}, {s * .38f, s * .42f}, {s * .5f, s * .88f}}, Color::Hex(0x1C7DB8));
}

void BikeIcon(Painter& p, float s, Color body) {
  // The wheels come first because the body polygon reaches into both of them and has to lie on
  // top.
  p.Ring(s * .25f, s * .68f, s * .14f, s * .06f, Color::Hex(0x2D3748));
  p.Ring(s * .75f, s * .68f, s * .14f, s * .06f, Color::Hex(0x2D3748));
  p.Polygon({{s * .25f, s * .66f}, {s * .42f, s * .42f}, {s * .66f, s * .40f}, {s * .78f, s * .52f}, {s * .75f, s * .66f},
             {s * .55f, s * .58f}, {s * .38f, s * .64f}},
            body);
  p.Polygon({{s * .44f, s * .42f}, {s * .58f, s * .30f}, {s * .68f, s * .40f}}, body * 0.8f);
  p.Line(s * .66f, s * .40f, s * .72f, s * .28f, s * .04f, Color::Hex(0x2D3748));
}


// The word picks the symbol drawn on a common dark disc. A word without a branch, such as "free",
// ends in the final else and gets a star.
void ModeIcon(Painter& p, float s, const std::string& word) {
  p.Circle(s / 2, s / 2, s * .46f, Color::Hex(0x2D3748));
  Color c = Color::Hex(0xF6C343);
  if (word == "endless") {
    p.Ring(s * .36f, s / 2, s * .13f, s * .06f, c);
    p.Ring(s * .64f, s / 2, s * .13f, s * .06f, c);
  } else if (word == "time") {
    p.Ring(s / 2, s / 2, s * .28f, s * .06f, c);
    p.Line(s / 2, s / 2, s / 2, s * .32f, s * .06f, c);
    p.Line(s / 2, s / 2, s * .63f, s * .56f, s * .06f, c);
  } else if (word == "distance") {
    p.Polygon({{s * .3f, s * .25f}, {s * .34f, s * .25f}, {s * .34f, s * .78f}, {s * .3f, s * .78f}}, c);
    p.Polygon({{s * .34f, s * .25f}, {s * .72f, s * .36f}, {s * .34f, s * .48f}}, c);
  } else if (word == "xpeed") {
    p.Polygon({{s * .55f, s * .18f}, {s * .3f, s * .55f}, {s * .48f, s * .55f}, {s * .42f, s * .82f}, {s * .7f, s * .42f},
               {s * .52f, s * .42f}},
              c);
  } else if (word == "marathon") {
    p.Line(s * .25f, s * .7f, s * .75f, s * .3f, s * .07f, c);
    p.Circle(s * .25f, s * .7f, s * .08f, c);
    p.Circle(s * .75f, s * .3f, s * .08f, c);
  } else {
    p.Star(s / 2, s / 2, s * .3f, 5, 0.45f, c);
  }
}

void DecalIcon(Painter& p, float s, int id) {
  // The hue follows the id in steps of 0.173, so decals that share a shape differ in colour: ids 1
  // and 7 are both triangles, with hues 0.173 and 1.211.
  Color c = Hsv(static_cast<float>(id) * 0.173f, 0.75f, 0.9f);
  // Six shapes repeat over the ids. With ids 1 to 24 each shape occurs four times; 6 leaves
  // remainder 0 and is a star, 5 falls to the default.
  switch (id % 6) {
    case 0: p.Star(s / 2, s / 2, s * .42f, 5, 0.45f, c); break;
    case 1: p.Polygon({{s * .2f, s * .8f}, {s * .5f, s * .15f}, {s * .8f, s * .8f}}, c); break;
    case 2:
      // Each stripe ends a tenth of the side higher than it starts: the middle one, i = 1, runs
      // from 0.5 to 0.4.
      for (int i = 0; i < 3; ++i) p.Line(s * .15f, s * (.3f + static_cast<float>(i) * .2f), s * .85f, s * (.2f + static_cast<float>(i) * .2f), s * .08f, c);
      break;
    case 3: p.Ring(s / 2, s / 2, s * .32f, s * .12f, c); break;
    case 4: p.Star(s / 2, s / 2, s * .42f, 8, 0.6f, c); break;
    default:
      p.Polygon({{s * .5f, s * .12f}, {s * .62f, s * .42f}, {s * .88f, s * .5f}, {s * .62f, s * .58f}, {s * .5f, s * .88f},
                 {s * .38f, s * .58f}, {s * .12f, s * .5f}, {s * .38f, s * .42f}},
                c);
  }
}

// The tile colour comes from the id and the white symbol from id % 4, so ids 4 and 8 share the
// diamond but not the tile colour.
void ItemIcon(Painter& p, float s, int id) {
  p.RoundRect(s * .08f, s * .08f, s * .92f, s * .92f, s * .16f, Hsv(static_cast<float>(id) * 0.21f, 0.5f, 0.85f));
  switch (id % 4) {
    case 0: p.Polygon({{s * .5f, s * .2f}, {s * .7f, s * .5f}, {s * .5f, s * .8f}, {s * .3f, s * .5f}}, Color::white()); break;
    case 1: p.Circle(s / 2, s / 2, s * .22f, Color::white()); break;
    case 2: p.Polygon({{s * .5f, s * .2f}, {s * .3f, s * .55f}, {s * .47f, s * .55f}, {s * .42f, s * .8f}, {s * .7f, s * .45f}, {s * .53f, s * .45f}}, Color::white()); break;
    default: p.Star(s / 2, s / 2, s * .28f, 4, 0.4f, Color::white());
  }
}

bool g_registered = false;

}  // namespace

// The callbacks can run after this function has returned, because painting waits until the pixels
// are read. They must therefore capture by value; a reference to a loop variable or to rankColors
// would dangle.
Atlas PaintUiSprites() {
  Atlas a(kAtlasW, kAtlasH, kCell);
  // The trailing number is given to the sliced shapes only. At 24 it takes in the whole corner of
  // radius 22, which keeps the curve out of the part that stretches.
  a.Add(SPRITE_PANEL, 64, [](Painter& p, float s) { p.RoundRect(0, 0, s, s, 22, Color::white()); }, 24);
  // Here the border of 22 has to cover the corner radius of 18 plus the 4 pixels of the lip.
  a.Add(SPRITE_BUTTON, 64, [](Painter& p, float s) {
    p.RoundRect(0, 4, s, s, 18, Color(0.72f, 0.72f, 0.72f));
    p.RoundRect(0, 0, s, s - 4, 18, Color::white());
  }, 22);
  // The radius is half the side, so a border of 31 on both sides leaves just 2 of the 64 pixels in
  // the middle to stretch.
  a.Add(SPRITE_ROUND, 64, [](Painter& p, float s) { p.RoundRect(0, 0, s, s, s / 2, Color::white()); }, 31);
  a.Add(SPRITE_CIRCLE, 96, [](Painter& p, float s) { p.Circle(s / 2, s / 2, s / 2 - 1, Color::white()); });
  a.Add(SPRITE_CHECK, 96, [](Painter& p, float s) {
    p.Line(s * .2f, s * .52f, s * .42f, s * .74f, s * .14f, Color::white());
    p.Line(s * .42f, s * .74f, s * .82f, s * .26f, s * .14f, Color::white());
  });
  a.Add("UI/icon_coin", 112, [](Painter& p, float s) { Coin(p, s, s / 2, s / 2, s * .44f); });
  a.Add("UI/icon_gem", 112, [](Painter& p, float s) { Gem(p, s); });
  for (int i = 1; i <= 6; ++i)
    a.Add("UI/Coins/coin_" + std::to_string(i), 120, [i](Painter& p, float s) {
      // More coins in the pile for later days.
      int n = std::min(i, 6);
      // Runs from the highest coin down, so that the coins of the lower rows are painted last and
      // overlap those above.
      for (int k = n - 1; k >= 0; --k) {
        // Each row of up to three coins is centred, so a short pile does not lean to the left.
        const int inRow = std::min(3, n - k / 3 * 3);
        // With n = 5, the coins k = 3 and 4 form a row of two and get columns -0.5 and 0.5, while
        // k = 0 to 2 get -1, 0 and 1.
        const float column = static_cast<float>(k % 3) - static_cast<float>(inRow - 1) * 0.5f;
        float cx = s / 2 + column * s * .2f, cy = s * .62f - static_cast<float>(k / 3) * s * .22f;
        Coin(p, s, cx, cy, s * .22f);
      }
    });
  for (int i = 1; i <= UI_AVATAR_COUNT; ++i)
    a.Add("UI/Avatar/" + std::to_string(i), 120, [i](Painter& p, float s) { PaintAvatar(p, s, i); });
  const uint32_t rankColors[3] = {0xF6C343, 0xC0C7D1, 0xCD7F32};
  for (int i = 1; i <= 3; ++i)
    a.Add("UI/Rank/rank_" + std::to_string(i), 112, [rank = rankColors[i - 1], i](Painter& p, float s) {
      Color c = Color::Hex(rank);
      p.Polygon({{s * .15f, s * .75f}, {s * .15f, s * .3f}, {s * .33f, s * .5f}, {s * .5f, s * .2f}, {s * .67f, s * .5f},
                 {s * .85f, s * .3f}, {s * .85f, s * .75f}},
                c);
      p.RoundRect(s * .15f, s * .72f, s * .85f, s * .86f, s * .04f, c * 0.85f);
      // Adding i to '0' yields the right character for single digits only, which ranks 1 to 3 are.
      p.Glyph(static_cast<char32_t>('0' + i), s / 2, s * .56f, static_cast<int>(s * .3f), Color::Hex(0x2D3748));
    });
  // Capturing the bare pointer is enough, since w points to a string literal that lives as long as
  // the program.
  for (const char* w : {"endless", "time", "distance", "xpeed", "marathon", "free"})
    a.Add(std::string("UI/Level/mode_") + w, 112, [w](Painter& p, float s) { ModeIcon(p, s, w); });
  // Twelve steps of 0.083 run from 0.083 to 0.996, nearly one full turn of hues, so no two bikes
  // share a colour.
  for (int i = 1; i <= UI_BIKE_COUNT; ++i)
    a.Add("UI/Bikes/" + std::to_string(i), 124, [i](Painter& p, float s) { BikeIcon(p, s, Hsv(static_cast<float>(i) * 0.083f, 0.7f, 0.9f)); });
  for (int i = 1; i <= UI_DECAL_COUNT; ++i)
    a.Add("UI/Modify/decals/decal_" + std::to_string(i), 112, [i](Painter& p, float s) { DecalIcon(p, s, i); });
  for (int i = 1; i <= UI_ITEM_COUNT; ++i)
    a.Add("UI/Items/" + std::to_string(i), 112, [i](Painter& p, float s) { ItemIcon(p, s, i); });
  a.tex->MarkChanged();
  return a;
}

void RegisterUiSprites() {
  // The flag alone does not suffice: if the sprites have gone from Resources since, the set is
  // published again. The coin icon stands for the whole set in this test.
  if (g_registered && Resources::Has<Sprite>("UI/icon_coin")) return;
  g_registered = true;
  PaintedSet(SpriteSet::Ui).Publish();
}

std::shared_ptr<Sprite> UiSprite(const std::string& path) {
  RegisterUiSprites();
  // The home screen's pictures are drawn the first time one is asked for: a race needs only the icons.
  if (!Resources::Has<Sprite>(path)) RegisterHomeIcons();
  // Reached with the path still missing after the icons, so the cards are registered only when
  // needed. A path in none of the sets passes through both steps and yields null.
  if (!Resources::Has<Sprite>(path)) RegisterHomeCards();
  return Resources::Has<Sprite>(path) ? Resources::Load<Sprite>(path) : nullptr;
}

}  // namespace vq::content
