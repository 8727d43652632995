// The real choice screens: a card locked by the player's level is veiled and shows its badge on top of the
// veil; an open card shows neither.
#include <gtest/gtest.h>

#include "game/data/DataPlayer.h"
#include "game/frontend/ChoiceItem.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "support/GameScenesTest.h"

namespace vq::test {
namespace {

class ChoiceLocksTest : public GameScenesTest {
 protected:
  /// Every choice item of the open screens, with what is wrong with how its lock shows.
  std::string Faults(int& locked, int& items) {
    std::string faults;
    locked = items = 0;
    for (ChoiceItem* item : FindObjectsOfType<ChoiceItem>()) {
      ++items;
      GameObject* shade = item->lockShade.get();
      GameObject* badge = item->lockNode.get();
      if (!shade || !badge) {
        faults += " " + item->name() + " has no veil or badge;";
        continue;
      }
      if (item->locked) ++locked;
      if (shade->activeSelf() != item->locked) faults += " " + item->name() + " veil does not follow its lock;";
      if (badge->activeSelf() != item->locked) faults += " " + item->name() + " badge does not follow its lock;";
      if (shade->transform()->parent() == badge->transform()->parent() &&
          shade->transform()->GetSiblingIndex() > badge->transform()->GetSiblingIndex())
        faults += " " + item->name() + " veil covers its badge;";
    }
    return faults;
  }
};

TEST_F(ChoiceLocksTest, LockedCardsAreVeiledUnderTheirBadgeAndOpenOnesAreNot) {
  struct Case {
    int level;
    bool someLocked;
  };
  for (Case c : {Case{1, true}, Case{99, false}}) {
    if (c.level > 1) DataPlayer::getInstance()->AddExp(100 * c.level * c.level, "test");
    for (const char* screen : {"GarageModeSelect", "GarageSceneSelect"}) {
      SCOPED_TRACE(std::string(screen) + " at level " + std::to_string(c.level));
      engine->LoadScene(screen);
      Frames(4);
      ASSERT_EQ(SceneName(), screen);
      int locked = 0, items = 0;
      EXPECT_EQ(Faults(locked, items), "");
      EXPECT_GE(items, 8) << "the screen's cards and tiles";
      EXPECT_EQ(locked > 0, c.someLocked);
    }
  }
}

}  // namespace
}  // namespace vq::test
