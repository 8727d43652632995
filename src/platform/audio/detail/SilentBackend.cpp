// The sound device of headless runs and machines without a sound card: nothing is heard, but voices
// keep time so a one-shot still ends and a loop still runs, exactly as game logic expects.
#include <cmath>
#include <vector>

#include "platform/audio/detail/AudioBackends.h"

namespace vq {

namespace {

// A voice handle is an index into voices_, and a slot stays in place for the backend's whole life,
// so handles held by callers stay valid while others come and go. Advance is what moves time:
// without it a playing voice stays at its offset.
class SilentBackend final : public AudioBackend {
 public:
  // Room for the voices a race has at once, so an overlapping one-shot mid-race allocates nothing.
  SilentBackend() { voices_.reserve(64); }
  const char* name() const override { return "silent"; }

  // Reuses the lowest free slot before growing: with voices 0, 1 and 2 made and 1 destroyed, the
  // next call returns 1.
  int CreateVoice() override {
    for (size_t i = 0; i < voices_.size(); ++i)
      if (!voices_[i].alive) {
        // Starts from defaults, so nothing of the slot's previous voice carries over.
        voices_[i] = Voice{};
        voices_[i].alive = true;
        return static_cast<int>(i);
      }
    voices_.push_back(Voice{});
    voices_.back().alive = true;
    return static_cast<int>(voices_.size() - 1);
  }
  void DestroyVoice(int v) override {
    // Resetting clears alive and lets go of the clip. The slot is not erased, as that would shift
    // the later handles.
    if (Voice* x = At(v)) *x = Voice{};
  }
  // A new clip stops the voice and rewinds it but keeps its params.
  void SetClip(int v, const std::shared_ptr<AudioClip>& clip) override {
    if (Voice* x = At(v)) {
      x->clip = clip;
      x->state = VoiceState::Stopped;
      x->offset = 0;
    }
  }
  void SetParams(int v, const VoiceParams& p) override {
    if (Voice* x = At(v)) x->params = p;
  }
  // Restarts from the beginning even when already playing or paused. With no clip, or one without
  // samples, the voice keeps its state.
  void Play(int v) override {
    if (Voice* x = At(v); x && x->clip && x->clip->samples() > 0) {
      x->state = VoiceState::Playing;
      x->offset = 0;
    }
  }
  void Stop(int v) override {
    if (Voice* x = At(v)) {
      x->state = VoiceState::Stopped;
      x->offset = 0;
    }
  }
  void Pause(int v) override {
    // The offset is kept, so Resume goes on from the same place.
    if (Voice* x = At(v); x && x->state == VoiceState::Playing) x->state = VoiceState::Paused;
  }
  void Resume(int v) override {
    if (Voice* x = At(v); x && x->state == VoiceState::Paused) x->state = VoiceState::Playing;
  }
  VoiceState State(int v) const override {
    const Voice* x = At(v);
    return x ? x->state : VoiceState::Stopped;
  }
  float Offset(int v) const override {
    const Voice* x = At(v);
    return x ? static_cast<float>(x->offset) : 0;
  }
  VoiceParams ReadBack(int v) const override {
    const Voice* x = At(v);
    return x ? x->params : VoiceParams{};
  }
  void SetListener(Vector3, Vector3, Vector3, float) override {}
  void Advance(float dt) override {
    for (Voice& x : voices_) {
      if (!x.alive || x.state != VoiceState::Playing || !x.clip) continue;
      const double len = x.clip->length();
      // Pitch scales the speed: 0.5 seconds at pitch 2 move the offset by 1.0.
      x.offset += static_cast<double>(dt) * x.params.pitch;
      if (x.offset < len) continue;
      if (x.params.loop && len > 0) {
        // Keeps the overshoot, even over several rounds: offset 5 in a clip of length 2 becomes 1.
        x.offset = std::fmod(x.offset, len);
      } else {
        // A looping clip of zero length ends here too, as fmod by zero gives no number.
        x.state = VoiceState::Stopped;
        x.offset = 0;
      }
    }
  }

 private:
  struct Voice {
    bool alive = false;
    std::shared_ptr<AudioClip> clip;
    VoiceParams params;
    VoiceState state = VoiceState::Stopped;
    double offset = 0;
  };
  // Null for a negative, out-of-range or destroyed handle, which turns the setters into no-ops and
  // makes the getters return defaults.
  Voice* At(int v) {
    return v >= 0 && static_cast<size_t>(v) < voices_.size() && voices_[v].alive ? &voices_[v] : nullptr;
  }
  const Voice* At(int v) const {
    return v >= 0 && static_cast<size_t>(v) < voices_.size() && voices_[v].alive ? &voices_[v] : nullptr;
  }
  std::vector<Voice> voices_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSilentBackend() { return std::make_unique<SilentBackend>(); }

}  // namespace vq
