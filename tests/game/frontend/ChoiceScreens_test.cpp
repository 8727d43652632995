// The race-choice items and selectors on fake services with the game's lock table: what each shows,
// what a tap stores and sends, the direction and weather fallbacks, and the row scrolling.
#include <gtest/gtest.h>

#include "FrontendTestSupport.h"
#include "game/common/NotificationCenter.h"
#include "game/frontend/ChoiceItem.h"
#include "game/frontend/ChoiceSelectors.h"
#include "game/frontend/RowScroll.h"
#include "platform/services/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAnimation.h"

namespace vq::test {
namespace {

using NC = NotificationCenter;

/// Counts the four choice events and remembers the last bag value of each.
struct Listener {
  // Handlers and tests reach the entries through operator[], so an event that never came reads as
  // an empty list; total() therefore adds up the values, not the keys.
  std::map<std::string, std::vector<int>> heard;
  void Mode(GenericDictionary* b) { heard["mode"].push_back(b->GetValue<int>("mode")); }
  // The direction and weather events carry their value under "mode", just as the mode event does;
  // only the scene event has its own key.
  void Way(GenericDictionary* b) { heard["way"].push_back(b->GetValue<int>("mode")); }
  void Scene(GenericDictionary* b) { heard["scene"].push_back(b->GetValue<int>("scene")); }
  void Weather(GenericDictionary* b) { heard["weather"].push_back(b->GetValue<int>("mode")); }
  // Both directions go through the same four pairs of event name and method, so a handler added to
  // this list is also removed by it. The center holds delegates bound to this listener, which must
  // be unsubscribed before it dies.
  void Subscribe(bool on) {
    auto* nc = NC::getInstance();
    auto apply = [&](const char* name, DelegateNoti d) { on ? nc->Register(name, d) : nc->UnRegister(name, d); };
    apply(NC::SINGLE_MODE_SELECT, DelegateNoti::bind<&Listener::Mode>(this));
    apply(NC::SINGLE_WAY_SELECT, DelegateNoti::bind<&Listener::Way>(this));
    apply(NC::SINGLE_SCENE_SELECT, DelegateNoti::bind<&Listener::Scene>(this));
    apply(NC::SINGLE_WEATHER_SELECT, DelegateNoti::bind<&Listener::Weather>(this));
  }
  size_t total() const {
    size_t n = 0;
    for (auto& [k, v] : heard) n += v.size();
    return n;
  }
};

class ChoiceTest : public FrontendTest {
 protected:
  // The listener is a member of the fixture and dies with it, so it leaves the center first. A
  // test that has already unsubscribed itself passes through here as well, so removing handlers
  // that are no longer registered has to be accepted.
  void TearDown() override {
    heard.Subscribe(false);
    FrontendTest::TearDown();
  }
  GameObject* UiChild(const std::string& name, GameObject* parent) { return CreateUIObject(name, parent->transform()); }

  // Call it only inside a BuildScope: the item is added before its lock badge and level text
  // exist, and an item that woke at once would find both fields unset.
  template <class Item>
  Item* AddItem(GameObject* row, const std::string& name) {
    GameObject* go = UiChild(name, row);
    auto* item = go->AddComponent<Item>();
    GameObject* lock = UiChild("Lock", go);
    lock->AddComponent<UiAnimation>()->AddClip(MakePulseClip("Shake", 1.2f, 0.3f, false));
    // The "play" trigger leads to the Shake clip, whose name the locked-tap test reads back to see
    // that the badge was shaken.
    lock->GetComponent<UiAnimation>()->AddTrigger("play", "Shake");
    item->lockNode = lock;
    item->lockLevelTxt = UiChild("Level", go)->AddComponent<Text>();
    return item;
  }

  void BuildModeScreen() {
    Engine::BuildScope scope;  // wired before anything wakes, as the scene builder does
    GameObject* screen = UiChild("ModeSelect", ctxObject);
    modeSelect = screen->AddComponent<SingleModeSelect>();
    GameObject* view = UiChild("ScrollView", screen);
    // Items are 430 apart, so five of them take 2150 and the row can travel 2150 - 1200 = 950 to
    // the left. The scrolling test depends on this width.
    EnsureRectTransform(view)->setSizeDelta({1200, 350});
    GameObject* content = UiChild("Content", view);
    modeSelect->scrollView = EnsureRectTransform(view);
    modeSelect->content = EnsureRectTransform(content);
    // The order here is the order in the row and gives each item its index: ENDLESS is 0 and FREE
    // is 4, which the scrolling test relies on.
    for (SinglePlayMode m : {SinglePlayMode::ENDLESS, SinglePlayMode::TIME, SinglePlayMode::DISTANCE,
                             SinglePlayMode::MARATHON, SinglePlayMode::FREE}) {
      auto* item = AddItem<SelectSingleModeItem>(content, EnumName(m));
      item->singleMode = m;
      item->footer = UiChild("Footer", item->gameObject())->AddComponent<Image>();
      modes[m] = item;
    }
    trafficRow = UiChild("TrafficRow", screen);
    GameObject* holders = UiChild("WayItems", screen);
    for (WayDireMode w : ALL_WAY_DIRE_MODES) {
      auto* item = AddItem<WayItem>(holders, EnumName(w));
      item->wayMode = w;
      // All directions share one root, the row that free ride hides. The items themselves hang
      // under WayItems, outside that row, so switching it off does not switch them off through
      // their parent.
      item->root = trafficRow;
      item->icon = UiChild("Icon", trafficRow)->AddComponent<Image>();
      item->selectedMark = UiChild("Mark", trafficRow);
      ways[w] = item;
    }
  }

  void BuildSceneScreen() {
    Engine::BuildScope scope;
    GameObject* screen = UiChild("SceneSelect", ctxObject);
    sceneSelect = screen->AddComponent<SingleSceneSelect>();
    GameObject* view = UiChild("ScrollView", screen);
    EnsureRectTransform(view)->setSizeDelta({1200, 350});
    GameObject* content = UiChild("Content", view);
    sceneSelect->scrollView = EnsureRectTransform(view);
    sceneSelect->content = EnsureRectTransform(content);
    for (PlaySceneType s : ALL_PLAY_SCENES) {
      auto* item = AddItem<SingleSceneSelectItem>(content, EnumName(s));
      item->singleScene = s;
      item->footer = UiChild("Footer", item->gameObject())->AddComponent<Image>();
      scenes[s] = item;
    }
    GameObject* row = UiChild("WeatherRow", screen);
    for (WeatherMode w : ALL_WEATHERS) {
      auto* item = AddItem<WeatherItem>(row, EnumName(w));
      item->weatherMode = w;
      item->selectedMark = UiChild("Mark", item->gameObject());
      weathers[w] = item;
    }
    GameObject* loading = UiChild("Loading", screen);
    sceneSelect->loading = loading;
    sceneSelect->LoadingBar = UiChild("Bar", loading)->AddComponent<Slider>();
    // The bar counts in percent while the load reports a fraction, so a progress of 0.9 has to
    // read 90.
    sceneSelect->LoadingBar->setMaxValue(100);
    loading->SetActive(false);
  }

  // Subscribes before the first frame, so events sent while the screens start are recorded too. A
  // test interested only in a tap takes a baseline or clears the listener after this call.
  void Open() {
    heard.Subscribe(true);
    Frames(1);
  }
  // Zero means the first item is at the left edge; the value grows more negative as the row moves
  // towards its later items.
  float RowX(SingleModeSelect* s) const { return s->content->anchoredPosition().x; }

  Listener heard;
  SingleModeSelect* modeSelect = nullptr;
  SingleSceneSelect* sceneSelect = nullptr;
  GameObject* trafficRow = nullptr;
  std::map<SinglePlayMode, SelectSingleModeItem*> modes;
  std::map<WayDireMode, WayItem*> ways;
  std::map<PlaySceneType, SingleSceneSelectItem*> scenes;
  std::map<WeatherMode, WeatherItem*> weathers;
};

TEST_F(ChoiceTest, FirstUseHighlightsEndlessOneWayForestAndNoonWithTheLocksOfLevelOne) {
  // The fake player starts at level 1, so these are the choices open to a new player. Mode and
  // scenery badges read "Lv.2", direction and weather badges just "2".
  BuildModeScreen();
  BuildSceneScreen();
  Open();
  EXPECT_EQ(modeSelect->selectedMode, SinglePlayMode::ENDLESS);
  EXPECT_TRUE(modes[SinglePlayMode::ENDLESS]->selected);
  EXPECT_FLOAT_EQ(modes[SinglePlayMode::ENDLESS]->transform()->localScale().x, 1.05f);
  EXPECT_FLOAT_EQ(modes[SinglePlayMode::TIME]->transform()->localScale().x, 1.0f);
  EXPECT_TRUE(modes[SinglePlayMode::ENDLESS]->footer->enabled());
  EXPECT_FALSE(modes[SinglePlayMode::TIME]->footer->enabled());
  EXPECT_FALSE(modes[SinglePlayMode::ENDLESS]->lockNode->activeSelf());
  EXPECT_TRUE(modes[SinglePlayMode::TIME]->lockNode->activeSelf());
  EXPECT_EQ(modes[SinglePlayMode::TIME]->lockLevelTxt->text(), "Lv.2");
  EXPECT_EQ(modes[SinglePlayMode::MARATHON]->lockLevelTxt->text(), "Lv.6");

  EXPECT_TRUE(ways[WayDireMode::ONE]->selected);
  EXPECT_TRUE(ways[WayDireMode::ONE]->selectedMark->activeSelf());
  EXPECT_EQ(ways[WayDireMode::ONE]->icon->color(), Color::white());
  EXPECT_EQ(ways[WayDireMode::TWO]->icon->color(), Color(0.5f, 0.5f, 0.5f));
  EXPECT_TRUE(ways[WayDireMode::TWO]->locked);
  EXPECT_EQ(ways[WayDireMode::TWO]->lockLevelTxt->text(), "3") << "direction badges show the bare level";

  EXPECT_TRUE(scenes[PlaySceneType::Forest]->selected);
  EXPECT_EQ(scenes[PlaySceneType::Desert]->lockLevelTxt->text(), "Lv.3");
  EXPECT_TRUE(weathers[WeatherMode::NOON]->selected);
  EXPECT_TRUE(weathers[WeatherMode::SUNSET]->locked);
  EXPECT_EQ(weathers[WeatherMode::SUNSET]->lockLevelTxt->text(), "2");
  EXPECT_FLOAT_EQ(RowX(modeSelect), 0) << "the first items are in view";
  // Nothing was tapped: opening the screen is enough to have the code of endless stored.
  EXPECT_EQ(Prefs::GetInt("single_play_mode"), 9901);
}

TEST_F(ChoiceTest, AStoredModeThatIsNoModeIsShownAndStoredAsEndless) {
  // The mode codes used here are of the 9901 kind, so 5 matches none of them; the bad value must
  // also be replaced in the prefs, not just ignored on screen.
  Prefs::SetInt("single_play_mode", 5);
  BuildModeScreen();
  Open();
  EXPECT_EQ(modeSelect->selectedMode, SinglePlayMode::ENDLESS);
  EXPECT_TRUE(modes[SinglePlayMode::ENDLESS]->selected);
  EXPECT_EQ(Prefs::GetInt("single_play_mode"), 9901);
}

TEST_F(ChoiceTest, TappingALockedItemShakesItsBadgeAndChangesNothing) {
  BuildModeScreen();
  BuildSceneScreen();
  Open();
  const size_t before = heard.total();
  const int clicks = fake->clicks;
  // One item of each kind, all still locked at level 1. The list type is spelled out because the
  // four pointer types differ and could not be deduced to a common one.
  for (ChoiceItem* item : std::initializer_list<ChoiceItem*>{modes[SinglePlayMode::DISTANCE], ways[WayDireMode::TWO],
                                                             scenes[PlaySceneType::City], weathers[WeatherMode::SNOWY]}) {
    ASSERT_TRUE(item->locked) << item->name();
    if (auto* m = dynamic_cast<SelectSingleModeItem*>(item)) m->OnClick();
    if (auto* w = dynamic_cast<WayItem*>(item)) w->OnClick();
    if (auto* s = dynamic_cast<SingleSceneSelectItem*>(item)) s->OnClick();
    if (auto* w = dynamic_cast<WeatherItem*>(item)) w->OnClick();
    EXPECT_EQ(item->lockNode->GetComponent<UiAnimation>()->currentClip(), "Shake") << item->name();
  }
  EXPECT_EQ(heard.total(), before) << "no event";
  EXPECT_EQ(fake->clicks, clicks) << "no sound";
  EXPECT_EQ(Prefs::GetInt("single_play_mode"), 9901);
  EXPECT_EQ(Prefs::GetInt("single_play_scene"), 1);
}

// Direction locks depend on the mode. DISTANCE opens two-way at 5, so a locked REVERSE at level 6
// becomes TWO, but at level 4 it goes on to ONE. MARATHON still locks two-way at level 6, and a
// locked TWO has nothing but ONE to fall back to.
TEST_F(ChoiceTest, AModeWhoseStoredDirectionIsLockedFallsBackToTwoWayOrOneWay) {
  struct Case {
    int level;
    WayDireMode stored;
    SinglePlayMode chosen;
    WayDireMode expected;
  } cases[] = {
      {6, WayDireMode::REVERSE, SinglePlayMode::DISTANCE, WayDireMode::TWO},  // oncoming needs 9, two-way 5
      {4, WayDireMode::REVERSE, SinglePlayMode::DISTANCE, WayDireMode::ONE},  // two-way is locked too
      {9, WayDireMode::REVERSE, SinglePlayMode::DISTANCE, WayDireMode::REVERSE},
      {6, WayDireMode::TWO, SinglePlayMode::MARATHON, WayDireMode::ONE},  // only oncoming falls back to two-way
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.chosen) + " from " + EnumName(c.stored) + " at level " + std::to_string(c.level));
    // Direction and level are set before the screen is built, since opening it already reads them.
    // The mode is not reset: from the second case on, the screen opens on the mode the previous
    // case chose.
    Prefs::SetInt("single_way_mode", Code(c.stored));
    fake->level = c.level;
    // The maps still point at items of the screen destroyed in the previous pass.
    modes.clear();
    ways.clear();
    BuildModeScreen();
    Open();
    const int clicks = fake->clicks;
    modes[c.chosen]->OnClick();
    EXPECT_EQ(Prefs::GetInt("single_play_mode"), Code(c.chosen));
    EXPECT_EQ(Prefs::GetInt("single_way_mode"), Code(c.expected));
    EXPECT_TRUE(ways[c.expected]->selected);
    EXPECT_EQ(fake->clicks, clicks + 1);
    // Without this the next Open would register the listener a second time. The frame after
    // Destroy lets the old screen go before another one is built under the same context.
    heard.Subscribe(false);
    Destroy(modeSelect->gameObject());
    Frames(1);
  }
}

TEST_F(ChoiceTest, FreeRideHidesTheTrafficRowAndAnotherModeShowsItAgain) {
  // Level 5 is enough for both FREE and TIME; a locked item would ignore the tap and leave the row
  // as it was.
  fake->level = 5;
  BuildModeScreen();
  Open();
  modes[SinglePlayMode::FREE]->OnClick();
  EXPECT_FALSE(trafficRow->activeSelf());
  modes[SinglePlayMode::TIME]->OnClick();
  EXPECT_TRUE(trafficRow->activeSelf());
}

TEST_F(ChoiceTest, TheChosenItemScrollsIntoViewAtOnceOnOpeningAndOverHalfASecondOnATap) {
  Prefs::SetInt("single_play_mode", 9908);
  fake->level = 10;
  BuildModeScreen();
  Open();
  EXPECT_EQ(modeSelect->selectedIdx, 4);
  EXPECT_FLOAT_EQ(RowX(modeSelect), 1200 - 5 * 430.0f) << "free ride, the last item, at the right edge";
  modes[SinglePlayMode::ENDLESS]->OnClick();
  EXPECT_FLOAT_EQ(RowX(modeSelect), -950) << "an animated move starts from where the row is";
  // The two waits bracket the half second: after 15 frames the row must still be on its way, after
  // 35 it must have arrived.
  Frames(15);
  EXPECT_GT(RowX(modeSelect), -950);
  EXPECT_LT(RowX(modeSelect), 0);
  Frames(20);
  EXPECT_FLOAT_EQ(RowX(modeSelect), 0);
  // The least movement that shows the item whole, never past the row's ends (w = 600, n = 10).
  EXPECT_FLOAT_EQ(RowScroll::Right(600, 5), 600 - 6 * 430.0f);
  // Left puts the item's left edge on the view's left edge: item 5 starts at 5 * 430 = 2150, so x
  // is -2150. The row's end lies at 600 - 4300 = -3700, so no clamping takes place.
  EXPECT_FLOAT_EQ(RowScroll::Left(600, 10, 5), -5 * 430.0f);
  // Unclamped this would be 600 - 430 = 170, which would open a gap before the first item, so it
  // stops at 0.
  EXPECT_FLOAT_EQ(RowScroll::Right(600, 0), 0);
  // Item 9 at the left edge would need -3870, past the row's end, so the result is held at -3700.
  EXPECT_FLOAT_EQ(RowScroll::Left(600, 10, 9), 600 - 10 * 430.0f);
}

// Each scenery has its own stored weather, and one more pref holds the last weather chosen
// anywhere. On a change of scenery the last one wins if it is open there, and then overwrites the
// scenery's own: the desert's 2 becomes 6.
TEST_F(ChoiceTest, TheLastWeatherCarriesOverWhereItIsOpenElseTheSceneryKeepsItsOwn) {
  Prefs::SetInt("single_play_weather_Forest", 6);
  Prefs::SetInt("last_select_weather", 6);
  Prefs::SetInt("single_play_weather_Desert", 2);
  fake->level = 15;
  BuildSceneScreen();
  Open();
  EXPECT_TRUE(weathers[WeatherMode::SNOWY]->selected);
  scenes[PlaySceneType::Desert]->OnClick();  // snow opens at 15 in the desert
  EXPECT_EQ(Prefs::GetInt("single_play_scene"), 2);
  EXPECT_EQ(Prefs::GetInt("single_play_weather_Desert"), 6);
  EXPECT_EQ(Prefs::GetInt("last_select_weather"), 6);
  EXPECT_TRUE(weathers[WeatherMode::SNOWY]->selected);

  // The level changes while the screen is open, and the next tap must decide by the new value.
  fake->level = 12;
  scenes[PlaySceneType::Forest]->OnClick();  // snow in the forest opens at 12
  EXPECT_EQ(Prefs::GetInt("single_play_weather_Forest"), 6);
  // The first visit replaced the desert's own weather with snow, so sunset is put back for the
  // fallback to find.
  Prefs::SetInt("single_play_weather_Desert", 2);
  scenes[PlaySceneType::Desert]->OnClick();  // desert snow needs 15: the desert's own sunset
  EXPECT_EQ(Prefs::GetInt("last_select_weather"), 2);
  EXPECT_EQ(Prefs::GetInt("single_play_weather_Desert"), 2);
  EXPECT_TRUE(weathers[WeatherMode::SUNSET]->selected);
  EXPECT_EQ(weathers[WeatherMode::NIGHT]->lockLevelTxt->text(), "4") << "the weather locks follow the scenery";
}

TEST_F(ChoiceTest, ASceneryWhoseWeatherIsAlreadyTheLastOneSendsNoWeatherEvent) {
  // Code 1 is noon, which is also the last weather when none has been stored, so moving to the
  // city changes no weather.
  Prefs::SetInt("single_play_weather_City", 1);
  fake->level = 10;
  BuildSceneScreen();
  Open();
  heard.heard.clear();
  const int clicks = fake->clicks;
  scenes[PlaySceneType::City]->OnClick();
  EXPECT_EQ(heard.heard["scene"], std::vector<int>{3});
  EXPECT_TRUE(heard.heard["weather"].empty());
  EXPECT_EQ(fake->clicks, clicks + 1) << "the tap still clicks";
  // A weather tap writes two prefs, the one of the scenery on show and the last weather.
  weathers[WeatherMode::RAINY]->OnClick();
  EXPECT_EQ(Prefs::GetInt("single_play_weather_City"), 5);
  EXPECT_EQ(Prefs::GetInt("last_select_weather"), 5);
}

TEST_F(ChoiceTest, StartingTheRaceShowsTheLoadingBarWhichFollowsTheLoad) {
  BuildSceneScreen();
  Open();
  sceneSelect->StartLevel();
  EXPECT_TRUE(sceneSelect->loading->activeSelf());
  EXPECT_EQ(fake->scenes, std::vector<std::string>{"SinglePlay"});
  // The fake's operation does not advance by itself; the test sets its progress, and the screen
  // picks it up on the next frame.
  fake->op->progress = 0.9f;
  Frames(1);
  EXPECT_FLOAT_EQ(sceneSelect->LoadingBar->value(), 90);
  sceneSelect->StartLevel();
  EXPECT_EQ(fake->scenes.size(), 1u) << "one load at a time";
}

}  // namespace
}  // namespace vq::test
