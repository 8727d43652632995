/*
 * Decides, by mode, whether a race command goes ahead now. While recording, a command asked for in
 * mid-frame is put off as a whole call, and the recorder hears it only on the run that goes ahead.
 */
#include "game/race/replay/RaceCommands.h"

#include "platform/core/Engine.h"
#include "platform/services/Log.h"

namespace vq {

const char* RaceCommandName(RaceCommand c) {
  switch (c) {
    case RaceCommand::ReviveAd: return "revive_ad";
    case RaceCommand::ReviveGem: return "revive_gem";
    case RaceCommand::GiveUp: return "give_up";
    case RaceCommand::Pause: return "pause";
    case RaceCommand::Resume: return "resume";
    case RaceCommand::Exit: return "exit";
    case RaceCommand::Restart: return "restart";
    case RaceCommand::AdRewardEarned: return "ad_reward_earned";
    case RaceCommand::AdClosed: return "ad_closed";
  }
  return "unknown";
}

// Code 0 is no command; 1 to 9 are.
bool IsRaceCommand(int code) { return code >= 1 && code < kRaceCommandCount; }

bool RaceCommandGate::Admit(RaceCommand c, std::function<void()> again) {
  switch (mode_) {
    case Mode::Live: return true;
    case Mode::Replay:
      if (playing_) return true;
      Log::debug("RaceCommandGate: {} ignored while a replay plays", RaceCommandName(c));
      return false;
    case Mode::Record: break;
  }
  Engine* e = Engine::current();
  // Leaves before the recorder is told: again passes through Admit once more, and the command
  // would otherwise be recorded twice.
  if (e && e->inFrame()) {
    e->Defer(std::move(again));
    return false;
  }
  if (recorder_) recorder_(c);
  return true;
}

void RaceCommandGate::Bind(RaceCommand c, std::function<void()> action) {
  actions_[static_cast<size_t>(c)] = std::move(action);
}

bool RaceCommandGate::Play(RaceCommand c) {
  const auto& action = actions_[static_cast<size_t>(c)];
  if (!action) return false;
  // Lets the action's own Admit call through; outside this stretch a replay refuses.
  playing_ = true;
  action();
  playing_ = false;
  return true;
}

}  // namespace vq
