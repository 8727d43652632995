/*
 * Collects input events in a queue and, once per frame, applies them in order to the state that
 * the getters read. BeginFrame clears last frame's edges, takes its events from the queue or from
 * a playing recording, applies them, and then derives deltas, touches, axes and tilt. The getters
 * therefore give the same answers throughout a frame, except after ResetInputAxes. Recording
 * stores the events as applied, so a replay passes through the same code as live input.
 */
#include "platform/input/InputService.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace vq {

namespace {

// Key axes as desktop engines tune them: a full swing takes a third of a second each way.
constexpr float kSensitivity = 3.0f;
// How fast an axis returns to zero once its keys are released, in units per second.
constexpr float kGravity = 3.0f;
constexpr float kStickDeadZone = 0.19f;
constexpr float kMouseAxisScale = 0.1f;
constexpr float kKeyTilt = 0.3f;        // g at full emulated tilt from the arrows
constexpr float kKeyTiltRate = 1.5f;    // g per second
constexpr float kMouseTilt = 0.4f;      // g at the window's edges
constexpr int64_t kMouseTouchKey = -1;  // the mouse's place among the fingers

// A local static is made on first use, so the default can be set before any service exists. A
// service copies it when constructed; later changes do not reach it.
TiltEmulation& DefaultTilt() {
  static TiltEmulation m = TiltEmulation::None;
  return m;
}

std::string Lower(const std::string& s) {
  std::string out = s;
  // Going through unsigned char matters: std::tolower is undefined for negative values, which a
  // plain char can hold.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

float MoveTowards(float cur, float target, float maxDelta) {
  if (std::fabs(target - cur) <= maxDelta) return target;
  return cur + (target > cur ? maxDelta : -maxDelta);
}

}  // namespace

InputService* InputService::current() {
  Engine* e = Engine::current();
  return e ? &e->service<InputService>() : nullptr;
}

void InputService::SetDefaultTiltEmulation(TiltEmulation m) { DefaultTilt() = m; }

InputService::InputService() : tiltMode_(DefaultTilt()) {
  // Axis names are stored in lower case because lookups lower the name they are given. The order
  // is negative, positive, then the alternative negative and positive keys.
  axes_["horizontal"] = {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::A, KeyCode::D};
  axes_["vertical"] = {KeyCode::DownArrow, KeyCode::UpArrow, KeyCode::S, KeyCode::W};
}

void InputService::Queue(const InputEvent& e) {
  // What one frame may hold is bounded, so a flood (a broken driver, a stalled frame) costs a bounded
  // frame and everything queued can be recorded and played back.
  if (queue_.size() >= InputRecording::kMaxEventsPerFrame) {
    Warn("Input: more than " + std::to_string(InputRecording::kMaxEventsPerFrame) +
         " events in one frame; the rest of that frame's are dropped");
    return;
  }
  queue_.push_back(e);
}

void InputService::BeginFrame() {
  // Edges last one frame. held_ is kept, since a key stays down until an event releases it.
  down_.reset();
  up_.reset();
  for (Pad& p : pads_) {
    p.down.fill(false);
    p.up.fill(false);
  }
  // Taken before any event is applied, so mouseDelta_ below is the whole movement of this frame,
  // however many moves it took.
  mouseFrameStart_ = mouse_;
  scrollAcc_ = {};
  // Touches reported as ended last frame are gone; the rest are no longer new.
  std::erase_if(active_, [](const ActiveTouch& t) { return t.ended && !t.began; });
  for (ActiveTouch& t : active_) {
    t.began = false;
    t.frameStart = t.position;
  }
  // Erasing shifted the positions in active_, so the index must be rebuilt before the next touch
  // event uses it. This also frees the finger ids of the touches that are gone.
  IndexTouches();

  std::vector<InputEvent> events;
  if (playback_) {
    const auto& frames = playback_->frames;
    while (playbackNext_ < frames.size() && frames[playbackNext_].frame < playbackFrame_) ++playbackNext_;
    if (playbackNext_ < frames.size() && frames[playbackNext_].frame == playbackFrame_)
      events = frames[playbackNext_++].events;
    ++playbackFrame_;
    // Playback ends in the frame that uses up its length: with length 3, frames 0, 1 and 2 are
    // played and live input returns on the fourth. The frame's events were copied above, so
    // resetting the recording does not affect them.
    if (playbackFrame_ >= playback_->length && playbackNext_ >= frames.size()) playback_.reset();
    // Live events that arrived during playback are discarded, not saved up to burst out when it
    // ends.
    queue_.clear();
  } else {
    // The swap leaves the queue empty, so events queued from here on belong to the next frame.
    events.swap(queue_);
  }
  for (const InputEvent& e : events) Apply(e);
  if (recording_) {
    // Quiet frames get no entry and count only in length, which keeps long recordings small.
    // Events replayed from another recording are recorded too.
    if (!events.empty()) recording_->frames.push_back({recordFrame_, events});
    recording_->length = ++recordFrame_;
  }

  mouseDelta_ = mouse_ - mouseFrameStart_;
  scroll_ = scrollAcc_;
  // Touches, axes and tilt read the state left by the events, so they come after all of them have
  // been applied.
  BuildFrameTouches();
  const float dt = Time::unscaledDeltaTime();
  UpdateAxes(dt);
  UpdateTilt(dt);
}

void InputService::OnApplicationFocus(bool focused) {
  // Goes through the queue rather than releasing at once, so the release falls on a frame boundary
  // and is recorded like other input.
  if (!focused) Queue({InputEvent::Type::FocusLost, KeyCode::None, 0, 0, {}});
}

void InputService::Apply(const InputEvent& e) {
  using T = InputEvent::Type;
  switch (e.type) {
    case T::KeyDown:
    case T::KeyUp: {
      const bool pressed = e.type == T::KeyDown;
      ApplyKey(e.key, pressed);
      if (e.key == KeyCode::Mouse0 && simulateTouchWithMouse) {
        // The simulated touch starts at the last known pointer position, since a key event carries
        // none.
        InputEvent t{pressed ? T::TouchDown : T::TouchUp, KeyCode::None, kMouseTouchKey, 0, Vector3(mouse_)};
        // A release matters only if the simulated touch is still down; it may have been canceled
        // or never started.
        if (pressed || downByKey_.count(kMouseTouchKey))
          ApplyTouch(t);
      }
      break;
    }
    case T::MouseMove:
      mouse_ = {e.value.x, e.value.y};
      mouseSeen_ = true;
      if (simulateTouchWithMouse && held_.test(Index(KeyCode::Mouse0)))
        ApplyTouch({T::TouchMove, KeyCode::None, kMouseTouchKey, 0, e.value});
      break;
    case T::MouseWheel:
      // Added up, because several wheel events can arrive in one frame.
      scrollAcc_ += Vector2{e.value.x, e.value.y};
      break;
    case T::TouchDown:
    case T::TouchMove:
    case T::TouchUp:
    case T::TouchCancel:
      touchSeen_ = true;
      ApplyTouch(e);
      break;
    case T::Acceleration:
      sensor_ = e.value;
      sensorSeen_ = true;
      break;
    case T::FocusLost:
      ReleaseAll();
      break;
    default:
      ApplyGamepad(e);
      break;
  }
}

void InputService::ApplyKey(KeyCode k, bool pressed) {
  const size_t i = Index(k);
  // Index maps codes out of range to 0, so ignoring 0 keeps that bit clear and queries for such
  // keys answer false.
  if (i == 0) return;
  // Only a change counts: a repeated key-down from a held key gives no second edge.
  if (pressed && !held_.test(i)) {
    held_.set(i);
    down_.set(i);
    Log::trace("Input: {} down", KeyName(k));
  } else if (!pressed && held_.test(i)) {
    Log::trace("Input: {} up", KeyName(k));
    // Pressed and released between two frames still shows both edges, so a quick tap is never lost.
    held_.reset(i);
    up_.set(i);
  }
}

void InputService::ApplyTouch(const InputEvent& e) {
  using T = InputEvent::Type;
  const auto found = downByKey_.find(e.id);
  // Points into active_, so it must not be used after the push_back below, which can move the
  // elements. That branch returns at once.
  ActiveTouch* t = found == downByKey_.end() ? nullptr : &active_[found->second];
  const Vector2 pos{e.value.x, e.value.y};
  if (e.type == T::TouchDown) {
    // A second down for a finger already down only moves it.
    if (t) {
      t->position = pos;
      return;
    }
    // Touches that have ended but are still to be reported count towards the limit too. While
    // there is room, at least one finger id is free, so LowestFreeFinger returns an id that fits
    // the bitset.
    if (active_.size() >= kMaxTouches) {
      Warn("Input: more than " + std::to_string(kMaxTouches) + " fingers at once; the others are ignored");
      return;
    }
    ActiveTouch added;
    added.key = e.id;
    added.fingerId = LowestFreeFinger();
    added.position = added.frameStart = pos;
    fingerIdsUsed_.set(static_cast<size_t>(added.fingerId));
    downByKey_[e.id] = active_.size();
    active_.push_back(added);
    return;
  }
  if (!t) return;  // a finger we never saw go down (or one past the most we keep)
  if (e.type != T::TouchCancel) t->position = pos;
  if (e.type == T::TouchUp) t->ended = true;
  if (e.type == T::TouchCancel) t->ended = t->canceled = true;
  // Only the index entry goes now; the touch stays in active_ to be reported. If the same device
  // key goes down again in this frame, it becomes a new touch with another finger id.
  if (t->ended) downByKey_.erase(found);
}

void InputService::ApplyGamepad(const InputEvent& e) {
  using T = InputEvent::Type;
  if (e.type == T::GamepadRemoved) {
    if (Pad* p = PadAt(e.id, false)) {
      // Held buttons are released through the normal path before the pad disconnects, so their up
      // edges and the matching joystick keys are not lost.
      for (size_t b = 0; b < p->held.size(); ++b)
        if (p->held[b]) ApplyGamepad({T::GamepadButtonUp, KeyCode::None, e.id, static_cast<int>(b), {}});
      p->connected = false;
      p->axes.fill(0);
    }
    return;
  }
  // Any other event for a valid slot makes the pad if needed and marks it connected, even if no
  // GamepadAdded came first.
  Pad* p = PadAt(e.id, true);
  if (!p) return;
  p->connected = true;
  if (e.type == T::GamepadAxis) {
    if (e.code >= 0 && e.code < static_cast<int>(GamepadAxis::Count)) p->axes[e.code] = std::clamp(e.value.x, -1.0f, 1.0f);
  } else if (e.type == T::GamepadButtonDown || e.type == T::GamepadButtonUp) {
    if (e.code < 0 || e.code >= static_cast<int>(GamepadButton::Count)) return;
    const bool pressed = e.type == T::GamepadButtonDown;
    if (pressed && !p->held[e.code]) p->down[e.code] = true;
    if (!pressed && p->held[e.code]) p->up[e.code] = true;
    p->held[e.code] = pressed;
    // The first ten buttons also act as keys: button 3 of any pad presses JoystickButton0 + 3.
    // These keys do not tell the pads apart.
    if (e.code < 10)
      ApplyKey(static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + e.code), pressed);
  }
}

void InputService::ReleaseAll() {
  // Starts at 1 because 0 stands for no key.
  for (size_t i = 1; i < kKeys; ++i)
    if (held_.test(i)) ApplyKey(static_cast<KeyCode>(i), false);
  for (ActiveTouch& t : active_)
    if (!t.ended) t.ended = t.canceled = true;
  // No finger is down any more, so late moves or ups for these touches find nothing and are
  // ignored.
  downByKey_.clear();
  for (size_t slot = 0; slot < pads_.size(); ++slot)
    for (size_t b = 0; b < pads_[slot].held.size(); ++b)
      if (pads_[slot].held[b]) {
        // Set directly, because the loop over held_ has already released the joystick keys.
        pads_[slot].held[b] = false;
        pads_[slot].up[b] = true;
      }
}

void InputService::BuildFrameTouches() {
  frameTouches_.clear();
  for (const ActiveTouch& a : active_) {
    Touch t;
    t.fingerId = a.fingerId;
    t.position = a.position;
    t.deltaPosition = a.began ? Vector2{} : a.position - a.frameStart;
    // Began is tested first, so a tap that starts and ends within one frame is not lost: it shows
    // as Began now and, since BeginFrame keeps it once more, as Ended or Canceled in the next
    // frame.
    if (a.began)
      t.phase = TouchPhase::Began;
    else if (a.ended)
      t.phase = a.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    else if (t.deltaPosition.x != 0 || t.deltaPosition.y != 0)
      t.phase = TouchPhase::Moved;
    else
      t.phase = TouchPhase::Stationary;
    frameTouches_.push_back(t);
  }
}

int InputService::LowestFreeFinger() const {
  for (size_t id = 0; id < kMaxTouches; ++id)
    if (!fingerIdsUsed_.test(id)) return static_cast<int>(id);
  return static_cast<int>(kMaxTouches);
}

void InputService::IndexTouches() {
  downByKey_.clear();
  fingerIdsUsed_.reset();
  for (size_t i = 0; i < active_.size(); ++i) {
    fingerIdsUsed_.set(static_cast<size_t>(active_[i].fingerId));
    // An ended touch keeps its finger id until it is erased but can no longer be found by its key.
    if (!active_[i].ended) downByKey_[active_[i].key] = i;
  }
}

Touch InputService::GetTouch(int i) const {
  if (i < 0 || i >= touchCount()) {
    // Out of range: a finger that is gone, so a careless caller never reads a new press.
    Touch none;
    none.fingerId = -1;
    none.phase = TouchPhase::Canceled;
    return none;
  }
  return frameTouches_[static_cast<size_t>(i)];
}

float InputService::KeyAxisRaw(const KeyAxis& a) const {
  float v = 0;
  // Opposite keys held together cancel out to 0, and holding both keys of one side still counts
  // once.
  if (GetKey(a.negative) || GetKey(a.altNegative)) v -= 1;
  if (GetKey(a.positive) || GetKey(a.altPositive)) v += 1;
  return v;
}

float InputService::StickAxis(bool horizontal) const {
  float best = 0;
  for (const Pad& p : pads_) {
    if (!p.connected) continue;
    float v = horizontal ? p.axes[static_cast<size_t>(GamepadAxis::LeftX)] : p.axes[static_cast<size_t>(GamepadAxis::LeftY)];
    // Small values are cut to 0 and the rest are not rescaled: 0.18 gives 0, while 0.2 stays 0.2.
    if (std::fabs(v) < kStickDeadZone) v = 0;
    // The stick pushed furthest wins, whichever pad it is on.
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  return best;
}

void InputService::UpdateAxes(float dt) {
  for (auto& [name, a] : axes_) {
    const float target = KeyAxisRaw(a);
    if (target != 0) {
      // Reversing snaps through zero first, so a quick left-right flick does not drift across.
      if (a.value != 0 && (a.value > 0) != (target > 0)) a.value = 0;
      // With a frame of 0.02 s a step is 0.06, so a held key reaches full swing in 17 frames.
      // After a reversal from 0.8, the first frame gives -0.06.
      a.value = MoveTowards(a.value, target, kSensitivity * dt);
    } else {
      a.value = MoveTowards(a.value, 0, kGravity * dt);
    }
  }
}

float InputService::GetAxis(const std::string& axis) const {
  const std::string n = Lower(axis);
  auto it = axes_.find(n);
  if (it != axes_.end()) {
    const float stick = StickAxis(n == "horizontal");
    // Keys and stick are not added; the larger one wins, so the result stays within -1 to 1.
    return std::fabs(stick) > std::fabs(it->second.value) ? stick : it->second.value;
  }
  // Mouse axes have no smoothed value, so they and unknown names are handled by the raw version.
  return GetAxisRaw(axis);
}

float InputService::GetAxisRaw(const std::string& axis) const {
  const std::string n = Lower(axis);
  auto it = axes_.find(n);
  if (it != axes_.end()) {
    const float keys = KeyAxisRaw(it->second);
    const float stick = StickAxis(n == "horizontal");
    return std::fabs(stick) > std::fabs(keys) ? stick : keys;
  }
  if (n == "mouse x") return mouseDelta_.x * kMouseAxisScale;
  if (n == "mouse y") return mouseDelta_.y * kMouseAxisScale;
  if (n == "mouse scrollwheel") return scroll_.y * kMouseAxisScale;
  Warn("Input.GetAxis: no axis named " + axis);
  return 0;
}

void InputService::ResetInputAxes() {
  // Held keys stay held, so an axis whose key is still down climbs again from zero on the next
  // frame.
  for (auto& [name, a] : axes_) a.value = 0;
  down_.reset();
  up_.reset();
}

void InputService::UpdateTilt(float dt) {
  switch (tiltMode_) {
    case TiltEmulation::None:
      // Reads zero until a sensor has reported, and skips the tilt formula below.
      acceleration_ = sensorSeen_ ? sensor_ : Vector3{};
      return;
    case TiltEmulation::Keys: {
      float target = 0;
      if (GetKey(KeyCode::LeftArrow)) target -= kKeyTilt;
      if (GetKey(KeyCode::RightArrow)) target += kKeyTilt;
      tiltX_ = MoveTowards(tiltX_, target, kKeyTiltRate * dt);
      break;
    }
    case TiltEmulation::Mouse: {
      const int w = Application::screenWidth();
      // With a window 1000 wide, the pointer at 750 gives 0.5, so 0.2 g. Clamping keeps a pointer
      // outside the window at full tilt.
      tiltX_ = w > 0 && mouseSeen_ ? std::clamp((mouse_.x / static_cast<float>(w)) * 2 - 1, -1.0f, 1.0f) * kMouseTilt : 0;
      break;
    }
  }
  // A phone held tilted by x towards its side: gravity keeps unit length.
  acceleration_ = {tiltX_, 0, -std::sqrt(std::max(0.0f, 1 - tiltX_ * tiltX_))};
}

InputService::Pad* InputService::PadAt(int64_t slot, bool create) {
  // Limits the slots to 16, so a wild id cannot make the list huge. Growing it may move the pads,
  // so pointers from earlier calls must not be kept.
  if (slot < 0 || slot > 15) return nullptr;
  const size_t s = static_cast<size_t>(slot);
  if (s >= pads_.size()) {
    if (!create) return nullptr;
    pads_.resize(s + 1);
  }
  return &pads_[s];
}

// For the getters: unlike the version above, a disconnected pad also gives null, and they then
// answer 0 or false.
const InputService::Pad* InputService::PadAt(int pad) const {
  if (pad < 0 || static_cast<size_t>(pad) >= pads_.size() || !pads_[pad].connected) return nullptr;
  return &pads_[static_cast<size_t>(pad)];
}

int InputService::gamepadCount() const {
  return static_cast<int>(std::count_if(pads_.begin(), pads_.end(), [](const Pad& p) { return p.connected; }));
}
bool InputService::gamepadConnected(int pad) const { return PadAt(pad) != nullptr; }
float InputService::GetGamepadAxis(GamepadAxis a, int pad) const {
  const Pad* p = PadAt(pad);
  return p && a < GamepadAxis::Count ? p->axes[static_cast<size_t>(a)] : 0;
}
bool InputService::GetGamepadButton(GamepadButton b, int pad) const {
  const Pad* p = PadAt(pad);
  return p && b < GamepadButton::Count && p->held[static_cast<size_t>(b)];
}
bool InputService::GetGamepadButtonDown(GamepadButton b, int pad) const {
  const Pad* p = PadAt(pad);
  return p && b < GamepadButton::Count && p->down[static_cast<size_t>(b)];
}
bool InputService::GetGamepadButtonUp(GamepadButton b, int pad) const {
  const Pad* p = PadAt(pad);
  return p && b < GamepadButton::Count && p->up[static_cast<size_t>(b)];
}

void InputService::StartRecording() {
  // Starting again discards a recording in progress.
  recording_ = InputRecording{};
  recordFrame_ = 0;
}

InputRecording InputService::StopRecording() {
  // Gives an empty recording when none was running.
  InputRecording r = recording_ ? std::move(*recording_) : InputRecording{};
  recording_.reset();
  return r;
}

void InputService::Play(InputRecording rec) {
  playback_ = std::move(rec);
  playbackNext_ = 0;
  playbackFrame_ = 0;
}

void InputService::Warn(const std::string& what) const {
  // Each distinct text is logged once per service, so a getter called every frame with a bad name
  // does not flood the log.
  if (warned_.insert(what).second) Log::warn("{}", what);
}

}  // namespace vq
