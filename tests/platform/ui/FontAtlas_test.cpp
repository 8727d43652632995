// The glyph atlas: one byte a pixel, small at first, grown as the text needs room, with every glyph
// already placed still found where its texture coordinates say after a growth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Font.h"

namespace vq {
namespace {

struct Placed {
  char32_t c;
  int px;
  GlyphInfo g;
  std::vector<uint8_t> coverage;
};

std::vector<uint8_t> CoverageOf(const Font& f, const GlyphInfo& g) {
  std::vector<uint8_t> out;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) out.push_back(f.atlas()->alpha(g.atlasX + x, g.atlasY + y));
  return out;
}

TEST(FontAtlasTest, CoverageOnlyAtlasStartsSmallAndGrowsKeepingEveryGlyphInPlace) {
  const auto shared = Font::Default();
  if (!shared) GTEST_SKIP() << "Roboto is not installed";
  const auto font = Font::Load(shared->path());  // a font of its own, so other tests keep theirs
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(font->atlas()->format(), PixelFormat::Alpha8);
  EXPECT_EQ(font->atlas()->width(), 1024);
  EXPECT_EQ(font->atlas()->height(), 128);
  EXPECT_EQ(font->atlas()->pixels().size(), 1024u * 128u) << "one byte a texel";
  EXPECT_EQ(font->atlas()->alpha(0, 0), 255) << "the white texel plain quads sample";

  std::vector<Placed> placed;
  const uint64_t firstGeneration = font->atlasGeneration();
  std::vector<std::pair<int, int>> sizes;  // the atlas's size after each growth
  // Big letters in many sizes fill the first atlas quickly.
  for (int px = 60; px < 200 && font->atlas()->width() < 2048; px += 3) {
    for (char32_t c = 'A'; c <= 'Z'; ++c) {
      const auto before = std::make_pair(font->atlas()->width(), font->atlas()->height());
      const GlyphInfo& g = font->Glyph(c, px);
      ASSERT_TRUE(g.valid);
      const auto after = std::make_pair(font->atlas()->width(), font->atlas()->height());
      if (after != before) sizes.push_back(after);
      placed.push_back({c, px, g, CoverageOf(*font, g)});
    }
  }
  const std::vector<std::pair<int, int>> grown = {{1024, 256}, {1024, 512}, {1024, 1024}, {1024, 2048}, {2048, 2048}};
  EXPECT_EQ(sizes, grown) << "taller first, doubling, then wider";
  EXPECT_GT(font->atlasGeneration(), firstGeneration) << "labels rebuild with the new coordinates";

  // Every glyph placed before or after a growth still reads the same, at the coordinates it has now.
  const float w = static_cast<float>(font->atlas()->width()), h = static_cast<float>(font->atlas()->height());
  for (const Placed& p : placed) {
    const GlyphInfo& now = font->Glyph(p.c, p.px);
    ASSERT_EQ(now.atlasX, p.g.atlasX) << "a glyph is not drawn again";
    EXPECT_EQ(CoverageOf(*font, now), p.coverage) << "glyph " << static_cast<char>(p.c) << " at " << p.px;
    EXPECT_NEAR(now.uvMin.x * w, static_cast<float>(now.atlasX), 1e-3f);
    EXPECT_NEAR(now.uvMin.y * h, static_cast<float>(now.atlasY), 1e-3f);
    EXPECT_NEAR(now.uvMax.x * w, static_cast<float>(now.atlasX + now.width), 1e-3f);
    EXPECT_NEAR(now.uvMax.y * h, static_cast<float>(now.atlasY + now.height), 1e-3f);
  }
}

}  // namespace
}  // namespace vq
