// The race session's collaborators inside the race scene, as the session manager drives them: the
// mode handlers and the revive, result and leaderboard panels.
#pragma once

namespace vq {

class GameObject;

/// The race's panels, implemented by the panel components set in the scene.
class RevivePanelView {
 public:
  virtual ~RevivePanelView() = default;
  virtual void SetMoney(int num) = 0;
};

class ResultPanelView {
 public:
  virtual ~ResultPanelView() = default;
  /// player: the bike's object, which carries the rider controller.
  virtual void Show(GameObject* player) = 0;
};

/// The race-mode handler as the session drives it: three calls. The handler for another mode than the
/// race's removes itself in InitController.
class RaceModeHandler {
 public:
  virtual ~RaceModeHandler() = default;
  virtual void InitController() = 0;
  virtual void InitBike() = 0;
  /// Fills the reward fields, then calls GameManager::FinishGameEnd. The game calls this _GameEnd.
  virtual void ModeGameEnd(int star) = 0;
  /// False once the handler has removed itself.
  virtual bool Kept() const = 0;
};

class RankPanelView {
 public:
  virtual ~RankPanelView() = default;
  virtual void InitLevel(int level) = 0;
};

}  // namespace vq
