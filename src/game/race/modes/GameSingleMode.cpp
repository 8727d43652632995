/*
 * Ties a mode handler to one race session. InitController keeps the handler if the session runs
 * its mode and otherwise destroys it. From then on Start registers the revive reaction, Update
 * counts wrong-way seconds before calling Tick, and ModeGameEnd passes the end to the subclass's
 * EndRace. ForgetSession clears the session pointer, after which these callbacks do nothing.
 */
#include "game/race/modes/GameSingleMode.h"

#include "game/race/RaceContext.h"
#include "game/race/modes/GameManagerModeSession.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/services/Log.h"

namespace vq {

namespace {
constexpr int WAY_TWO = 2;
}

GameSingleMode::~GameSingleMode() = default;

void GameSingleMode::InitController() {
  if (session_ || removed_) return;
  if (RaceContext* race = RaceContext::Of(this)) ownedSession_ = GameManagerModeSession::Make(this, *race);
  if (!ownedSession_) {
    Log::warn("{}.InitController: no race session", name());
    return;
  }
  InitController(*ownedSession_);
}

bool GameSingleMode::InitController(ModeSession& session) {
  if (session.Mode() != HandledMode()) {
    // Set at once, so Kept() is already false and a repeated InitController() returns early,
    // whenever the destruction takes effect.
    removed_ = true;
    setEnabled(false);
    Destroy(this);
    return false;
  }
  session_ = &session;
  kept_ = true;
  // An OnEnable that ran before kept_ was set did nothing, so an active handler subscribes here;
  // an inactive one subscribes in its next OnEnable.
  if (isActiveAndEnabled()) Subscribe();
  OnKept();
  return true;
}

void GameSingleMode::ModeGameEnd(int star) {
  if (!session_ || ended_) return;  // a race pays its reward once, whatever ends it second
  // Set before EndRace, so a call that comes back in while EndRace runs stops at the check above.
  ended_ = true;
  EndRace(star);
}

void GameSingleMode::DoRevive() {
  if (session_) session_->DoReviveBike();
}

void GameSingleMode::HandleGameOver() {
  if (session_) session_->GameOver();
}

void GameSingleMode::ForgetSession() {
  session_ = nullptr;
  subscribed_ = false;
  reviveAdded_ = false;
}

void GameSingleMode::OnEnable() {
  if (kept_) Subscribe();
}

void GameSingleMode::OnDisable() { Unsubscribe(); }

void GameSingleMode::Start() {
  if (!kept_ || !session_) return;
  session_->AddReviveReaction(this, [this] { DoRevive(); });
  reviveAdded_ = true;
  OnStart();
}

void GameSingleMode::Update() {
  if (!kept_ || !session_) return;
  if (session_->IsPlaying() && session_->WayDireMode() == WAY_TWO && session_->RiderWrongWay())
    session_->AddWrongWaySeconds(Time::deltaTime());
  Tick();
}

void GameSingleMode::OnDestroy() {
  Unsubscribe();
  if (reviveAdded_ && session_) session_->RemoveReviveReaction(this);
  reviveAdded_ = false;
}

RaceReward GameSingleMode::PayReward(bool freeMode) {
  // Needs a session: ModeGameEnd checks for one before EndRace gets here.
  const RaceReward r = ComputeReward(session_->Tally(), freeMode);
  session_->SetReward(r);
  Log::info("{}._GameEnd coins {} exp {}", name(), r.coinReward, r.expAdd);
  return r;
}

void GameSingleMode::Subscribe() {
  if (subscribed_ || !session_) return;
  session_->SubscribeGameOver(this, [this] { HandleGameOver(); });
  subscribed_ = true;
}

void GameSingleMode::Unsubscribe() {
  if (!subscribed_ || !session_) return;
  session_->UnsubscribeGameOver(this);
  subscribed_ = false;
}

}  // namespace vq
