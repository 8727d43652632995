// Looks at the online panels without a backend, and a tool scene that claims the daily reward with one.
//   RankPreview, RankPreviewTimeWeek, RankPreviewMarathonMonth: the home leaderboard with sample rows;
//     the preview taps the mode tab and the period button as a player would.
//   RankPreviewRace: the race screen's result panel with the race copy of the leaderboard over it, fixed
//     to the stored mode ("single_play_mode").
//   LoginRewardPreview, LoginRewardPreviewClaimed: the daily rewards of a sample week, before and after
//     day 1 was claimed.
//   DailyRewardClaim: the real clients against the backend; the panel opens when a reward is due and the
//     claim button is pressed, then the run goes on so the ledger row is uploaded.
#include "content/online/OnlinePreviewScenes.h"

#include "content/hud/RaceHudLayout.h"
#include "content/hud/UiKit.h"
#include "content/online/OnlinePanels.h"
#include "content/online/OnlineServices.h"
#include "content/ui/UiSprites.h"
#include "game/common/GenericDictionary.h"
#include "game/common/NotificationCenter.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DataPlayer.h"
#include "game/online/LoginRewardController.h"
#include "game/online/LoginRewardItem.h"
#include "game/online/LoginRewardLayer.h"
#include "game/online/ProfileController.h"
#include "game/online/RankController.h"
#include "game/online/RankLevelTab.h"
#include "game/online/RankPeriod.h"
#include "game/online/RankPracticePanel.h"
#include "game/online/TimeManager.h"
#include "game/race/hud/GameUI.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace vq::content {
namespace {

using namespace ui_kit;

const DateTime kPreviewNow = DateTime::FromParts(2025, 3, 4, 18, 25, 40);

/// The catalogue, the stored profile and the backend clients, as the boot scene would have left them.
void BringServices() {
  if (!RacingGameConfig::instance) GameObject::Create("RacingGameConfig")->AddComponent<RacingGameConfig>();
  CreateOnlineServices();
  if (ProfileController* p = ProfileController::instance; p && !p->profileLoaded) {
    ProfileController::LoadLocalProfile();
    p->profileLoaded = true;
  }
}

Canvas* Backdrop(const char* title) {
  Canvas* canvas = CreateCanvas("OnlineCanvas", 20);
  Panel(canvas->transform(), "Backdrop", STRETCH, {0, 0}, {0, 0}, Color::Hex(0x1b2431));
  Label(canvas->transform(), "Title", title, 56, TOP, {0, -20}, {900, 70}, Color::Hex(0x3a4456), TextAnchor::MiddleCenter, true);
  return canvas;
}

/// Sample boards: twelve riders a board, the player fifth (second in time attack, so the crowns show),
/// times for the goal modes.
void FillSampleBoards() {
  RankController* ranks = RankController::instance;
  if (!ranks) return;
  const char* names[] = {"NightOwl", "Vexa", "", "Turbo_Tim", "", "RoadRash", "Mika", "zen", "Kolt", "", "Ayla", "Brakeless"};
  const int64_t me = DataPlayer::getInstance()->getUid();
  for (int mode : RankPracticePanel::OFFERED_MODES) {
    for (int days : {1, 7, 30}) {
      auto& list = ranks->getRankPractice(mode, days);
      list.clear();
      const bool timed = mode == 9903 || mode == 9905;
      const int mine = mode == 9902 ? 1 : 4;
      for (int i = 0; i < 12; ++i) {
        const int64_t uid = i == mine ? me : 1000 + mode * 10 + i * 37 + days;
        const int score = timed ? (mode == 9905 ? 3723004 : 307009) + i * (17000 + days * 91) : 98000 / (i + 1) + days * 13;
        const DateTime when = kPreviewNow.AddSeconds(-static_cast<int64_t>(i) * 3600 * (days == 1 ? 1 : 11) - 30);
        list.emplace_back(i + 1, uid, i == mine ? DataPlayer::getInstance()->getUname() : names[i], 1 + (i * 5 + days) % 16,
                          (12 - i) * 1400 + days * 50, score, when);
      }
    }
  }
}

/// Fills the boards, then taps the tab and the period the scene asks for, as a player would.
class RankPreviewDriver : public Component {
 public:
  Ref<GameObject> panel;
  int mode = 9901;
  int days = 1;

  void Start() override {
    if (!TimeManager::getInstance()->isDateTimeInited()) TimeManager::getInstance()->SetDateTime(kPreviewNow);
    FillSampleBoards();
    if (GameObject* p = panel.get()) p->SetActive(true);
    StartCoroutine(Tap());
  }

 private:
  Routine Tap() {
    co_await WaitForSecondsRealtime(0.2f);
    GameObject* p = panel.get();
    if (!p) co_return;
    for (RankLevelTab* tab : p->GetComponentsInChildren<RankLevelTab>())
      if (tab->_level == mode) tab->GetComponent<Button>()->Click();
    for (RankPeriod* period : p->GetComponentsInChildren<RankPeriod>())
      if (period->daysRange == days) period->GetComponent<Button>()->Click();
    co_await WaitForSecondsRealtime(0.1f);
    // The boards came "from the backend": the panel hears of them as it would of a reply.
    GenericDictionary param;
    param.Add("level", mode);
    NotificationCenter::getInstance()->Notify(NotificationCenter::RANK_RECEIVE, &param);
  }
};

void BuildRankPreview(int mode, int days) {
  BringServices();
  Canvas* canvas = Backdrop("GARAGE");
  GameObject* panel = BuildHomeRankPanel(canvas->transform());
  auto* driver = GameObject::Create("RankPreview")->AddComponent<RankPreviewDriver>();
  driver->panel = panel;
  driver->mode = mode;
  driver->days = days;
}

/// The race's result panel with the race copy of the leaderboard opened from its button.
class RaceRankPreviewDriver : public Component {
 public:
  RaceHud hud;
  Ref<GameObject> panel;
  int mode = 9901;

  void Start() override {
    if (!TimeManager::getInstance()->isDateTimeInited()) TimeManager::getInstance()->SetDateTime(kPreviewNow);
    FillSampleBoards();
    hud.finishMenu->SetActive(true);
    if (GameObject* p = panel.get()) {
      p->GetComponent<RankPracticePanel>()->InitLevel(mode);
      p->SetActive(true);
    }
    StartCoroutine(Arrive());
  }

 private:
  Routine Arrive() {
    co_await WaitForSecondsRealtime(0.2f);
    GenericDictionary param;
    param.Add("level", mode);
    NotificationCenter::getInstance()->Notify(NotificationCenter::RANK_RECEIVE, &param);
  }
};

void BuildRaceRankPreview(Scene&) {
  BringServices();
  RaceHud hud = BuildRaceHud();
  WireResultLabels(hud);
  hud.gameUI->setEnabled(false);
  const int mode = Prefs::GetInt("single_play_mode", 9901);
  GameObject* panel = BuildRaceRankPanel(hud.canvas->transform(), mode);
  auto* driver = GameObject::Create("RankPreviewRace")->AddComponent<RaceRankPreviewDriver>();
  driver->hud = hud;
  driver->panel = panel;
  driver->mode = mode;
}

/// A sample week of rewards, shown to a player who has claimed nothing yet (or day 1, when claimed).
class LoginRewardPreviewDriver : public Component {
 public:
  Ref<GameObject> panel;
  bool claimDayOne = false;

  void Start() override {
    if (!TimeManager::getInstance()->isDateTimeInited()) TimeManager::getInstance()->SetDateTime(kPreviewNow);
    if (LoginRewardController* c = LoginRewardController::instance) {
      c->rewardList.clear();
      const int coins[] = {200, 300, 400, 500, 600, 800, 1000};
      for (int d = 0; d < 7; ++d) {
        RewardItems day = {RewardItem{MoneyType::COIN, coins[d], 0}};
        if (d == 2 || d == 6) day.push_back(RewardItem{MoneyType::GEM, d == 6 ? 10 : 3, 0});
        c->rewardList.push_back(day);
      }
      c->streakBonus = {{RewardItem{MoneyType::GEM, 1, 0}}, {RewardItem{MoneyType::GEM, 2, 0}},
                        {RewardItem{MoneyType::GEM, 3, 0}, RewardItem{MoneyType::ITEM, 2, 4}}};
    }
    if (GameObject* p = panel.get()) p->SetActive(true);
    if (claimDayOne) StartCoroutine(Claim());
  }

 private:
  Routine Claim() {
    co_await WaitForSecondsRealtime(0.2f);
    if (GameObject* p = panel.get())
      if (auto* layer = p->GetComponent<LoginRewardLayer>()) layer->ClaimDue();
  }
};

void BuildLoginRewardPreview(bool claimed) {
  BringServices();
  Canvas* canvas = Backdrop("GARAGE");
  GameObject* panel = BuildLoginRewardPanel(canvas->transform());
  auto* driver = GameObject::Create("LoginRewardPreview")->AddComponent<LoginRewardPreviewDriver>();
  driver->panel = panel;
  driver->claimDayOne = claimed;
}

/// Presses the claim button of the panel once it opened by itself; says what it did.
class DailyRewardClaimer : public Component {
 public:
  Ref<GameObject> panel;

  void Update() override {
    if (done_) return;
    wait_ -= Time::unscaledDeltaTime();
    if (wait_ > 0) return;
    wait_ = 0.5f;
    LoginRewardController* c = LoginRewardController::instance;
    if (!c || c->rewardList.empty() || !TimeManager::getInstance()->isDateTimeInited()) return;
    GameObject* p = panel.get();
    auto* layer = p ? p->GetComponent<LoginRewardLayer>() : nullptr;
    if (!layer) return;
    if (!p->activeSelf()) {
      if (c->isRewardDue()) return;  // the panel opens on its own in a moment
      Log::info("DailyRewardClaim: nothing to claim today (day {} claimed {})", DataPlayer::getInstance()->getLoginRewardDay(),
                DataPlayer::getInstance()->getLoginRewardClaimTime().ToString());
      done_ = true;
      return;
    }
    GameObject* claim = layer->claimButton.get();
    if (!claim || !claim->activeInHierarchy()) return;
    claim->GetComponent<Button>()->Click();
    DataPlayer* player = DataPlayer::getInstance();
    Log::info("DailyRewardClaim: claimed day {}, streak {}, at {}", player->getLoginRewardDay(),
              player->getLoginRewardStreak(), player->getLoginRewardClaimTime().ToString());
    done_ = true;
  }

 private:
  float wait_ = 0;
  bool done_ = false;
};

void BuildDailyRewardClaim(Scene&) {
  BringServices();
  Canvas* canvas = Backdrop("DAILY REWARD");
  GameObject* panel = BuildLoginRewardPanel(canvas->transform());
  OpenLoginRewardWhenDue(panel);
  GameObject::Create("DailyRewardClaim")->AddComponent<DailyRewardClaimer>()->panel = panel;
}

}  // namespace

void RegisterOnlinePreviewScenes(Engine& engine) {
  engine.RegisterScene(RANK_PREVIEW_SCENE, [](Scene&) { BuildRankPreview(9901, 1); });
  engine.RegisterScene("RankPreviewTimeWeek", [](Scene&) { BuildRankPreview(9902, 7); });
  engine.RegisterScene("RankPreviewMarathonMonth", [](Scene&) { BuildRankPreview(9905, 30); });
  engine.RegisterScene(RANK_PREVIEW_RACE_SCENE, BuildRaceRankPreview);
  engine.RegisterScene(LOGIN_REWARD_PREVIEW_SCENE, [](Scene&) { BuildLoginRewardPreview(false); });
  engine.RegisterScene("LoginRewardPreviewClaimed", [](Scene&) { BuildLoginRewardPreview(true); });
  engine.RegisterScene(DAILY_REWARD_CLAIM_SCENE, BuildDailyRewardClaim);
}

}  // namespace vq::content
