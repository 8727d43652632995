/*
 * Keeps the chosen mode, direction, scenery and weather, stores them in the preferences and
 * scrolls the mode and scenery rows to the selection. On Start each selector restores its stored
 * values and sends them out as ordinary selection events, so the items light up by the same path
 * as after a tap. The selectors also hear their own events, and their handlers are where the
 * preferences are written. The scenery selector also starts the race scene's loading and drives
 * its progress bar.
 */
#include "game/frontend/ChoiceSelectors.h"

#include <algorithm>

#include "game/common/GenericDictionary.h"
#include "game/common/NotificationCenter.h"
#include "game/config/RacingGameConfig.h"
#include "game/frontend/ChoiceItem.h"
#include "game/frontend/HomeContext.h"
#include "game/frontend/RowScroll.h"
#include "platform/core/Scene.h"
#include "platform/services/Prefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace vq {
namespace {

using NC = NotificationCenter;

int BagInt(GenericDictionary* bag, const char* key) { return bag && bag->ContainsKey(key) ? bag->GetValue<int>(key) : 0; }

void Send(const char* eventName, const char* key, int value) {
  GenericDictionary bag;
  bag.Add(key, value);
  NC::getInstance()->Notify(eventName, &bag);
}

/// The item components of a row, in the order of the row's children.
template <class Item>
std::vector<Item*> RowItems(const Ref<RectTransform>& content) {
  // Children without the component are skipped, so an index into the result counts items, not
  // children.
  std::vector<Item*> out;
  if (RectTransform* c = content.get())
    for (Transform* child : c->children())
      if (auto* item = child->gameObject()->GetComponent<Item>()) out.push_back(item);
  return out;
}

// A value that is not in the list leaves idx unchanged, so the row keeps its previous position.
template <class T>
void FindIndex(const std::vector<T>& list, T value, int32_t& idx) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) idx = static_cast<int32_t>(it - list.begin());
}

float ViewWidth(const Ref<RectTransform>& view) { return view ? view->rect().width : 0.0f; }

// ChoiceItem.cpp builds the same key to read a scenery's weather; the two must stay alike. The key
// depends on EnumName, so a renamed scenery would no longer find its stored weather.
std::string WeatherKey(PlaySceneType scene) { return RacingGameConfig::PREF_SINGLE_PLAY_WEATHER_ + EnumName(scene); }

}  // namespace

// ---- modes -------------------------------------------------------------------------------------

void SingleModeSelect::OnEnable() {
  NC::getInstance()->Register(NC::SINGLE_MODE_SELECT, DelegateNoti::bind<&SingleModeSelect::OnModeSelect>(this));
  NC::getInstance()->Register(NC::SINGLE_WAY_SELECT, DelegateNoti::bind<&SingleModeSelect::OnWaySelect>(this));
}

void SingleModeSelect::OnDisable() {
  NC::getInstance()->UnRegister(NC::SINGLE_MODE_SELECT, DelegateNoti::bind<&SingleModeSelect::OnModeSelect>(this));
  NC::getInstance()->UnRegister(NC::SINGLE_WAY_SELECT, DelegateNoti::bind<&SingleModeSelect::OnWaySelect>(this));
}

void SingleModeSelect::Start() {
  const int stored = Prefs::GetInt(RacingGameConfig::PREF_SINGLE_PLAY_MODE, Code(SinglePlayMode::ENDLESS));
  // A stored number that matches no mode would leave the items without a selection, so it is
  // replaced by ENDLESS, and the event below stores that.
  const bool known = std::any_of(ALL_SINGLE_PLAY_MODES.begin(), ALL_SINGLE_PLAY_MODES.end(),
                                 [stored](SinglePlayMode m) { return Code(m) == stored; });
  selectedMode = known ? static_cast<SinglePlayMode>(stored) : SinglePlayMode::ENDLESS;
  modes.clear();
  for (auto* item : RowItems<SelectSingleModeItem>(content)) modes.push_back(item->singleMode);
  // The modes must be collected before the index is looked up, and the index found before the
  // scroll.
  FindSelectedIdx();
  // Placed at once, so the row does not visibly slide from its start when the screen opens; later
  // selections scroll with instant false.
  AutoScroll(true);
  Send(NC::SINGLE_MODE_SELECT, "mode", Code(selectedMode));
  // Read after the mode event has gone out, so a direction stored in response to it is picked up.
  wayDire = static_cast<WayDireMode>(Prefs::GetInt(RacingGameConfig::PREF_SINGLE_WAY_MODE, Code(WayDireMode::ONE)));
  Send(NC::SINGLE_WAY_SELECT, "mode", Code(wayDire));
}

void SingleModeSelect::OnModeSelect(GenericDictionary* bag) {
  selectedMode = static_cast<SinglePlayMode>(BagInt(bag, "mode"));
  Prefs::SetInt(RacingGameConfig::PREF_SINGLE_PLAY_MODE, Code(selectedMode));
  // The index has to follow the new mode before AutoScroll uses it.
  FindSelectedIdx();
  AutoScroll(false);
}

void SingleModeSelect::OnWaySelect(GenericDictionary* bag) {
  wayDire = static_cast<WayDireMode>(BagInt(bag, "mode"));
  Prefs::SetInt(RacingGameConfig::PREF_SINGLE_WAY_MODE, Code(wayDire));
}

void SingleModeSelect::FindSelectedIdx() { FindIndex(modes, selectedMode, selectedIdx); }

void SingleModeSelect::AutoScroll(bool instant) {
  RowScroll::AutoScroll(content.get(), ViewWidth(scrollView), static_cast<int>(modes.size()), selectedIdx, instant);
}

// ---- sceneries ---------------------------------------------------------------------------------

void SingleSceneSelect::Awake() { ctx_ = HomeContext::Of(this); }

void SingleSceneSelect::OnEnable() {
  NC::getInstance()->Register(NC::SINGLE_SCENE_SELECT, DelegateNoti::bind<&SingleSceneSelect::OnSceneSelect>(this));
  NC::getInstance()->Register(NC::SINGLE_WEATHER_SELECT, DelegateNoti::bind<&SingleSceneSelect::OnWeatherSelect>(this));
}

void SingleSceneSelect::OnDisable() {
  NC::getInstance()->UnRegister(NC::SINGLE_SCENE_SELECT, DelegateNoti::bind<&SingleSceneSelect::OnSceneSelect>(this));
  NC::getInstance()->UnRegister(NC::SINGLE_WEATHER_SELECT, DelegateNoti::bind<&SingleSceneSelect::OnWeatherSelect>(this));
}

void SingleSceneSelect::Start() {
  selectedScene = static_cast<PlaySceneType>(Prefs::GetInt(RacingGameConfig::PREF_SINGLE_PLAY_SCENE, Code(PlaySceneType::Forest)));
  sceneTypes.clear();
  for (auto* item : RowItems<SingleSceneSelectItem>(content)) sceneTypes.push_back(item->singleScene);
  FindSelectedIdx();
  AutoScroll(true);
  // OnSceneSelect sets selectedScene and stores it; the weather event below then goes to the right
  // scenery's key.
  Send(NC::SINGLE_SCENE_SELECT, "scene", Code(selectedScene));
  // Each scenery remembers its own weather, with noon until one has been chosen.
  weatherMode = static_cast<WeatherMode>(Prefs::GetInt(WeatherKey(selectedScene), Code(WeatherMode::NOON)));
  Send(NC::SINGLE_WEATHER_SELECT, "mode", Code(weatherMode));
}

void SingleSceneSelect::OnSceneSelect(GenericDictionary* bag) {
  selectedScene = static_cast<PlaySceneType>(BagInt(bag, "scene"));
  Prefs::SetInt(RacingGameConfig::PREF_SINGLE_PLAY_SCENE, Code(selectedScene));
  FindSelectedIdx();
  AutoScroll(false);
}

// Stored twice: as the last weather picked anywhere, which a tap on another scenery tries to carry
// over, and as this scenery's own, which is the fallback when that one is locked there.
// selectedScene must already be the new scenery.
void SingleSceneSelect::OnWeatherSelect(GenericDictionary* bag) {
  weatherMode = static_cast<WeatherMode>(BagInt(bag, "mode"));
  Prefs::SetInt(RacingGameConfig::PREF_LAST_SELECT_WEATHER, Code(weatherMode));
  Prefs::SetInt(WeatherKey(selectedScene), Code(weatherMode));
}

void SingleSceneSelect::FindSelectedIdx() { FindIndex(sceneTypes, selectedScene, selectedIdx); }

void SingleSceneSelect::AutoScroll(bool instant) {
  RowScroll::AutoScroll(content.get(), ViewWidth(scrollView), static_cast<int>(sceneTypes.size()), selectedIdx, instant);
}

void SingleSceneSelect::StartLevel() {
  if (load_ && !load_->isDone) return;  // one load at a time, however often the button is pressed
  if (GameObject* l = loading.get()) l->SetActive(true);
  // Clears the value left by an earlier load without calling the slider's change listeners.
  if (Slider* bar = LoadingBar.get()) bar->SetValueWithoutNotify(0);
  HomePlatform* platform = ServiceOf(ctx_, &HomeContext::platform);
  if (!platform) return;
  load_ = platform->LoadSceneAsync(RACE_SCENE);
  // Lets the race scene take over as soon as it is ready, with no further step from here.
  load_->allowSceneActivation = true;
}

void SingleSceneSelect::Update() {
  // Nothing to show before the first load or after one has finished.
  if (!load_ || load_->isDone) return;
  // The bar is driven from 0 to 100, so a progress of 0.45 sets it to 45.
  if (Slider* bar = LoadingBar.get()) bar->SetValueWithoutNotify(load_->progress * 100.0f);
}

}  // namespace vq
