/*
 * Adapters that forward the panels' service calls to the long-lived controllers. They use the
 * controllers' instance pointers without a null check of their own, so they may be called only
 * while RanksRun or RewardsRun holds; each is therefore handed to its panel together with that
 * test.
 */
#include "game/online/OnlinePanelServices.h"

#include "game/online/LoginRewardAutoOpen.h"
#include "game/online/LoginRewardController.h"
#include "game/online/LoginRewardLayer.h"
#include "game/online/RankPracticePanel.h"

namespace vq {
namespace {

// Looks instance up on each call instead of keeping a pointer, so it never holds on to a destroyed
// controller.
class ControllerBoards : public RankBoards {
 public:
  std::vector<RankDataPracticeItem> Board(int level, int days) override {
    return RankController::instance->getRankPractice(level, days);
  }
  void Request(int level, int days) override { RankController::instance->RequestForLevel(level, days); }
};

class ControllerRewards : public DailyRewards {
 public:
  // Returns a copy, so a later fetch does not change a list the panel has already taken.
  std::vector<RewardItems> Cycle() override { return LoginRewardController::instance->rewardList; }
  std::optional<RewardItems> StreakBonus(int streak) override {
    return LoginRewardController::instance->getStreakBonus(streak);
  }
  bool Due() override { return LoginRewardController::instance->isRewardDue(); }
};

bool RanksRun() { return RankController::instance != nullptr; }
// The pointer is null until the controller's Awake and again after its OnDestroy.
bool RewardsRun() { return LoginRewardController::instance != nullptr; }

}  // namespace

void UseGameServices(RankPracticePanel& panel) { panel.boards.Own(std::make_unique<ControllerBoards>(), &RanksRun); }

void UseGameServices(LoginRewardLayer& layer) { layer.rewards.Own(std::make_unique<ControllerRewards>(), &RewardsRun); }

void UseGameServices(LoginRewardAutoOpen& opener) {
  opener.rewards.Own(std::make_unique<ControllerRewards>(), &RewardsRun);
}

}  // namespace vq
