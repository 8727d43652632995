// The input events of a run, frame by frame, so a race can be replayed exactly from its seed and this.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/InputEvent.h"

namespace vq {

struct InputRecording {
  /// The most events one frame may hold, live or in a file (far above what a device sends in a frame).
  static constexpr size_t kMaxEventsPerFrame = 4096;
  struct Frame {
    int64_t frame = 0;  // frames since recording started; 0 is the first recorded frame
    std::vector<InputEvent> events;
    bool operator==(const Frame&) const = default;
  };
  std::vector<Frame> frames;  // only frames that had events, in order
  int64_t length = 0;         // frames recorded; a replay owns the input for this many frames

  bool operator==(const InputRecording&) const = default;
  /// Compact JSON text.
  std::string ToJson() const;
  /// Nothing (and a log line) for text that is not a recording.
  static std::optional<InputRecording> FromJson(const std::string& text);
};

}  // namespace vq
