/*
 * Copies the state of the running race into the widgets of the race screen. Start settles what
 * stays fixed, namely the goal distance and which distance display is used, and subscribes to near
 * misses. Update then polls the bike, rider and session manager every frame, and ShowBike passes
 * the charge on to ShowNitro. The combo panel has two sources: polling decides whether it shows,
 * while the near-miss event writes its number.
 */
#include "game/race/hud/GameUI.h"

#include "game/race/GameManager.h"
#include "game/race/RaceContext.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/bike/BikeSetting.h"
#include "game/race/bike/PlayerController.h"
#include "game/race/hud/HudFormat.h"
#include "game/race/modes/GameSingleDistance.h"
#include "game/race/modes/GameSingleMarathon.h"
#include "game/ui/ButtonSlideAnimation.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAnimation.h"

namespace vq {

namespace {
// Runs every frame for many labels, so a text is set only when it differs from what is shown.
void SetText(Text* t, const std::string& s) {
  if (t && t->text() != s) t->setText(s);
}
void SetActive(GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}
GameObject* Child(GameObject* go, const char* name) {
  if (!go) return nullptr;
  Transform* t = go->transform()->Find(name);
  return t ? t->gameObject() : nullptr;
}
// Called every frame with the wanted state, so Play is called only when clip is not already the
// current one, and Stop only while something plays.
void PlayOrStop(GameObject* go, const char* clip, bool play) {
  auto* anim = go ? go->GetComponent<UiAnimation>() : nullptr;
  if (!anim) return;
  if (play && anim->currentClip() != clip) anim->Play(clip);
  if (!play && anim->isPlaying()) anim->Stop();
}
}  // namespace

// The caller owns shown, which holds the last state sent to the panel. With no panel it is left
// unchanged.
void SlidePanel(ButtonSlideAnimation* panel, bool show, bool& shown) {
  if (!panel || show == shown) return;
  shown = show;
  panel->Show(show);
}

RaceContext* GameUI::race() const { return race_.get(); }

void GameUI::Awake() {
  race_ = RaceContext::Of(this);
  if (RaceContext* race = race_.get()) SceneContext::Claim(race->hud, this);
}

void GameUI::Start() {
  // Only a handler that was kept supplies a goal; without one totalDistance keeps its default of
  // -1.
  if (auto* d = FindObjectOfType<GameSingleDistance>(); d && d->Kept()) totalDistance = d->totalDistance();
  if (auto* m = FindObjectOfType<GameSingleMarathon>(); m && m->Kept()) totalDistance = m->totalDistance();

  SetText(targetDistance.get(), FormatN(totalDistance * 0.001, 2));
  // A negative goal selects the plain distance display and a positive one the progress display,
  // with the goal as text: 10,000 m reads "10.00".
  SetActive(distanceNode.get(), totalDistance < 0);
  SetActive(distanceProgressNode.get(), totalDistance > 0);
  SetText(totalScoreText.get(), "0");
  // Show is called directly because the flags already say hidden, and SlidePanel would therefore
  // skip the call.
  if (comboNode) comboNode->Show(false);
  if (wrongWayNode) wrongWayNode->Show(false);
  comboShown_ = wrongWayShown_ = false;
  if (RaceContext* race = race_.get()) {
    race->OnNearMiss.Add(this, [this](int score, int side) { OnNearMiss(score, side); });
    subscribed_ = true;
  }
}

void GameUI::OnDestroy() {
  if (RaceContext* race = race_.get(); race && subscribed_) race->OnNearMiss.Remove(this);
  subscribed_ = false;
}

void GameUI::Update() {
  RaceContext* race = race_.get();
  ShowBike();
  if (const GameManager* gm = race ? race->gameManager.get() : nullptr)
    SetText(totalScoreText.get(), FormatScore(gm->totalScore));

  const BikeControl* bike = bikeScript.get();
  const PlayerController* rider = player.get();
  // The rider's distance comes first, then the bike's own, then 0 while neither is set.
  const float metres = rider ? rider->Distance() : (bike ? bike->DistanceTravelled() : 0);
  const std::string km = FormatDistanceKm(metres);
  SetText(distanceText.get(), km);
  SetText(targetDistanceCur.get(), km);
  if (totalDistance > 0 && distanceProgressImg) distanceProgressImg->setFillAmount(metres / totalDistance);

  if (rider) {
    SlidePanel(wrongWayNode.get(), rider->IsWrongWay(), wrongWayShown_);
    SetText(wrongWayTime.get(), FormatF(rider->wrongWayTime, 1));
    // A single near miss is no combo: the panel needs a count of two and time left on the
    // countdown.
    const bool combo = rider->combo >= 2 && rider->ComboCd() > 0;
    SlidePanel(comboNode.get(), combo, comboShown_);
    if (comboCdProgress && rider->MaxComboCd() > 0) comboCdProgress->setFillAmount(rider->ComboCd() / rider->MaxComboCd());
  }
}

void GameUI::ShowBike() {
  BikeControl* bike = bikeScript.get();
  if (!bike) return;
  SetText(speedText.get(), std::to_string(static_cast<int>(bike->speed)));
  if (Text* gear = GearText.get()) {
    const bool automatic = bike->sceneRefs.bikeSetting.automaticGear;
    const GearDisplay g = GearFor(automatic, bike->NeutralGear, bike->currentGear, bike->speed);
    SetText(gear, g.text);
    if (gear->color() != g.color) gear->setColor(g.color);
  }
  // The needle turns by the negated angle: 4,500 revolutions give 225 - 175 = 50, so a rotation of
  // -50 degrees.
  if (RectTransform* needle = tachometerNeedle.get())
    needle->setLocalRotation(Quaternion::Euler(0, 0, -TachometerAngle(bike->motorRPM)));
  // Charge runs on a scale of 100, so 50 draws the bar at half its width.
  if (RectTransform* bar = barShiftGUI.get()) bar->setLocalScale({bike->powerShift / 100.0f, 1, 1});
  if (Button* b = nitroButton.get()) b->setInteractable(NitroUsable(bike->speed, bike->powerShift));
  ShowNitro(bike->powerShift, bike->Shifting());
}

// Two independent effects: a charge above 99 animates the button and bar and lights the button's
// particles, while the energy bar's particles follow use of the nitro.
void GameUI::ShowNitro(float powerShift, bool inUse) {
  const bool full = powerShift > 99;
  GameObject* button = nitroButton ? nitroButton->gameObject() : nullptr;
  GameObject* bar = barShiftGUI ? barShiftGUI->gameObject() : nullptr;
  PlayOrStop(button, "nitro_full", full);
  PlayOrStop(bar, "nitro_bar_full", full);
  SetActive(Child(button, "Particle"), full);
  SetActive(Child(nitroEnergyBar.get(), "Particle"), inUse);
}

// The event's arguments are ignored. The number is whatever combo the rider holds when the event
// arrives.
void GameUI::OnNearMiss(int, int) {
  const PlayerController* rider = player.get();
  if (!rider || !comboNum) return;
  SetText(comboNum.get(), "X" + std::to_string(rider->combo));
  if (auto* anim = comboNum->GetComponent<UiAnimation>()) anim->Play("pulse");
}

}  // namespace vq
