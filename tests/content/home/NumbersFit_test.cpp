// A rich, high-level player's numbers on every home screen and panel, at a 16:9 and a long phone screen:
// each count, price and balance is drawn whole (no digit wrapped onto a line the box cuts off).
#include <gtest/gtest.h>

#include "game/data/DataPlayer.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/GameScenesTest.h"

namespace vq::test {
namespace {

// Gives the player large balances and a high level, then loads each home screen at two screen
// sizes and collects the number labels that were not drawn completely. A label passes when its
// drawn character count equals the length of its text. The balances are set once per round and
// carried through the screen loads, which each pass confirms before it looks at the labels.
class NumbersFitTest : public GameScenesTest {};

// Text with a digit and no space counts as a number: "12345" does, "Level 5" does not.
bool IsNumberLabel(const std::string& s) {
  if (s.empty() || s.find(' ') != std::string::npos) return false;
  return s.find_first_of("0123456789") != std::string::npos;
}

std::string CutNumbers() {
  std::string cut;
  for (Text* t : FindObjectsOfType<Text>()) {
    if (!IsNumberLabel(t->text())) continue;
    // Called for its effect, with the result unused: the mesh is brought up to date before its
    // character count is read.
    t->mesh();
    const auto shown = static_cast<size_t>(t->characterCount());
    // Compares characters, not bytes: "€5" takes four bytes in UTF-8 but is two characters.
    if (shown != DecodeUtf8(t->text()).size())
      cut += " " + t->name() + " '" + t->text() + "' (" + std::to_string(shown) + " drawn)";
  }
  return cut;
}

TEST_F(NumbersFitTest, LargeBalancesAndPricesAreDrawnWholeOnEveryScreen) {
  struct Balance {
    int coins;
    int gems;
  };
  const std::pair<int, int> sizes[] = {{1280, 720}, {2400, 1080}};
  const Balance balances[] = {{201000, 98765}, {12345678, 987654}};
  const char* screens[] = {"Garage", "GarageEditing", "GarageCoins", "GarageGems", "GarageProfile", "GarageAchievements",
                           "GarageSettings"};
  engine->LoadScene("Garage");
  Frames(2);
  for (const Balance& b : balances) {
    DataPlayer* player = DataPlayer::getInstance();
    // AddCoin takes a difference, so the target minus the current balance is added: from 201000,
    // the second round adds 12144678.
    player->AddCoin(b.coins - static_cast<int>(player->getNumCoin()), BookingEventType::LEVEL_TRY, "test");
    player->AddGem(b.gems - static_cast<int>(player->getNumGem()), BookingEventType::WATCH_AD, "test");
    if (player->getLevel() < 60) player->AddExp(100 * 60 * 60, "test");
    for (auto [w, h] : sizes) {
      UiSystem::Get().SetScreenSize(w, h);
      for (const char* screen : screens) {
        SCOPED_TRACE(std::string(screen) + " at " + std::to_string(w) + "x" + std::to_string(h) + " with " +
                     std::to_string(b.coins) + " coins");
        engine->LoadScene(screen);
        Frames(8);
        ASSERT_EQ(SceneName(), screen);
        ASSERT_GE(DataPlayer::getInstance()->getNumCoin(), b.coins) << "the balance holds across the screens";
        EXPECT_EQ(CutNumbers(), "");
      }
    }
  }
}

}  // namespace
}  // namespace vq::test
