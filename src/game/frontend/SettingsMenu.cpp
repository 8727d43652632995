/*
 * Connects the settings controls to preferences, the home scene's sound and quality services and
 * the event bus. Start first shows the current values and then attaches the listeners, so later
 * changes flow through the setters. The steering items work apart from the menu: a tap stores the
 * mode and broadcasts it, and each active item sets its own highlight from that broadcast.
 */
#include "game/frontend/SettingsMenu.h"

#include "game/common/GenericDictionary.h"
#include "game/common/NotificationCenter.h"
#include "game/config/RacingGameConfig.h"
#include "game/frontend/HomeContext.h"
#include "game/frontend/Settings.h"
#include "game/ui/OptionChoice.h"
#include "game/ui/SettingController.h"
#include "platform/core/GameObject.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "platform/ui/Slider.h"

namespace vq {

using NC = NotificationCenter;

void SettingsMenu::Awake() { ctx_ = HomeContext::Of(this); }

void SettingsMenu::Start() {
  const HomeQuality* quality = ServiceOf(ctx_, &HomeContext::quality);
  // Without a quality service the menu still opens, showing the default level.
  const int level = quality ? quality->engineQualityLevel() : SettingController::DEFAULT_QUALITY;
  if (OptionChoice* q = qualityOption.get()) q->SetValueWithoutNotify(Settings::getQualityIdx(level));
  const auto accel = static_cast<ThrottleMode>(Prefs::GetInt(RacingGameConfig::PREF_ACCEL_MODE, 0));
  if (OptionChoice* a = accelOption.get()) a->SetValueWithoutNotify(getAccelModeIdx(accel));
  const HomeSounds* sounds = ServiceOf(ctx_, &HomeContext::sounds);
  if (Slider* v = soundVolume.get()) v->SetValueWithoutNotify(sounds ? sounds->soundVolume() : 1.0f);
  if (Slider* v = musicVolume.get()) v->SetValueWithoutNotify(sounds ? sounds->musicVolume() : 1.0f);

  // The listeners hold a Ref and test it, so a control that outlives the menu calls nothing.
  Ref<SettingsMenu> self(this);
  if (Slider* v = soundVolume.get()) v->onValueChanged.AddListener([self](float x) { if (self) self->SetSoundVolume(x); });
  if (Slider* v = musicVolume.get()) v->onValueChanged.AddListener([self](float x) { if (self) self->SetMusicVolume(x); });
  if (OptionChoice* q = qualityOption.get()) q->onValueChanged.AddListener([self](int i) { if (self) self->SetQualityLevel(i); });
  if (OptionChoice* a = accelOption.get()) a->onValueChanged.AddListener([self](int i) { if (self) self->SetAccelMode(i); });
}

void SettingsMenu::SetSoundVolume(float value) {
  if (HomeSounds* s = ServiceOf(ctx_, &HomeContext::sounds)) s->setSoundVolume(value);
  // Sent after the service has the new volume, and sent even when there is no sound service.
  NC::getInstance()->Notify(NC::SOUND_VOL);
}

void SettingsMenu::SetMusicVolume(float value) {
  if (HomeSounds* s = ServiceOf(ctx_, &HomeContext::sounds)) s->setMusicVolume(value);
}

void SettingsMenu::SetQualityLevel(int idx) {
  Log::info("SetQualityLevel idx {}", idx);
  const int level = Settings::getQuality(idx);
  // An index outside the preset table gives level -1 and is not stored, though the button sound
  // still plays.
  if (HomeQuality* q = ServiceOf(ctx_, &HomeContext::quality); q && level >= 0) q->StoreQualityLevel(level);
  if (HomeContext* c = ctx_.get()) c->PlayButton();
}

void SettingsMenu::SetAccelMode(int idx) {
  Log::info("SetAccelMode idx {}", idx);
  // Guards the table lookup below; a bad index leaves the stored mode alone and sends no event.
  if (idx < 0 || idx >= static_cast<int>(accels.size())) return;
  Prefs::SetInt(RacingGameConfig::PREF_ACCEL_MODE, static_cast<int>(accels[static_cast<size_t>(idx)]));
  NC::getInstance()->Notify(NC::ACCEL_MODE_SELECT);
  if (HomeContext* c = ctx_.get()) c->PlayButton();
}

void SettingsMenu::Close() {
  gameObject()->SetActive(false);
  if (HomeContext* c = ctx_.get()) c->PlayButton();
}

int SettingsMenu::getAccelModeIdx(ThrottleMode mode) {
  for (size_t i = 0; i < accels.size(); ++i)
    if (accels[i] == mode) return static_cast<int>(i);
  // A stored mode that is not in the table shows as the second option.
  return 1;
}

// ---- steering items ----------------------------------------------------------------------------

void SteerModeItem::Awake() { ctx_ = HomeContext::Of(this); }

// Leaves its own highlight alone here: the broadcast comes back to OnSteerModeSelect on this item
// and its active siblings, so one lights up as the others go dark. The mode is stored first, so
// listeners that read the preference find the new value.
void SteerModeItem::Touch() {
  Prefs::SetInt(RacingGameConfig::PREF_STEER_MODE, static_cast<int>(steerMode));
  GenericDictionary bag;
  bag.Add("mode", static_cast<int>(steerMode));
  NC::getInstance()->Notify(NC::STEER_MODE_SELECT, &bag);
  if (HomeContext* c = ctx_.get()) c->PlayButton();
}

void SteerModeItem::Refresh() {
  if (GameObject* g = seletedImg.get()) g->SetActive(selected);
}

void SteerModeItem::OnEnable() {
  // An inactive item is unregistered and misses broadcasts, so it compares itself with the current
  // mode whenever it is activated.
  selected = InputSystem::getSteerMode() == steerMode;
  Refresh();
  NC::getInstance()->Register(NC::STEER_MODE_SELECT, DelegateNoti::bind<&SteerModeItem::OnSteerModeSelect>(this));
}

void SteerModeItem::OnDisable() {
  NC::getInstance()->UnRegister(NC::STEER_MODE_SELECT, DelegateNoti::bind<&SteerModeItem::OnSteerModeSelect>(this));
}

void SteerModeItem::OnSteerModeSelect(GenericDictionary* bag) {
  // An event without a bag or without "mode" clears the highlight.
  selected = bag && bag->ContainsKey("mode") && bag->GetValue<int>("mode") == static_cast<int>(steerMode);
  Refresh();
}

}  // namespace vq
