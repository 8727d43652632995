// Common part of the five mode handlers. A handler sits beside the race session manager; the one for the
// chosen mode stays, keeps the mode's goal and timer, and at the end fills the reward and posts the
// mode's achievements. It also adds up the seconds ridden on the oncoming side of two-way traffic, which
// the reward's wrong-way part and the result panel's wrong-way line read.
#pragma once
#include <functional>
#include <memory>

#include "game/race/RaceParts.h"
#include "game/race/modes/ModeRules.h"
#include "game/race/modes/ModeSession.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"

namespace vq {

class Text;

/// Scene content a handler uses; set by the race scene's builder.
struct ModeSceneRefs {
  Ref<GameObject> lowSpeedNode;  // time mode's warning
  Ref<Text> lowSpeedTarget;      // beside it, the speed that stops the countdown
  Ref<GameObject> scoreNode;     // free mode: hidden; the distance moves to its place
  Ref<GameObject> distanceNode;
  Prefab finishLine;             // distance and marathon
};

class GameSingleMode : public Component, public RaceModeHandler {
 public:
  ~GameSingleMode() override;
  /// The mode this handler runs.
  virtual int HandledMode() const = 0;
  /// Called once when the race is created, on the scene's session manager: runs against the race of
  /// its own scene.
  void InitController() override;
  /// The same against a given session (tests). A handler for another mode removes itself and returns false.
  bool InitController(ModeSession& session);
  bool Kept() const override { return !removed_; }
  /// Called once after the bike was set up.
  void InitBike() override {}
  /// Fills the reward, posts achievements and hands the end to the session manager. Runs once per race.
  /// The game calls this _GameEnd.
  void ModeGameEnd(int star) override;

  ModeSceneRefs sceneRefs;
  /// The revive reaction: puts the bike back through the session manager.
  virtual void DoRevive();
  /// The rider's game-over reaction.
  virtual void HandleGameOver();

  /// Called by a session that goes before its handlers, so none of them calls back into it.
  void ForgetSession();

  ModeSession* session() const { return session_; }
  bool ended() const { return ended_; }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 protected:
  /// What the handler does once it knows it stays.
  virtual void OnKept() {}
  /// Start of the first frame, after the revive reaction was added.
  virtual void OnStart() {}
  /// Per frame, after the wrong-way seconds were counted.
  virtual void Tick() {}
  /// Computes the reward fields, posts achievements and calls the manager's end.
  virtual void EndRace(int star) = 0;

  /// Fills the manager's reward fields from the rider's figures.
  RaceReward PayReward(bool freeMode);

 private:
  void Subscribe();
  void Unsubscribe();

  ModeSession* session_ = nullptr;
  std::unique_ptr<ModeSession> ownedSession_;
  bool kept_ = false;
  bool removed_ = false;
  bool subscribed_ = false;
  bool reviveAdded_ = false;
  bool ended_ = false;
};

}  // namespace vq
