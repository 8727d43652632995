#include "game/frontend/MainMenu.h"

#include "game/common/Global.h"
#include "game/common/NotificationCenter.h"
#include "game/frontend/FirstRunDefaults.h"
#include "game/frontend/HomeContext.h"
#include "game/frontend/PanelUpdate.h"
#include "game/frontend/Settings.h"
#include "game/frontend/ShowroomCamera.h"
#include "game/frontend/StoreLinks.h"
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
}

void MainMenu::Start() {
  QualitySettings::setTargetFrameRate(60);
  Time::setTimeScale(1);  // a race may have left the clock slowed or stopped
  if (HomeContext* c = ctx_.get()) c->mainMenu = this;
  if (GameObject* music = GameObject::Find(RACE_MUSIC_OBJECT)) Destroy(music);
  for (const Ref<GameObject>* hide : {&upgradesNode, &carsNode, &endEditBtn, &buyDressButton, &panelUpdate, &btnUpdate})
    SetActive(*hide, false);
  HomeServices& s = ServicesOf(ctx_);
  s.PlayHomeBgMusic();
  if (FirstRunDefaults::Apply()) Log::info("MainMenu: first-run defaults written");
  StartCoroutine(InitRecommendGraphic());
  s.HideBanner();
  fps_.timeFps = Time::realtimeSinceStartup();
  fps_.frameFps = frameCnt;
}

void MainMenu::Update() {
  if (versionCountdown.Tick(static_cast<int>(Time::deltaTime() * 1000.0f))) CheckVersion();
  ++frameCnt;
  if (auto rate = fps_.Tick(frameCnt, Time::realtimeSinceStartup()))
    if (Text* t = fpsText.get()) t->setText(NumberFormat::ToString(*rate, "N1"));
  if (!saidReady_) {
    saidReady_ = true;
    Log::info("MainMenu: home screen ready, {:.0f} ms after start-up", Time::realtimeSinceStartup() * 1000.0f);
  }
}

Routine MainMenu::InitRecommendGraphic() {
  if (const int before = ServicesOf(ctx_).qualityRecommend(); before >= 0) {
    Log::info("MainMenu.InitRecommendGraphic measured before: {}", before);
    graphicTestDone_ = true;
    co_return;
  }
  for (int q = Settings::getQuality(1);; --q) {
    if (q <= 0) {
      ServicesOf(ctx_).setQualityRecommend(0);
      break;
    }
    ServicesOf(ctx_).SetEngineQualityLevel(q);
    co_await WaitForSeconds(1.0f);
    const float t0 = Time::realtimeSinceStartup();
    const int32_t f0 = frameCnt;
    co_await WaitForSeconds(2.0f);
    const float elapsed = Time::realtimeSinceStartup() - t0;
    const float rate = elapsed > 0 ? static_cast<float>(frameCnt - f0) / elapsed : 0.0f;
    Log::info("MainMenu.InitRecommendGraphic level {} holds {:.1f} fps", q, rate);
    if (rate > 30.0f) {
      ServicesOf(ctx_).setQualityRecommend(q);
      break;
    }
  }
  // The measured level becomes the setting, so it is still in force after the next start; a level the
  // player chose stays theirs and is put back in force.
  HomeServices& s = ServicesOf(ctx_);
  if (!Prefs::HasKey(Settings::GRAPHIC_QUALITY_KEY)) s.StoreQualityLevel(s.engineQualityLevel());
  else s.StoreQualityLevel(Prefs::GetInt(Settings::GRAPHIC_QUALITY_KEY, 3));
  Log::info("MainMenu.InitRecommendGraphic recommends {}", s.qualityRecommend());
  graphicTestDone_ = true;
}

bool MainMenu::CheckVersion() {
  Log::info("CheckVersion");
  SetActive(btnUpdate, false);
  HomeServices& s = ServicesOf(ctx_);
  const bool latest = s.isLatestVersion();
  if (latest) return false;
  SetActive(btnUpdate, true);
  SetUpdateText();
  const UpdateDecision d =
      DecideUpdateHint(latest, s.isForceUpdate(), Prefs::GetString(UPDATE_HINT_TIME_KEY, "1970-01-01 00:00:00"),
                       DateTime::Now());
  if (d.storeHintTime) Prefs::SetString(UPDATE_HINT_TIME_KEY, *d.storeHintTime);
  switch (d.hint) {
    case UpdateHint::Forced:
      ShowUpdatePanel();
      if (PanelUpdate* p = panelUpdate ? panelUpdate->GetComponent<PanelUpdate>() : nullptr) p->SetForced();
      s.updateRemind("force", s.lastestVersion());
      return true;
    case UpdateHint::Shown:
      ShowUpdatePanel();
      s.updateRemind("show", s.lastestVersion());
      return true;
    default:
      return false;
  }
}

void MainMenu::SetUpdateText() {
  PanelUpdate* p = panelUpdate ? panelUpdate->GetComponent<PanelUpdate>() : nullptr;
  if (Text* t = p ? p->text.get() : nullptr) t->setText("Version " + ServicesOf(ctx_).lastestVersion() + " is available!");
}

void MainMenu::ShowUpdatePanel() { SetActive(panelUpdate, true); }
void MainMenu::CloseUpdatePanel() { SetActive(panelUpdate, false); }

void MainMenu::StartEditing() {
  SetActive(garageBtn, false);
  SetActive(endEditBtn, true);
  SetActive(carsNode, true);
  SetActive(upgradesNode, true);
  editing_ = true;
  if (ShowroomCamera* cam = cameraController.get()) cam->isEditing = true;
  NotificationCenter::getInstance()->Notify(NotificationCenter::GARAGE_OPEN);
}

void MainMenu::EndEditing() {
  SetActive(garageBtn, true);
  SetActive(endEditBtn, false);
  SetActive(carsNode, false);
  SetActive(upgradesNode, false);
  editing_ = false;
  if (ShowroomCamera* cam = cameraController.get()) cam->isEditing = false;
  NotificationCenter::getInstance()->Notify(NotificationCenter::GARAGE_CLOSE);
}

void MainMenu::ShowCurrencyPanel(MoneyType moneyType) {
  if (moneyType == MoneyType::COIN) ShowPanel(coinPanel, "coin offers");
  else if (moneyType == MoneyType::GEM) ShowPanel(gemPanel, "gem offers");
}

void MainMenu::ShowExclusive(const Ref<GameObject>& panel, const char* what) {
  // The profile and daily-reward panels open over whatever is showing.
  if (&panel != &profilePanel && &panel != &loginRewardPanel) HidePanels();
  ShowPanel(panel, what);
}

void MainMenu::ShowPanel(const Ref<GameObject>& panel, const char* what) {
  if (GameObject* p = panel.get()) {
    p->SetActive(true);
    return;
  }
  Log::info("MainMenu: no panel for {} in this build", what);
  ServicesOf(ctx_).ShowMsgDialog("Coming soon", 2);
}

void MainMenu::HidePanels() {
  for (const Ref<GameObject>* p : {&gemPanel, &coinPanel, &settingPanel, &rankPanel, &achievePanel}) SetActive(*p, false);
}

void MainMenu::OpenAPP(const std::string& packageName) {
  ServicesOf(ctx_).OpenURL(StoreLinks::AppPage(packageName, Application::isAndroid()));
}

void MainMenu::OpenDeveloper() { ServicesOf(ctx_).OpenURL(StoreLinks::DeveloperPage()); }
void MainMenu::LoadLevel(const std::string& name) { ServicesOf(ctx_).LoadScene(name); }
void MainMenu::Exit() { ServicesOf(ctx_).Quit(); }

void MainMenu::SetTrue(GameObject* target) {
  if (target) target->SetActive(true);
}
void MainMenu::SetFalse(GameObject* target) {
  if (target) target->SetActive(false);
}
void MainMenu::ToggleObject(GameObject* target) {
  if (target) target->SetActive(!target->activeSelf());
}

void MainMenu::PlayButtonSound() { ServicesOf(ctx_).playButton(); }

}  // namespace vq
