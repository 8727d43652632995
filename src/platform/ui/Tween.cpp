/*
 * Animates floats over time and passes each value to a callback. The Tween functions add entries
 * to one TweenRunner, which advances them in BeginFrame. Handles carry only an id and look the
 * entry up on each call, so they may outlive it. Ending a tween just sets its killed flag; the
 * entry is erased at the end of the next BeginFrame pass.
 */
#include "platform/ui/Tween.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <tweeny/tweeny.h>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace vq {
namespace {

// Maps linear progress 0..1 to eased progress, which BeginFrame scales to the from..to range.
// OutBack rises above 1 before settling, so applied values can pass the target.
tweeny::tween<float> Curve(Ease e) {
  auto t = tweeny::from(0.0f).to(1.0f).during(10000);
  switch (e) {
    case Ease::Linear: t.via(tweeny::easing::linear); break;
    case Ease::OutQuad: t.via(tweeny::easing::quadraticOut); break;
    case Ease::InQuad: t.via(tweeny::easing::quadraticIn); break;
    case Ease::InOutQuad: t.via(tweeny::easing::quadraticInOut); break;
    case Ease::OutBack: t.via(tweeny::easing::backOut); break;
    case Ease::OutCubic: t.via(tweeny::easing::cubicOut); break;
  }
  return t;
}

// Held through unique_ptr so its address stays put when a callback adds tweens and the list grows.
struct Running {
  uint32_t id;
  Ref<Object> owner;
  float from, to, duration, elapsed = 0, delay = 0;
  bool unscaled = false;
  Ease ease = Tween::DEFAULT_EASE;
  tweeny::tween<float> curve = Curve(Tween::DEFAULT_EASE);
  std::function<void(float)> apply;
  std::function<void()> onComplete;
  bool killed = false;
};

/// Advances every tween once a frame, before the components' Update.
class TweenRunner : public EngineService, public EngineModule {
 public:
  void BeginFrame() override {
    // Tweens started by a callback join the list and move from the next frame on.
    std::vector<uint32_t> ids;
    for (auto& t : tweens_) ids.push_back(t->id);
    for (uint32_t id : ids) {
      // Looked up by id each time, since an earlier callback in this pass may have killed it.
      Running* t = Find(id);
      if (!t || t->killed) continue;
      if (!t->owner) {
        t->killed = true;
        continue;
      }
      float dt = t->unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
      if (t->delay > 0) {
        t->delay -= dt;
        if (t->delay > 0) continue;
        // Time left over after the delay counts as motion: 0.25 s of delay and a 0.5 s frame leave
        // dt at 0.25.
        dt = -t->delay;
        t->delay = 0;
      }
      t->elapsed += dt;
      // A zero duration finishes on the first step, without a division.
      float p = t->duration > 0 ? std::min(1.0f, t->elapsed / t->duration) : 1.0f;
      float k = t->curve.seek(p, true);
      // Going from 10 to 30 with OutQuad, half the time gives k = 0.75 and the value 25.
      t->apply(t->from + (t->to - t->from) * k);
      if (p >= 1.0f) {
        // Flagged before the callback, so inside it the handle already reads as inactive.
        t->killed = true;
        if (t->onComplete) {
          auto f = t->onComplete;  // the callback may start tweens and move the list
          f();
        }
      }
    }
    // Erasing waits until the loop is over; killing from a callback would otherwise free an entry
    // still in use.
    std::erase_if(tweens_, [](const std::unique_ptr<Running>& t) { return t->killed; });
  }
  Running* Find(uint32_t id) {
    for (auto& t : tweens_)
      if (t->id == id) return t.get();
    return nullptr;
  }
  uint32_t Add(Object* owner, float from, float to, float duration, std::function<void(float)> apply) {
    auto r = std::make_unique<Running>();
    r->id = next_++;
    r->owner = owner;
    r->from = from;
    r->to = to;
    r->duration = std::max(0.0f, duration);
    r->apply = std::move(apply);
    tweens_.push_back(std::move(r));
    return next_ - 1;
  }
  std::vector<std::unique_ptr<Running>> tweens_;
  // Starts at 1, so the id 0 of a default handle matches no tween.
  uint32_t next_ = 1;
};

// Null when there is no current engine; Value then returns an empty handle and handle calls do
// nothing.
TweenRunner* Runner() {
  Engine* e = Engine::current();
  return e ? &e->service<TweenRunner>() : nullptr;
}

// Filters out killed entries that are still in the list awaiting removal.
Running* FindLive(uint32_t id) {
  TweenRunner* r = Runner();
  Running* t = r ? r->Find(id) : nullptr;
  return t && !t->killed ? t : nullptr;
}

}  // namespace

TweenHandle& TweenHandle::OnComplete(std::function<void()> f) {
  if (Running* t = FindLive(id_)) t->onComplete = std::move(f);
  return *this;
}
// Elapsed time is kept, so a change halfway through continues at the same progress on the new
// curve.
TweenHandle& TweenHandle::SetEase(Ease e) {
  if (Running* t = FindLive(id_)) {
    t->ease = e;
    t->curve = Curve(e);
  }
  return *this;
}
TweenHandle& TweenHandle::SetUnscaled(bool u) {
  if (Running* t = FindLive(id_)) t->unscaled = u;
  return *this;
}
// While a delay runs, nothing is applied; setting one on a moving tween holds it at its last
// value.
TweenHandle& TweenHandle::SetDelay(float s) {
  if (Running* t = FindLive(id_)) t->delay = std::max(0.0f, s);
  return *this;
}
void TweenHandle::Kill() {
  if (Running* t = FindLive(id_)) t->killed = true;
}
bool TweenHandle::IsActive() const { return FindLive(id_) != nullptr; }

TweenHandle Tween::Value(Object* owner, float from, float to, float duration, std::function<void(float)> apply) {
  TweenRunner* r = Runner();
  if (!r || !owner || !apply) return {};
  return TweenHandle(r->Add(owner, from, to, duration, std::move(apply)));
}

// The start position is read now, not when a delay ends. The tween runs 0 to 1 and the callback
// blends the vectors.
TweenHandle Tween::MoveAnchored(RectTransform* rt, Vector2 to, float duration) {
  if (!rt) return {};
  Vector2 from = rt->anchoredPosition();
  Ref<RectTransform> ref(rt);
  return Value(rt, 0, 1, duration, [ref, from, to](float k) {
    if (ref) ref->setAnchoredPosition(from + (to - from) * k);
  });
}

TweenHandle Tween::MoveLocalX(Transform* t, float x, float duration) {
  if (!t) return {};
  Ref<Transform> ref(t);
  float from = t->localPosition().x;
  // Uses ref unchecked because it is also the owner, which BeginFrame tests before calling apply.
  // The other two coordinates are read afresh, so X and Y tweens can run together.
  return Value(t, from, x, duration, [ref](float v) {
    Vector3 p = ref->localPosition();
    ref->setLocalPosition({v, p.y, p.z});
  });
}

TweenHandle Tween::MoveLocalY(Transform* t, float y, float duration) {
  if (!t) return {};
  Ref<Transform> ref(t);
  float from = t->localPosition().y;
  return Value(t, from, y, duration, [ref](float v) {
    Vector3 p = ref->localPosition();
    ref->setLocalPosition({p.x, v, p.z});
  });
}

TweenHandle Tween::ScaleTo(Transform* t, Vector3 to, float duration) {
  if (!t) return {};
  Ref<Transform> ref(t);
  Vector3 from = t->localScale();
  return Value(t, 0, 1, duration, [ref, from, to](float k) { ref->setLocalScale(from + (to - from) * k); });
}

TweenHandle Tween::ScalePulse(Transform* t, float peak, float duration) {
  if (!t) return {};
  Ref<Transform> ref(t);
  Vector3 base = t->localScale();
  // Up and back down: a triangle over the whole duration, eased each way.
  TweenHandle h = Value(t, 0, 1, duration, [ref, base, peak](float k) {
    // At k = 0.25, u is 0.5 and eased 0.75, so a peak of 1.2 scales the base by 1.15. At k = 1 it
    // is back at the base.
    float u = k < 0.5f ? k * 2 : (1 - k) * 2;
    float eased = 1 - (1 - u) * (1 - u);
    ref->setLocalScale(base * (1 + (peak - 1) * eased));
  });
  // Replaces the default ease-out, which would reach the peak before half the duration.
  h.SetEase(Ease::Linear);
  return h;
}

// Matches the exact object given as owner: for MoveLocalX that is the Transform, not its game
// object. Values stay where they are and onComplete is not called.
void Tween::Kill(Object* owner) {
  TweenRunner* r = Runner();
  if (!r || !owner) return;
  for (auto& t : r->tweens_)
    if (t->owner.get() == owner) t->killed = true;
}

// Leaves out entries that are killed or whose owner is gone but which BeginFrame has not yet
// removed.
int Tween::ActiveCount() {
  TweenRunner* r = Runner();
  if (!r) return 0;
  return static_cast<int>(std::count_if(r->tweens_.begin(), r->tweens_.end(),
                                        [](const std::unique_ptr<Running>& t) { return !t->killed && t->owner; }));
}

}  // namespace vq
