/*
 * Runs the home screen: it prepares the scene, measures once which graphics level the machine can
 * hold, checks for a newer version when a countdown fires, and opens and closes the panels and the
 * garage. Update's frame counter feeds both the frame-rate text and the graphics test, which runs
 * beside it as a coroutine. Outside services are looked up through ctx_ at each use, so a missing
 * one costs only its own effect. Awake has to find that context before Start uses it.
 */
#include "game/frontend/MainMenu.h"

#include "game/common/Global.h"
#include "game/common/NotificationCenter.h"
#include "game/frontend/FirstRunDefaults.h"
#include "game/frontend/HomeContext.h"
#include "game/frontend/PanelUpdate.h"
#include "game/frontend/Settings.h"
#include "game/frontend/StoreLinks.h"
#include "game/garage/BikeSelect.h"
#include "game/garage/DressShop.h"
#include "game/garage/MouseOrbit.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Text.h"

namespace vq {
namespace {

void SetActive(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.get()) g->SetActive(on);
}

}  // namespace

void MainMenu::Awake() {
  ctx_ = HomeContext::Of(this);
  Global::SetSceneType(SceneType::HOME);
  if (HomeQuality* q = ServiceOf(ctx_, &HomeContext::quality)) q->ApplySceneSettings();
}

void MainMenu::Start() {
  QualitySettings::setTargetFrameRate(60);
  Time::setTimeScale(1);  // a race may have left the clock slowed or stopped
  if (HomeContext* c = ctx_.get()) c->mainMenu = this;
  bikeSelect = GetComponent<BikeSelect>();
  // A race's music object may still be around after the scene change. It is removed before the
  // home music starts, so the two do not play together.
  if (GameObject* music = GameObject::Find(RACE_MUSIC_OBJECT)) Destroy(music);
  for (const Ref<GameObject>* hide : {&upgradesNode, &carsNode, &endEditBtn, &buyDressButton, &panelUpdate, &btnUpdate})
    SetActive(*hide, false);
  if (HomeSounds* s = ServiceOf(ctx_, &HomeContext::sounds)) s->PlayHomeBgMusic();
  if (FirstRunDefaults::Apply()) Log::info("MainMenu: first-run defaults written");
  StartCoroutine(InitRecommendGraphic());
  if (HomeAds* a = ServiceOf(ctx_, &HomeContext::ads)) a->HideBanner();
  // Opens the readout's first window here. Left at 0, the window would reach back to start-up and
  // the first rate would average in the loading time.
  fps_.timeFps = Time::realtimeSinceStartup();
  fps_.frameFps = frameCnt;
}

void MainMenu::Update() {
  // The countdown takes whole milliseconds and the fraction is cut: a frame of 0.0166 s counts as
  // 16.
  if (versionCountdown.Tick(static_cast<int>(Time::deltaTime() * 1000.0f))) CheckVersion();
  // InitRecommendGraphic also measures with this counter, so it must go up by exactly one per
  // frame.
  ++frameCnt;
  if (auto rate = fps_.Tick(frameCnt, Time::realtimeSinceStartup()))
    if (Text* t = fpsText.get()) t->setText(NumberFormat::ToString(*rate, "N1"));
  if (!saidReady_) {
    saidReady_ = true;
    Log::info("MainMenu: home screen ready, {:.0f} ms after start-up", Time::realtimeSinceStartup() * 1000.0f);
  }
}

// Walks down from the level Settings gives until one holds more than 30 fps, and records that
// level, or 0 if none does. Each try takes about three seconds, one to settle and two to measure.
// Starting at 3 with 24 fps, then 28 at level 2 and 41 at level 1, it records 1.
Routine MainMenu::InitRecommendGraphic() {
  // Without the player record or the quality owner there is nothing to measure with or store in.
  auto player = [this] { return ServiceOf(ctx_, &HomeContext::player); };
  // Both lookups are functions rather than stored pointers, because a service may have gone by the
  // time the coroutine resumes after a wait.
  auto quality = [this] { return ServiceOf(ctx_, &HomeContext::quality); };
  if (!player() || !quality()) {
    graphicTestDone_ = true;
    co_return;
  }
  // A recorded 0 counts as a result too, so a machine that held no level is not tested again at
  // each start.
  if (const int before = player()->qualityRecommend(); before >= 0) {
    Log::info("MainMenu.InitRecommendGraphic measured before: {}", before);
    graphicTestDone_ = true;
    co_return;
  }
  // The loop has no condition of its own and ends only at the two breaks. A starting level of 0 is
  // recorded without any measuring.
  for (int q = Settings::getQuality(1);; --q) {
    if (q <= 0) {
      if (HomePlayer* p = player()) p->setQualityRecommend(0);
      break;
    }
    if (HomeQuality* hq = quality()) hq->SetEngineQualityLevel(q);
    // Lets the change of level settle, so that its hitch does not fall into the measured span.
    co_await WaitForSeconds(1.0f);
    const float t0 = Time::realtimeSinceStartup();
    const int32_t f0 = frameCnt;
    co_await WaitForSeconds(2.0f);
    // The real span is measured instead of assumed to be 2 s, since a wait can run over: 90 frames
    // in 2.02 s give 44.6.
    const float elapsed = Time::realtimeSinceStartup() - t0;
    const float rate = elapsed > 0 ? static_cast<float>(frameCnt - f0) / elapsed : 0.0f;
    Log::info("MainMenu.InitRecommendGraphic level {} holds {:.1f} fps", q, rate);
    if (rate > 30.0f) {
      if (HomePlayer* p = player()) p->setQualityRecommend(q);
      break;
    }
  }
  // The measured level becomes the setting, so it is still in force after the next start; a level the
  // player chose stays theirs and is put back in force.
  if (HomeQuality* hq = quality()) {
    // HasKey tells a stored choice from none at all, which GetInt with its fallback of 3 could
    // not.
    if (!Prefs::HasKey(Settings::GRAPHIC_QUALITY_KEY)) hq->StoreQualityLevel(hq->engineQualityLevel());
    else hq->StoreQualityLevel(Prefs::GetInt(Settings::GRAPHIC_QUALITY_KEY, 3));
  }
  if (HomePlayer* p = player()) Log::info("MainMenu.InitRecommendGraphic recommends {}", p->qualityRecommend());
  graphicTestDone_ = true;
}

// Returns true only when it opened the update panel. It can run many times, so the button is
// hidden first and shown again only if the record is still behind.
bool MainMenu::CheckVersion() {
  Log::info("CheckVersion");
  SetActive(btnUpdate, false);
  const HomePlayer* player = ServiceOf(ctx_, &HomeContext::player);
  // A missing player record counts as up to date, so player is not null anywhere past the return
  // below.
  const bool latest = !player || player->isLatestVersion();
  if (latest) return false;
  SetActive(btnUpdate, true);
  SetUpdateText();
  const UpdateDecision d =
      DecideUpdateHint(latest, player->isForceUpdate(), Prefs::GetString(UPDATE_HINT_TIME_KEY, "1970-01-01 00:00:00"),
                       DateTime::Now());
  // DecideUpdateHint only gives back what to do; storing the time and opening the panel are left
  // to this method.
  if (d.storeHintTime) Prefs::SetString(UPDATE_HINT_TIME_KEY, *d.storeHintTime);
  switch (d.hint) {
    case UpdateHint::Forced:
      ShowUpdatePanel();
      if (PanelUpdate* p = panelUpdate ? panelUpdate->GetComponent<PanelUpdate>() : nullptr) p->SetForced();
      // ctx_ needs no check here or below, because without a context the player would be null and
      // the method would have returned.
      ctx_->UpdateRemind("force");
      return true;
    case UpdateHint::Shown:
      ShowUpdatePanel();
      ctx_->UpdateRemind("show");
      return true;
    default:
      return false;
  }
}

void MainMenu::SetUpdateText() {
  PanelUpdate* p = panelUpdate ? panelUpdate->GetComponent<PanelUpdate>() : nullptr;
  const HomePlayer* player = ServiceOf(ctx_, &HomeContext::player);
  if (Text* t = p ? p->text.get() : nullptr) t->setText("Version " + (player ? player->lastestVersion() : "") + " is available!");
}

void MainMenu::ShowUpdatePanel() { SetActive(panelUpdate, true); }
void MainMenu::CloseUpdatePanel() { SetActive(panelUpdate, false); }

// EndEditing switches back everything that is switched here, so a node added to one of the two
// belongs in the other as well.
void MainMenu::StartEditing() {
  SetActive(garageBtn, false);
  SetActive(endEditBtn, true);
  SetActive(carsNode, true);
  SetActive(upgradesNode, true);
  editing_ = true;
  if (MouseOrbit* cam = cameraController.get()) cam->isEditing = true;
  // Sent last, so listeners find the nodes, the flag and the camera already in their garage state.
  NotificationCenter::getInstance()->Notify(NotificationCenter::GARAGE_OPEN);
}

void MainMenu::EndEditing() {
  SetActive(garageBtn, true);
  SetActive(endEditBtn, false);
  SetActive(carsNode, false);
  SetActive(upgradesNode, false);
  editing_ = false;
  if (MouseOrbit* cam = cameraController.get()) cam->isEditing = false;
  if (BikeSelect* select = bikeSelect.get()) select->EndEditing();
  // A colour only previewed when the garage closed must not leave its buy button in the showroom.
  if (GameObject* buy = buyDressButton.get(); buy && buy->activeSelf()) {
    // The buy button stands in for the play button, so hiding it has to bring the play button
    // back.
    buy->SetActive(false);
    SetActive(playButton, true);
  }
  NotificationCenter::getInstance()->Notify(NotificationCenter::GARAGE_CLOSE);
}

// Remembers the dress for haveDress and TouchBuyDress, which take no id and act on the one
// refreshed last.
void MainMenu::RefreshBuyDressButtons(int dressId) {
  currentDressId = dressId;
  DressShop::RefreshBuyDressButtons(ctx_, dressId, playButton.get(), buyDressButton.get());
}

bool MainMenu::haveDress() const { return DressShop::haveDress(ctx_, currentDressId); }

void MainMenu::TouchBuyDress() { DressShop::TouchBuyDress(ctx_, currentDressId, playButton.get(), buyDressButton.get()); }

// Goes to ShowPanel directly, so panels that are already open stay open.
void MainMenu::ShowCurrencyPanel(MoneyType moneyType) {
  if (moneyType == MoneyType::COIN) ShowPanel(coinPanel, "coin offers");
  else if (moneyType == MoneyType::GEM) ShowPanel(gemPanel, "gem offers");
}

// The test compares addresses, not the objects referred to, so callers must pass the member
// itself; a copy of profilePanel would hide the others.
void MainMenu::ShowExclusive(const Ref<GameObject>& panel, const char* what) {
  // The profile and daily-reward panels open over whatever is showing.
  if (&panel != &profilePanel && &panel != &loginRewardPanel) HidePanels();
  ShowPanel(panel, what);
}

// An empty slot brings up a short message, so the button that asked for the panel still gets an
// answer.
void MainMenu::ShowPanel(const Ref<GameObject>& panel, const char* what) {
  if (GameObject* p = panel.get()) {
    p->SetActive(true);
    return;
  }
  Log::info("MainMenu: no panel for {} in this build", what);
  if (HomeDialogs* d = ServiceOf(ctx_, &HomeContext::dialogs)) d->ShowMsgDialog("Coming soon", 2);
}

// profilePanel and loginRewardPanel are left out of the list, so they stay open when another panel
// takes the screen.
void MainMenu::HidePanels() {
  for (const Ref<GameObject>* p : {&gemPanel, &coinPanel, &settingPanel, &rankPanel, &achievePanel}) SetActive(*p, false);
}

void MainMenu::OpenAPP(const std::string& packageName) {
  if (HomePlatform* p = ServiceOf(ctx_, &HomeContext::platform)) p->OpenURL(StoreLinks::AppPage(packageName, Application::isAndroid()));
}

void MainMenu::OpenDeveloper() {
  if (HomePlatform* p = ServiceOf(ctx_, &HomeContext::platform)) p->OpenURL(StoreLinks::DeveloperPage());
}
void MainMenu::LoadLevel(const std::string& name) {
  if (HomePlatform* p = ServiceOf(ctx_, &HomeContext::platform)) p->LoadScene(name);
}
void MainMenu::Exit() {
  if (HomePlatform* p = ServiceOf(ctx_, &HomeContext::platform)) p->Quit();
}

void MainMenu::SetTrue(GameObject* target) {
  if (target) target->SetActive(true);
}
void MainMenu::SetFalse(GameObject* target) {
  if (target) target->SetActive(false);
}
void MainMenu::ToggleObject(GameObject* target) {
  // activeSelf is the object's own flag, so the toggle works the same under an inactive parent.
  if (target) target->SetActive(!target->activeSelf());
}

void MainMenu::PlayButtonSound() {
  if (HomeContext* c = ctx_.get()) c->PlayButton();
}

}  // namespace vq
