// The engine's input service: it collects events between frames and, when a frame begins, turns them
// into this frame's state (keys held / pressed / released, axes, pointer, touches, tilt, gamepads),
// keeping last frame's so "pressed" is a comparison. No SDL here: SDL events come in through
// InputFeedSdlEvent, scripts through InputScript, replays through a recording.
#pragma once
#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Gamepad.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputRecording.h"
#include "platform/input/KeyCode.h"
#include "platform/input/TiltEmulation.h"
#include "platform/input/Touch.h"

namespace vq {

class InputService : public EngineService, public EngineModule {
 public:
  /// The input service of the running engine, made on first use; null when no engine runs.
  static InputService* current();
  /// The tilt emulation new input services start with (the command line sets it).
  static void SetDefaultTiltEmulation(TiltEmulation m);

  /// Fingers one frame keeps track of; touches past them are ignored while these stay down.
  static constexpr size_t kMaxTouches = 32;

  InputService();

  /// Queues an event for the next frame (ignored while a recording plays back).
  void Queue(const InputEvent& e);
  void BeginFrame() override;
  /// Losing focus releases everything held, so no key sticks while the player is elsewhere.
  void OnApplicationFocus(bool focused) override;

  bool GetKey(KeyCode k) const { return held_.test(Index(k)); }
  bool GetKeyDown(KeyCode k) const { return down_.test(Index(k)); }
  bool GetKeyUp(KeyCode k) const { return up_.test(Index(k)); }
  bool anyKey() const { return held_.any(); }
  bool anyKeyDown() const { return down_.any(); }
  float GetAxis(const std::string& axis) const;
  float GetAxisRaw(const std::string& axis) const;
  void ResetInputAxes();

  Vector2 mousePosition() const { return mouse_; }
  Vector2 mouseDelta() const { return mouseDelta_; }
  Vector2 mouseScrollDelta() const { return scroll_; }
  bool mousePresent() const { return mouseSeen_; }
  /// The left mouse button acts as one touch (on by default; a phone build turns it off).
  bool simulateTouchWithMouse = true;

  int touchCount() const { return static_cast<int>(frameTouches_.size()); }
  Touch GetTouch(int i) const;
  const std::vector<Touch>& touches() const { return frameTouches_; }
  bool touchSeen() const { return touchSeen_; }

  Vector3 acceleration() const { return acceleration_; }
  /// What the device has, once the platform has looked (the desktop entry does when it starts input).
  struct DeviceFacts {
    bool known = false;
    bool touchScreen = false;
    bool accelerometer = false;
  };
  void SetDeviceFacts(DeviceFacts f) { facts_ = f; }
  const DeviceFacts& deviceFacts() const { return facts_; }
  void SetTiltEmulation(TiltEmulation m) { tiltMode_ = m; }
  TiltEmulation tiltEmulation() const { return tiltMode_; }

  int gamepadCount() const;
  bool gamepadConnected(int pad) const;
  float GetGamepadAxis(GamepadAxis a, int pad) const;
  bool GetGamepadButton(GamepadButton b, int pad) const;
  bool GetGamepadButtonDown(GamepadButton b, int pad) const;
  bool GetGamepadButtonUp(GamepadButton b, int pad) const;

  /// Records every event applied from the next frame on.
  void StartRecording();
  InputRecording StopRecording();
  bool recording() const { return recording_.has_value(); }
  /// Replays a recording from the next frame on; live events are ignored until it has run out.
  void Play(InputRecording rec);
  bool playing() const { return playback_.has_value(); }

 private:
  static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
  static size_t Index(KeyCode k) {
    size_t i = static_cast<size_t>(k);
    return i < kKeys ? i : 0;
  }
  struct KeyAxis {
    KeyCode negative, positive, altNegative, altPositive;
    float value = 0;
  };
  struct ActiveTouch {
    int64_t key = 0;
    int fingerId = 0;
    Vector2 position{};
    Vector2 frameStart{};    // where the finger was when the previous frame began
    bool began = true;       // went down since the previous frame
    bool ended = false;      // lifted; reported as Ended this frame, gone the next
    bool canceled = false;
  };
  struct Pad {
    bool connected = false;
    std::array<float, static_cast<size_t>(GamepadAxis::Count)> axes{};
    std::array<bool, static_cast<size_t>(GamepadButton::Count)> held{}, down{}, up{};
  };

  void Apply(const InputEvent& e);
  void ApplyKey(KeyCode k, bool pressed);
  void ApplyTouch(const InputEvent& e);
  void ApplyGamepad(const InputEvent& e);
  void ReleaseAll();
  void BuildFrameTouches();
  void UpdateAxes(float dt);
  void UpdateTilt(float dt);
  float KeyAxisRaw(const KeyAxis& a) const;
  float StickAxis(bool horizontal) const;
  int LowestFreeFinger() const;
  void IndexTouches();
  Pad* PadAt(int64_t slot, bool create);
  const Pad* PadAt(int pad) const;
  void Warn(const std::string& what) const;

  std::vector<InputEvent> queue_;
  std::bitset<kKeys> held_, down_, up_;
  std::unordered_map<std::string, KeyAxis> axes_;
  Vector2 mouse_{}, mouseFrameStart_{}, mouseDelta_{}, scroll_{}, scrollAcc_{};
  bool mouseSeen_ = false;
  bool touchSeen_ = false;
  std::vector<ActiveTouch> active_;
  // The index in active_ of each finger still down, by its device key, and the finger ids in use, so
  // each touch event costs the same however many fingers there are.
  std::unordered_map<int64_t, size_t> downByKey_;
  std::bitset<kMaxTouches> fingerIdsUsed_;
  std::vector<Touch> frameTouches_;
  Vector3 sensor_{0, 0, -1};
  bool sensorSeen_ = false;
  Vector3 acceleration_{};
  TiltEmulation tiltMode_ = TiltEmulation::None;
  float tiltX_ = 0;
  std::vector<Pad> pads_;
  std::optional<InputRecording> recording_;
  int64_t recordFrame_ = 0;
  std::optional<InputRecording> playback_;
  size_t playbackNext_ = 0;
  int64_t playbackFrame_ = 0;
  mutable std::unordered_set<std::string> warned_;
  DeviceFacts facts_;
};

}  // namespace vq
