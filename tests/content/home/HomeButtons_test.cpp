// Every button of the home screen, tapped as a finger would, opens what it names, and each panel's
// close or back button brings the home screen back: no dead button and no panel a player cannot leave.
#include <gtest/gtest.h>

#include <functional>

#include "content/scenes/Scenes.h"
#include "game/frontend/ChoiceSelectors.h"
#include "game/frontend/HomeContext.h"
#include "game/frontend/MainMenu.h"
#include "game/online/TimeManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "support/GameScenesTest.h"
#include "support/PointerTaps.h"

namespace vq::test {
namespace {

// Drives the home screen with simulated taps from a table whose rows each give a button, the
// object it should open and the control that leaves it. The rows run one after another in a single
// loaded scene, so each has to close what it opened before the next tap. Rows hold functions
// instead of pointers, so every lookup happens at its own step of the loop.
class HomeButtonsTest : public GameScenesTest {
 protected:
  void SetUp() override {
    GameScenesTest::SetUp();
    TimeManager::getInstance()->Reset();  // no daily reward comes due and opens by itself
  }
  MainMenu* Menu() const {
    for (HomeContext* c : FindObjectsOfType<HomeContext>()) return c->mainMenu.get();
    return nullptr;
  }
  // Finds a child by its parent's name, because the coin and gem buttons are both called "Plus". A
  // missing parent or child gives null, which the caller's assert reports.
  static GameObject* Under(const std::string& parent, const std::string& child) {
    GameObject* p = Named(parent);
    Transform* c = p ? p->transform()->Find(child) : nullptr;
    return c ? c->gameObject() : nullptr;
  }
};

TEST_F(HomeButtonsTest, EachHomeButtonOpensItsPanelAndThePanelCloses) {
  engine->LoadScene(content::HOME_SCENE);
  Frames(3);
  MainMenu* menu = Menu();
  ASSERT_NE(menu, nullptr);
  HomeContext* home = HomeContext::Of(menu);
  struct Case {
    const char* button;
    std::function<GameObject*()> opener;
    std::function<GameObject*()> opened;
    std::function<GameObject*()> closer;
  };
  auto named = [](const char* n) { return [n] { return Named(n); }; };
  auto under = [this](const char* p, const char* c) { return [this, p, c] { return Under(p, c); }; };
  // The lambda keeps a reference to the menu's own Ref field and reads it when called, so the menu
  // must stay alive for the whole loop; no scene is loaded after the table is built.
  auto panel = [](const Ref<GameObject>& r) { return [&r] { return r.get(); }; };
  const Case cases[] = {
      {"coins +", under("Coins", "Plus"), panel(menu->coinPanel), named("Close")},
      {"gems +", under("Gems", "Plus"), panel(menu->gemPanel), named("Close")},
      {"settings", named("SettingsButton"), panel(menu->settingPanel), named("Close")},
      {"profile", named("ProfileButton"), panel(menu->profilePanel), named("Close")},
      {"daily", named("LoginRewardButton"), panel(menu->loginRewardPanel), named("Close")},
      {"ranking", named("RankButton"), panel(menu->rankPanel), named("Close")},
      {"awards", named("AchieveButton"), panel(menu->achievePanel), named("Close")},
      {"play", named("PlayButton"), [home] { return home->modeSelect->gameObject(); }, named("BackButton")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    GameObject* button = c.opener();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(Tap(button));
    Frames(2);
    GameObject* shown = c.opened();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->activeInHierarchy()) << "the tap opened it";
    // Looked up only after the panel is open: seven rows share the name "Close", so the name alone
    // does not say which panel it belongs to.
    GameObject* close = c.closer();
    ASSERT_NE(close, nullptr) << "it can be left";
    ASSERT_TRUE(Tap(close));
    Frames(2);
    EXPECT_FALSE(shown->activeInHierarchy()) << "closed again";
    EXPECT_TRUE(Named("PlayButton")) << "back on the home screen";
  }
}

}  // namespace
}  // namespace vq::test
