#include <gtest/gtest.h>

#include "content/ui/HomeSprites.h"
#include "content/ui/UiSprites.h"
#include "platform/services/Resources.h"
#include "platform/ui/UiTexture.h"

namespace vq {
namespace {

// Opaque somewhere near the middle of the sprite: its picture was painted where the sprite points.
bool PaintedAtCentre(const Sprite& s) {
  const UiTexture& t = *s.texture;
  if (s.x + s.width > t.width() || s.y + s.height > t.height()) return false;
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx)
      if (t.alpha(s.x + s.width / 2 + dx, s.y + s.height / 2 + dy) > 200) return true;
  return false;
}

TEST(UiSpritesTest, AtlasesHoldOnlyTheRowsTheyUseAndHomeCardsAreDrawnOnlyWhenAskedFor) {
  Resources::ClearRegistered();
  content::RegisterUiSprites();
  // The coin sits in the first row, painted before the atlas grew down to the last icons.
  auto coin = content::UiSprite("UI/icon_coin"), item = content::UiSprite("UI/Items/1");
  ASSERT_TRUE(coin && item);
  EXPECT_EQ(coin->texture, item->texture);
  EXPECT_FALSE(coin->texture->painted()) << "pictures no one has drawn or read are not painted yet";
  EXPECT_TRUE(PaintedAtCentre(*coin));
  EXPECT_TRUE(coin->texture->painted());
  EXPECT_TRUE(PaintedAtCentre(*item));
  EXPECT_LT(coin->texture->height(), 1024) << "grown only as far as the last row of pictures";
  EXPECT_LE(item->y + item->height, coin->texture->height());

  auto focus = content::UiSprite(content::SPRITE_FOCUS);
  ASSERT_TRUE(focus);
  EXPECT_FALSE(Resources::Has<Sprite>("UI/Scene/Desert")) << "a race's interface never needs the cards";
  auto card = content::UiSprite("UI/Scene/Desert");
  ASSERT_TRUE(card);
  EXPECT_TRUE(PaintedAtCentre(*card));
  EXPECT_TRUE(Resources::Has<Sprite>("UI/Level/card_endless"));
  EXPECT_EQ(content::UiSprite("UI/NoSuchPicture"), nullptr);
}

}  // namespace
}  // namespace vq
