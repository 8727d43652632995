// The pacing of one upload lane: a countdown in milliseconds that the frame time runs down, a back-off
// that doubles on every idle look and every failure up to 30 s, and the busy flag of a report in flight.
#pragma once

namespace vq {

struct UploadLane {
  static constexpr int MAX_DELAY_MS = 30000;

  /// Runs the countdown down by one frame (whole milliseconds, only while it is 1 or more); true when
  /// the lane should look for work now.
  static bool Tick(int& countdownMs, int frameMs) {
    if (countdownMs >= 1) countdownMs -= frameMs;
    return countdownMs <= 0;
  }
  /// No work (or no player id yet): wait twice as long as last time.
  static void BackOff(int& countdownMs, int& delayMs) {
    delayMs = Doubled(delayMs);
    countdownMs = delayMs;
  }
  /// A report settled: the next wait is okWaitMs after an acknowledgement, else the doubled back-off.
  static void Settle(int& countdownMs, int& delayMs, bool& busy, bool acknowledged, int okWaitMs) {
    delayMs = acknowledged ? okWaitMs : Doubled(delayMs);
    countdownMs = delayMs;
    busy = false;
  }
  static int Doubled(int delayMs) { return delayMs >= MAX_DELAY_MS / 2 ? MAX_DELAY_MS : delayMs * 2; }
};

}  // namespace vq
