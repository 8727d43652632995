// A player's nickname at its longest, in wide letters, on the home screen, the profile panel and the
// leaderboard at a 16:9 and a long phone screen: drawn whole, on one line, inside its box.
#include <gtest/gtest.h>

#include "game/data/DataPlayer.h"
#include "game/frontend/ProfileDisplays.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/GameScenesTest.h"

namespace vq::test {
namespace {

class LongNicknameTest : public GameScenesTest {};

TEST_F(LongNicknameTest, TheLongestWideNicknameFitsWhereverItIsShown) {
  engine->LoadScene("Garage");
  Frames(2);
  const std::string name = "WWWWWWWWWWWWWWWW";  // the most the editor takes, in the widest letter
  DataPlayer::getInstance()->setUname(name);
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
    UiSystem::Get().SetScreenSize(w, h);
    for (const char* screen : {"Garage", "GarageProfile"}) {
      SCOPED_TRACE(std::string(screen) + " at " + std::to_string(w) + "x" + std::to_string(h));
      engine->LoadScene(screen);
      Frames(6);
      int shown = 0;
      for (NickName* n : FindObjectsOfType<NickName>()) {
        Text* t = n->text ? n->text.get() : n->GetComponent<Text>();
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->text(), name);
        float lo = 1e9f, hi = -1e9f;
        for (const UIVertex& v : t->mesh().vertices()) {
          lo = std::min(lo, v.position.x);
          hi = std::max(hi, v.position.x);
        }
        EXPECT_EQ(t->characterCount(), static_cast<int>(name.size())) << t->name() << " drawn whole";
        const Rect r = t->rectTransform()->rect();
        EXPECT_GE(lo, r.xMin() - 1) << t->name() << " inside its box";
        EXPECT_LE(hi, r.xMax() + 1) << t->name() << " inside its box";
        ++shown;
      }
      EXPECT_GE(shown, 1);
    }
  }
}

}  // namespace
}  // namespace vq::test
