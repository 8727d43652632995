/*
 * Drives the device voices for the audio sources and the listener. A source is adopted on its
 * first Play or PlayOneShot, keeps one voice for its clip and gets a further voice for each
 * one-shot, until Release gives them back. BeginFrame advances the device clock, and Render places
 * the listener, frees finished one-shots, pushes settings and completes pauses that were fading.
 * Two kinds of pause are kept apart: a source's own, in paused_, and the global one, whose held
 * voices are listed in globallyPaused_ so that lifting it resumes just those.
 */
#include "platform/audio/AudioService.h"

#include <algorithm>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/detail/AudioBackends.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace vq {

namespace {

AudioService::Choice& DefaultChoice() {
  static AudioService::Choice c = AudioService::Choice::Auto;
  return c;
}

bool Contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

}  // namespace

void AudioService::SetDefaultChoice(Choice c) { DefaultChoice() = c; }

AudioService* AudioService::current() {
  Engine* e = Engine::current();
  return e ? &e->service<AudioService>() : nullptr;
}

AudioService::AudioService() {
  sources_.reserve(256);  // a race's sources, so one first heard mid-race does not grow the list
  const Choice c = DefaultChoice();
  // An explicit OpenAL choice tries the device even in a headless run; Auto does not.
  if (c == Choice::OpenAL || (c == Choice::Auto && !Application::isHeadless())) backend_ = MakeOpenALBackend();
  if (!backend_) {
    if (c != Choice::Silent && !Application::isHeadless()) {
      // Static, so the warning appears once per process however many services are made.
      static bool told = false;
      if (!told) Log::warn("Audio: no sound device could be opened; playing silent");
      told = true;
    }
    backend_ = MakeSilentBackend();
  }
  Log::debug("Audio: {} output", backend_->name());
}

AudioService::~AudioService() {
  // Sources and listeners can outlive the service. Clearing their pointers keeps their destructors
  // from calling into it, and the voices themselves go with the backend.
  for (AudioListener* l : listeners_) l->service_ = nullptr;
  for (AudioSource* s : sources_) {
    s->service_ = nullptr;
    s->voice_ = -1;
    s->oneShots_.clear();
  }
}

const char* AudioService::backendName() const { return backend_->name(); }
bool AudioService::silent() const { return std::string(backend_->name()) == "silent"; }

float AudioService::FadeShare(const AudioSource& s, float from, bool falling) const {
  // Written as a negation so that zero, a negative value and NaN all mean no fade: full volume at
  // once when rising, silence at once when falling. Otherwise, with fadeIn 0.02 and 0.005 seconds
  // gone, the share is 0.25 rising and 0.75 falling.
  if (!(s.fadeIn > 0)) return falling ? 0.0f : 1.0f;
  const float t = std::clamp((vq::Time::realtimeSinceStartup() - from) / s.fadeIn, 0.0f, 1.0f);
  return falling ? 1 - t : t;
}

VoiceParams AudioService::ParamsOf(const AudioSource& s, float scale, float fadeFrom) const {
  VoiceParams p;
  // The clamp comes before the fade, so volume 0.5 with scale 3 rises to 1 and not beyond.
  p.gain = s.mute ? 0 : std::clamp(s.volume * scale, 0.0f, 1.0f) * FadeShare(s, fadeFrom, false);
  p.pitch = std::clamp(s.pitch, 0.01f, 10.0f);
  p.loop = s.loop;
  p.spatial = s.spatialBlend > 0.5f;
  if (p.spatial && s.gameObject()) p.position = s.transform()->position();
  p.minDistance = std::max(0.0f, s.minDistance);
  // Keeps the range from turning inside out when a source sets maxDistance below minDistance.
  p.maxDistance = std::max(p.minDistance, s.maxDistance);
  return p;
}

void AudioService::Sync(AudioSource& s) {
  if (s.voice_ >= 0) {
    VoiceParams p = ParamsOf(s, 1, s.fadeFrom_);
    // ParamsOf works out a rising fade; a source on its way into a pause needs the falling one
    // instead.
    if (s.pausing_) p.gain = s.mute ? 0 : std::clamp(s.volume, 0.0f, 1.0f) * FadeShare(s, s.fadeFrom_, true);
    backend_->SetParams(s.voice_, p);
  }
  for (auto& o : s.oneShots_) {
    VoiceParams p = ParamsOf(s, o.volumeScale, o.fadeFrom);
    // A one-shot would not end, and its voice would not be collected, if it took over the source's
    // loop flag.
    p.loop = false;
    backend_->SetParams(o.voice, p);
  }
}

void AudioService::FinishPause(AudioSource& s) {
  if (!s.pausing_ || FadeShare(s, s.fadeFrom_, true) > 0) return;
  s.pausing_ = false;
  if (s.voice_ >= 0) backend_->Pause(s.voice_);
}

void AudioService::Adopt(AudioSource& s) {
  if (s.service_ == this) return;
  // A source belongs to one service at a time, and its voice ids mean nothing to another backend,
  // so the old service frees them first.
  if (s.service_) s.service_->Release(s);
  s.service_ = this;
  sources_.push_back(&s);
  s.oneShots_.reserve(4);
}

void AudioService::Play(AudioSource& s) {
  Adopt(s);
  // The voice is kept between plays, so a restart reuses it.
  if (s.voice_ < 0) s.voice_ = backend_->CreateVoice();
  if (s.voice_ < 0) {
    Log::warn("Audio: out of voices, {} not played", s.clip ? s.clip->name() : "nothing");
    return;
  }
  s.paused_ = false;
  s.pausing_ = false;
  s.fadeFrom_ = vq::Time::realtimeSinceStartup();
  // SetClip stops the voice, so an earlier global hold no longer applies; a new one is entered
  // below if needed.
  std::erase(globallyPaused_, s.voice_);
  backend_->SetClip(s.voice_, s.clip);
  if (!s.clip) return;
  // Set before starting, so the voice begins at the bottom of its fade and not at the gain left
  // from its last use.
  backend_->SetParams(s.voice_, ParamsOf(s, 1, s.fadeFrom_));
  backend_->Play(s.voice_);
  // Started and then held, so that lifting the global pause finds a paused voice to resume.
  if (appliedPause_) {
    backend_->Pause(s.voice_);
    globallyPaused_.push_back(s.voice_);
  }
}

void AudioService::Stop(AudioSource& s) {
  s.paused_ = false;
  s.pausing_ = false;
  if (s.voice_ < 0) return;
  std::erase(globallyPaused_, s.voice_);
  // The voice stays with the source for the next Play, and one-shots run on.
  backend_->Stop(s.voice_);
}

void AudioService::Pause(AudioSource& s) {
  if (s.voice_ < 0) return;
  const VoiceState st = backend_->State(s.voice_);
  // A voice held by the global pause counts as playing. Taking it off the list turns the hold into
  // the source's own pause, so it stays paused when the global one is lifted.
  const bool heldByUs = Contains(globallyPaused_, s.voice_);
  if (st == VoiceState::Playing || heldByUs) {
    std::erase(globallyPaused_, s.voice_);
    s.paused_ = true;
    // There is nothing to fade when the voice is already held or no fade is set, so the device
    // pauses at once.
    if (heldByUs || appliedPause_ || !(s.fadeIn > 0)) {
      backend_->Pause(s.voice_);
      return;
    }
    // Falls silent over its fade first; the device pauses it when the fall is over.
    s.pausing_ = true;
    s.fadeFrom_ = vq::Time::realtimeSinceStartup();
  }
}

void AudioService::UnPause(AudioSource& s) {
  if (s.voice_ < 0 || !s.paused_) return;
  s.paused_ = false;
  const float now = vq::Time::realtimeSinceStartup();
  if (s.pausing_) {
    // Still falling: rise again from where the fall has got to.
    s.pausing_ = false;
    // Backdates the rise to match the present level: with fadeIn 0.02 and the fall at 0.75, the
    // start lies 0.015 seconds back, and the rising share is 0.75 as well.
    s.fadeFrom_ = now - FadeShare(s, s.fadeFrom_, true) * s.fadeIn;
    return;
  }
  s.fadeFrom_ = now;
  if (appliedPause_) {
    globallyPaused_.push_back(s.voice_);  // resumes with everything else
    return;
  }
  backend_->SetParams(s.voice_, ParamsOf(s, 1, s.fadeFrom_));
  backend_->Resume(s.voice_);
}

void AudioService::PlayOneShot(AudioSource& s, const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!clip) return;
  Adopt(s);
  // Frees finished voices first, so the device can hand them out again for this sound.
  CollectOneShots(s);
  const int v = backend_->CreateVoice();
  if (v < 0) {
    Log::warn("Audio: out of voices, {} not played", clip->name());
    return;
  }
  backend_->SetClip(v, clip);
  const float now = vq::Time::realtimeSinceStartup();
  VoiceParams p = ParamsOf(s, volumeScale, now);
  p.loop = false;
  backend_->SetParams(v, p);
  backend_->Play(v);
  s.oneShots_.push_back({v, volumeScale, now});
  if (appliedPause_) {
    backend_->Pause(v);
    globallyPaused_.push_back(v);
  }
}

bool AudioService::IsPlaying(const AudioSource& s) const {
  if (s.voice_ < 0 || s.paused_) return false;
  const VoiceState st = backend_->State(s.voice_);
  // A clip held by the global pause still counts as playing, so code waiting for its end does not
  // take a lost focus for the finish.
  return st == VoiceState::Playing || (st == VoiceState::Paused && Contains(globallyPaused_, s.voice_));
}

float AudioService::Time(const AudioSource& s) const { return s.voice_ < 0 ? 0 : backend_->Offset(s.voice_); }

void AudioService::Release(AudioSource& s) {
  if (s.service_ != this) return;
  if (s.voice_ >= 0) {
    // The backend may give a freed id to another source, so a stale entry here could resume a
    // voice that is not ours.
    std::erase(globallyPaused_, s.voice_);
    backend_->DestroyVoice(s.voice_);
    s.voice_ = -1;
  }
  for (auto& o : s.oneShots_) {
    std::erase(globallyPaused_, o.voice);
    backend_->DestroyVoice(o.voice);
  }
  s.oneShots_.clear();
  s.paused_ = false;
  s.pausing_ = false;
  s.service_ = nullptr;
  std::erase(sources_, &s);
}

void AudioService::CollectOneShots(AudioSource& s) {
  std::erase_if(s.oneShots_, [&](const AudioSource::OneShotVoice& o) {
    // Voices held by the global pause report Paused, not Stopped, and so survive this.
    if (backend_->State(o.voice) != VoiceState::Stopped) return false;
    backend_->DestroyVoice(o.voice);
    return true;
  });
}

void AudioService::SetPause(bool paused) {
  userPause_ = paused;
  ApplyGlobalPause();
}

void AudioService::SetFocus(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  Log::info("Audio: {}", focused ? "window focused, sound resumes" : "window lost focus, sound paused");
  ApplyGlobalPause();
}

void AudioService::ApplyGlobalPause() {
  // Either reason is enough to hold the sound. If the window regains focus while the pause switch
  // is on, the result stays true and nothing is resumed.
  const bool want = userPause_ || !focused_;
  if (want == appliedPause_) return;
  appliedPause_ = want;
  if (want) {
    for (AudioSource* s : sources_) {
      // A source caught fading into its own pause is paused now and kept off the list, so it does
      // not resume with the others.
      if (s->pausing_) {
        s->pausing_ = false;
        backend_->Pause(s->voice_);
      }
      if (s->voice_ >= 0 && backend_->State(s->voice_) == VoiceState::Playing) {
        backend_->Pause(s->voice_);
        globallyPaused_.push_back(s->voice_);
      }
      for (auto& o : s->oneShots_)
        if (backend_->State(o.voice) == VoiceState::Playing) {
          backend_->Pause(o.voice);
          globallyPaused_.push_back(o.voice);
        }
    }
  } else {
    // Everything held rises again from silence.
    const float now = vq::Time::realtimeSinceStartup();
    for (AudioSource* s : sources_) {
      if (Contains(globallyPaused_, s->voice_)) s->fadeFrom_ = now;
      for (auto& o : s->oneShots_)
        if (Contains(globallyPaused_, o.voice)) o.fadeFrom = now;
      // Pushes the restarted fade before the voices resume; otherwise they would sound briefly at
      // their old gain.
      Sync(*s);
    }
    for (int v : globallyPaused_)
      if (backend_->State(v) == VoiceState::Paused) backend_->Resume(v);
    globallyPaused_.clear();
  }
}

void AudioService::SetMasterVolume(float v) { master_ = std::clamp(v, 0.0f, 1.0f); }

void AudioService::AddListener(AudioListener* l) {
  if (l->service_ && l->service_ != this) l->service_->RemoveListener(l);
  // Removing and appending makes a re-enabled listener the newest without listing it twice. When
  // the newest leaves, the one before it takes over.
  std::erase(listeners_, l);
  listeners_.push_back(l);
  l->service_ = this;
}

void AudioService::RemoveListener(AudioListener* l) {
  std::erase(listeners_, l);
  if (l->service_ == this) l->service_ = nullptr;
}

void AudioService::BeginFrame() {
  // The silent device keeps time with the real clock, as a sound card would.
  backend_->Advance(vq::Time::unscaledDeltaTime());
}

void AudioService::Render() {
  Vector3 pos{}, fwd{0, 0, 1}, up{0, 1, 0};
  if (!listeners_.empty() && listeners_.back()->gameObject()) {
    Transform* t = listeners_.back()->transform();
    pos = t->position();
    fwd = t->forward();
    up = t->up();
  }
  // Master volume acts through the listener gain: 0.5 gives 0.35 after headroom. With no listener,
  // the ears sit at the origin facing +z.
  backend_->SetListener(pos, fwd, up, master_ * kHeadroom);
  for (AudioSource* s : sources_) {
    CollectOneShots(*s);
    // Runs before FinishPause, so the end of a fade reaches the device before the voice is paused.
    Sync(*s);
    FinishPause(*s);
  }
}

int AudioService::voiceCount() const {
  int n = 0;
  for (const AudioSource* s : sources_) n += (s->voice_ >= 0 ? 1 : 0) + static_cast<int>(s->oneShots_.size());
  return n;
}

}  // namespace vq
