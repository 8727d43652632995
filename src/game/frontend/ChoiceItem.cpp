/*
 * Handles taps, locks and selection marks for the mode, direction, scenery and weather items of
 * the race choice. A tap on an open item does not mark it directly: it sends a selection event,
 * and the items of that kind compare the event's value with their own, so the old one clears as
 * the new one lights up. Locks compare the player's level with a limit from LocksConfig; direction
 * limits depend on the stored mode and weather limits on the stored scenery. These items only read
 * the preferences; the selectors listening to the same events write them.
 */
#include "game/frontend/ChoiceItem.h"

#include "game/common/GenericDictionary.h"
#include "game/common/NotificationCenter.h"
#include "game/config/LocksConfig.h"
#include "game/config/RacingGameConfig.h"
#include "game/frontend/HomeContext.h"
#include "platform/core/Transform.h"
#include "platform/services/Prefs.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAnimation.h"

namespace vq {
namespace {

using NC = NotificationCenter;

void SetActive(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.get()) g->SetActive(on);
}

// The defaults, ENDLESS here and Forest below, match those the selectors start from, so locks and
// selection agree before anything has been stored.
int StoredMode() { return Prefs::GetInt(RacingGameConfig::PREF_SINGLE_PLAY_MODE, Code(SinglePlayMode::ENDLESS)); }
int StoredScene() { return Prefs::GetInt(RacingGameConfig::PREF_SINGLE_PLAY_SCENE, Code(PlaySceneType::Forest)); }

bool ModeLocked(SinglePlayMode mode, WayDireMode way, int level) {
  return LocksConfig::getInstance().isLocked(mode, way, level);
}

}  // namespace

// ---- shared ------------------------------------------------------------------------------------

void ChoiceItem::Awake() { ctx_ = HomeContext::Of(this); }

void ChoiceItem::PlayButton() const {
  if (HomeContext* c = ctx_.get()) c->PlayButton();
}
// Without a home context the level counts as 1, so items with a higher limit show as locked.
int ChoiceItem::playerLevel() const {
  HomeContext* c = ctx_.get();
  return c ? c->PlayerLevel() : 1;
}

void ChoiceItem::ShowLock(int levelLimit, const std::string& badgePrefix) {
  // The limit itself is enough: with a limit of 5, level 4 is locked and level 5 is open.
  locked = playerLevel() < levelLimit;
  SetActive(lockNode, locked);
  SetActive(lockShade, locked);
  if (Text* t = lockLevelTxt.get()) t->setText(badgePrefix + std::to_string(levelLimit));
  // Set on each refresh, so an item that loses the selection shrinks back from 1.05 to 1.
  const float s = selected ? SELECTED_SCALE : 1.0f;
  Transform* t = body ? body.get() : transform();
  t->setLocalScale({s, s, s});
}

void ChoiceItem::PlayLockAnimation() {
  if (UiAnimation* a = lockNode ? lockNode->GetComponent<UiAnimation>() : nullptr) a->SetTrigger("play");
}

// An absent key reads as 0, which an item whose code is 0 would take as its own selection, so
// senders must use the exact key.
int ChoiceItem::BagInt(GenericDictionary* bag, const char* key) {
  return bag && bag->ContainsKey(key) ? bag->GetValue<int>(key) : 0;
}

// The bag lives only for this call, so a listener must copy what it needs and not keep the
// pointer.
void ChoiceItem::Send(const char* eventName, const char* key, int value) {
  GenericDictionary bag;
  bag.Add(key, value);
  NC::getInstance()->Notify(eventName, &bag);
}

// ---- mode --------------------------------------------------------------------------------------

void SelectSingleModeItem::Refresh() {
  // The mode's own lock is its limit for one-way traffic; the other directions are checked on the
  // tap.
  ShowLock(LocksConfig::getInstance().getLevelLimit(singleMode, WayDireMode::ONE), "Lv.");
  if (Graphic* f = footer.get()) f->setEnabled(selected);
}

void SelectSingleModeItem::OnClick() {
  if (locked) {
    PlayLockAnimation();
    return;
  }
  // The mode goes out first, so a direction sent below is applied to the mode just chosen.
  Send(NC::SINGLE_MODE_SELECT, "mode", Code(singleMode));
  const auto way = static_cast<WayDireMode>(Prefs::GetInt(RacingGameConfig::PREF_SINGLE_WAY_MODE, Code(WayDireMode::ONE)));
  const int level = playerLevel();
  if (ModeLocked(singleMode, way, level)) {
    // The stored direction is not open for this mode: two-way instead of oncoming if that is open, else one-way.
    WayDireMode fallback = WayDireMode::ONE;
    // Suppose this mode opens two-way at level 5 and oncoming at level 8. At level 6 a stored
    // oncoming falls back to two-way, at level 4 to one-way. A stored two-way that is locked goes
    // straight to one-way.
    if (way == WayDireMode::REVERSE && !ModeLocked(singleMode, WayDireMode::TWO, level)) fallback = WayDireMode::TWO;
    Send(NC::SINGLE_WAY_SELECT, "mode", Code(fallback));
  }
  PlayButton();
}

// Events are heard only while the item is enabled. Refresh then redraws with the last known
// selection and the current level.
void SelectSingleModeItem::OnEnable() {
  NC::getInstance()->Register(NC::SINGLE_MODE_SELECT, DelegateNoti::bind<&SelectSingleModeItem::OnModeSelect>(this));
  Refresh();
}

void SelectSingleModeItem::OnDisable() {
  NC::getInstance()->UnRegister(NC::SINGLE_MODE_SELECT, DelegateNoti::bind<&SelectSingleModeItem::OnModeSelect>(this));
}

void SelectSingleModeItem::OnModeSelect(GenericDictionary* bag) {
  selected = BagInt(bag, "mode") == Code(singleMode);
  Refresh();
}

// ---- direction ---------------------------------------------------------------------------------

void WayItem::Refresh() {
  // The limit comes from the stored mode, which SingleModeSelect writes on the same mode event, so
  // its handler has to run before this item's for the badge to follow the new mode.
  ShowLock(LocksConfig::getInstance().getLevelLimit(static_cast<SinglePlayMode>(StoredMode()), wayMode), "");
  SetActive(selectedMark, selected);
  if (Graphic* g = icon.get()) g->setColor(selected ? Color::white() : Color(0.5f, 0.5f, 0.5f));
}

void WayItem::OnClick() {
  if (locked) {
    PlayLockAnimation();
    return;
  }
  Send(NC::SINGLE_WAY_SELECT, "mode", Code(wayMode));
  PlayButton();
}

void WayItem::OnEnable() {
  auto* nc = NC::getInstance();
  nc->Register(NC::SINGLE_WAY_SELECT, DelegateNoti::bind<&WayItem::OnWaySelect>(this));
  nc->Register(NC::SINGLE_MODE_SELECT, DelegateNoti::bind<&WayItem::OnModeSelect>(this));
  Refresh();
}

void WayItem::OnDisable() {
  auto* nc = NC::getInstance();
  nc->UnRegister(NC::SINGLE_WAY_SELECT, DelegateNoti::bind<&WayItem::OnWaySelect>(this));
  nc->UnRegister(NC::SINGLE_MODE_SELECT, DelegateNoti::bind<&WayItem::OnModeSelect>(this));
}

void WayItem::OnWaySelect(GenericDictionary* bag) {
  selected = BagInt(bag, "mode") == Code(wayMode);
  Refresh();
}

void WayItem::OnModeSelect(GenericDictionary* bag) {
  SetActive(root, BagInt(bag, "mode") != Code(SinglePlayMode::FREE));
  Refresh();
}

// ---- scenery -----------------------------------------------------------------------------------

void SingleSceneSelectItem::Refresh() {
  // A scenery opens with its noon weather, so that limit stands for the whole card.
  ShowLock(LocksConfig::getInstance().getLevelLimit(singleScene, WeatherMode::NOON), "Lv.");
  if (Graphic* f = footer.get()) f->setEnabled(selected);
}

void SingleSceneSelectItem::OnClick() {
  if (locked) {
    PlayLockAnimation();
    return;
  }
  // Must precede the weather event: SingleSceneSelect stores a weather under the scenery selected
  // at that moment, and would otherwise write it to the previous one.
  Send(NC::SINGLE_SCENE_SELECT, "scene", Code(singleScene));
  const int last = Prefs::GetInt(RacingGameConfig::PREF_LAST_SELECT_WEATHER, Code(WeatherMode::NOON));
  const int own = Prefs::GetInt(RacingGameConfig::PREF_SINGLE_PLAY_WEATHER_ + EnumName(singleScene), Code(WeatherMode::NOON));
  int next = own;
  // With last = 2 and own = 0, weather 2 is sent if it is open in this scenery, otherwise 0. If
  // both are 2 and it is open, no weather event is needed, since the last weather event already
  // left that weather marked.
  if (!LocksConfig::getInstance().isLocked(singleScene, static_cast<WeatherMode>(last), playerLevel())) {
    if (last == own) {
      PlayButton();
      return;
    }
    next = last;  // the weather picked last carries over where it is open
  }
  Send(NC::SINGLE_WEATHER_SELECT, "mode", next);
  PlayButton();
}

void SingleSceneSelectItem::OnEnable() {
  NC::getInstance()->Register(NC::SINGLE_SCENE_SELECT, DelegateNoti::bind<&SingleSceneSelectItem::OnSceneSelect>(this));
  Refresh();
}

void SingleSceneSelectItem::OnDisable() {
  NC::getInstance()->UnRegister(NC::SINGLE_SCENE_SELECT, DelegateNoti::bind<&SingleSceneSelectItem::OnSceneSelect>(this));
}

void SingleSceneSelectItem::OnSceneSelect(GenericDictionary* bag) {
  selected = BagInt(bag, "scene") == Code(singleScene);
  Refresh();
}

// ---- weather -----------------------------------------------------------------------------------

void WeatherItem::Refresh() {
  // As with directions, the limit is read from a stored value, here the scenery that
  // SingleSceneSelect writes on the scenery event.
  ShowLock(LocksConfig::getInstance().getLevelLimit(static_cast<PlaySceneType>(StoredScene()), weatherMode), "");
  SetActive(selectedMark, selected);
}

void WeatherItem::OnClick() {
  if (locked) {
    PlayLockAnimation();
    return;
  }
  Send(NC::SINGLE_WEATHER_SELECT, "mode", Code(weatherMode));
  PlayButton();
}

void WeatherItem::OnEnable() {
  auto* nc = NC::getInstance();
  nc->Register(NC::SINGLE_WEATHER_SELECT, DelegateNoti::bind<&WeatherItem::OnWeatherSelect>(this));
  nc->Register(NC::SINGLE_SCENE_SELECT, DelegateNoti::bind<&WeatherItem::OnSceneSelect>(this));
  Refresh();
}

void WeatherItem::OnDisable() {
  auto* nc = NC::getInstance();
  nc->UnRegister(NC::SINGLE_WEATHER_SELECT, DelegateNoti::bind<&WeatherItem::OnWeatherSelect>(this));
  nc->UnRegister(NC::SINGLE_SCENE_SELECT, DelegateNoti::bind<&WeatherItem::OnSceneSelect>(this));
}

void WeatherItem::OnWeatherSelect(GenericDictionary* bag) {
  selected = BagInt(bag, "mode") == Code(weatherMode);
  Refresh();
}

// Only the lock can change here; the selection waits for a weather event.
void WeatherItem::OnSceneSelect(GenericDictionary*) { Refresh(); }

}  // namespace vq
