// The session commands of a race (revive, give up, pause, resume, leave, restart, and what a rewarded
// ad reports back), passed through one gate so that a replay can give them again exactly. The gate
// holds a command asked for in the middle of a frame until that frame is over (where a tap on the
// screen lands too), so a command changes the race at the same point whoever asked for it; a recording
// hears each one as it is carried out; in a replay only the recorded ones go through.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace vq {

enum class RaceCommand : uint8_t {
  ReviveAd = 1,    // the revive panel's rewarded-ad button
  ReviveGem,       // the revive panel's gem button
  GiveUp,          // the revive panel's give-up button
  Pause,           // the pause button or the back key
  Resume,          // the pause menu's resume
  Exit,            // the pause menu's exit: the race ends as left early
  Restart,         // the restart button: left early, the scene loads again
  AdRewardEarned,  // the rewarded ad reported the reward
  AdClosed,        // the rewarded ad closed
};
inline constexpr int kRaceCommandCount = 10;  // one more than the last code
const char* RaceCommandName(RaceCommand c);
bool IsRaceCommand(int code);

class RaceCommandGate {
 public:
  enum class Mode { Live, Record, Replay };

  Mode mode() const { return mode_; }
  /// Live runs every command at once (a scene without a recording, a test); Record holds in-frame
  /// commands to the frame's end and hears each one carried out; Replay refuses all but Play.
  void SetMode(Mode m) { mode_ = m; }
  /// Hears every command as it is carried out in Record mode.
  void SetRecorder(std::function<void(RaceCommand)> recorder) { recorder_ = std::move(recorder); }

  /// Called first by the command's own code: true means go ahead now. False means it was held for the
  /// end of the frame (again then runs the call once more) or refused (a live press during a replay).
  bool Admit(RaceCommand c, std::function<void()> again);

  /// What a command does, set by the race screen's builder; Play runs it as the recording asks.
  void Bind(RaceCommand c, std::function<void()> action);
  /// Runs a recorded command (Replay mode); false when nothing is bound to it.
  bool Play(RaceCommand c);

 private:
  Mode mode_ = Mode::Live;
  bool playing_ = false;
  std::function<void(RaceCommand)> recorder_;
  std::array<std::function<void()>, kRaceCommandCount> actions_{};
};

}  // namespace vq
