// Sound through OpenAL Soft: one AL source per voice, one AL buffer per clip (uploaded on first use,
// freed once no voice and no owner holds the clip any more).
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/audio/detail/AudioBackends.h"
#include "platform/services/Log.h"

namespace vq {

namespace {

// OpenAL talks to one current context per process; a second engine (tests) has its own device.
ALCcontext*& BoundContext() {
  // Remembers which context was made current last, so Bind can skip the switch when it is already
  // the right one.
  static ALCcontext* bound = nullptr;
  return bound;
}

// A voice id is an index into voices_. Freed slots stay in place and are reused, so the ids of
// live voices do not shift. Public methods that touch AL call Bind first; BufferFor and
// SweepBuffers rely on their caller having done so.
class OpenALBackend final : public AudioBackend {
 public:
  OpenALBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
    voices_.reserve(64);  // the voices a race has at once: an overlapping one-shot allocates nothing
    Bind();
    // Distance model is context state, so it is set after Bind. With distances 1 and 500, a
    // spatial voice has full gain up to 1, half at 250.5 and none from 500 on.
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
  }
  ~OpenALBackend() override {
    Bind();
    // Sources go before buffers, because AL refuses to delete a buffer still attached to a source.
    // The context is then unbound before it is destroyed, and BoundContext is cleared so another
    // backend binds its own again.
    for (Voice& v : voices_)
      if (v.alive) alDeleteSources(1, &v.source);
    for (auto& [id, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    BoundContext() = nullptr;
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  const char* name() const override { return "openal"; }

  int CreateVoice() override {
    Bind();
    ALuint src = 0;
    // Clears any earlier error, so the check below reports on alGenSources alone.
    alGetError();
    alGenSources(1, &src);
    if (alGetError() != AL_NO_ERROR) return -1;
    for (size_t i = 0; i < voices_.size(); ++i)
      if (!voices_[i].alive) {
        voices_[i] = Voice{true, src, nullptr};
        return static_cast<int>(i);
      }
    voices_.push_back(Voice{true, src, nullptr});
    return static_cast<int>(voices_.size() - 1);
  }
  void DestroyVoice(int v) override {
    Bind();
    if (Voice* x = At(v)) {
      alSourceStop(x->source);
      // Detaching the buffer and resetting the slot, which drops its hold on the clip, lets the
      // sweep below delete the buffer if this was the last user.
      alSourcei(x->source, AL_BUFFER, 0);
      alDeleteSources(1, &x->source);
      *x = Voice{};
    }
    SweepBuffers();
  }
  void SetClip(int v, const std::shared_ptr<AudioClip>& clip) override {
    Bind();
    Voice* x = At(v);
    if (!x) return;
    // AL does not allow the buffer of a playing or paused source to be changed, so it is stopped
    // first. The sweep waits until the old clip has been let go.
    alSourceStop(x->source);
    alSourcei(x->source, AL_BUFFER, clip ? static_cast<ALint>(BufferFor(clip)) : 0);
    x->clip = clip;
    SweepBuffers();
  }
  void SetParams(int v, const VoiceParams& p) override {
    Bind();
    Voice* x = At(v);
    if (!x) return;
    const ALuint s = x->source;
    alSourcef(s, AL_GAIN, p.gain);
    alSourcef(s, AL_PITCH, p.pitch);
    alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    if (p.spatial) {
      alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
      alSource3f(s, AL_POSITION, p.position.x, p.position.y, -p.position.z);
      // ParamsOf lets minDistance be 0; this keeps the reference distance above it.
      alSourcef(s, AL_REFERENCE_DISTANCE, std::max(0.01f, p.minDistance));
      alSourcef(s, AL_MAX_DISTANCE, p.maxDistance);
      alSourcef(s, AL_ROLLOFF_FACTOR, 1);
    } else {
      // A flat voice sits on the listener with no rolloff, so neither position nor distance
      // changes it. Both branches set these values because a voice can switch between the two.
      alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(s, AL_POSITION, 0, 0, 0);
      alSourcef(s, AL_ROLLOFF_FACTOR, 0);
    }
  }
  void Play(int v) override {
    Bind();
    if (Voice* x = At(v); x && x->clip) alSourcePlay(x->source);
  }
  void Stop(int v) override {
    Bind();
    if (Voice* x = At(v)) alSourceStop(x->source);
  }
  void Pause(int v) override {
    Bind();
    if (Voice* x = At(v); x && State(v) == VoiceState::Playing) alSourcePause(x->source);
  }
  void Resume(int v) override {
    Bind();
    // alSourcePlay continues a paused source but restarts a playing one, hence the state check.
    if (Voice* x = At(v); x && State(v) == VoiceState::Paused) alSourcePlay(x->source);
  }
  VoiceState State(int v) const override {
    Bind();
    const Voice* x = At(v);
    // A dead id reads as stopped, and so does a source that has not been started yet.
    if (!x) return VoiceState::Stopped;
    ALint st = AL_STOPPED;
    alGetSourcei(x->source, AL_SOURCE_STATE, &st);
    if (st == AL_PLAYING) return VoiceState::Playing;
    if (st == AL_PAUSED) return VoiceState::Paused;
    return VoiceState::Stopped;
  }
  float Offset(int v) const override {
    Bind();
    const Voice* x = At(v);
    if (!x) return 0;
    ALfloat sec = 0;
    alGetSourcef(x->source, AL_SEC_OFFSET, &sec);
    return sec;
  }
  VoiceParams ReadBack(int v) const override {
    Bind();
    VoiceParams p;
    const Voice* x = At(v);
    if (!x) return p;
    ALint loop = 0, rel = 0;
    ALfloat px = 0, py = 0, pz = 0;
    alGetSourcef(x->source, AL_GAIN, &p.gain);
    alGetSourcef(x->source, AL_PITCH, &p.pitch);
    alGetSourcei(x->source, AL_LOOPING, &loop);
    alGetSourcei(x->source, AL_SOURCE_RELATIVE, &rel);
    alGetSource3f(x->source, AL_POSITION, &px, &py, &pz);
    alGetSourcef(x->source, AL_REFERENCE_DISTANCE, &p.minDistance);
    alGetSourcef(x->source, AL_MAX_DISTANCE, &p.maxDistance);
    p.loop = loop == AL_TRUE;
    // Undoes the mapping in SetParams: a source that is not listener-relative is spatial, and z is
    // mirrored back. An unknown id gives the defaults.
    p.spatial = rel == AL_FALSE;
    p.position = {px, py, -pz};
    return p;
  }
  void SetListener(Vector3 pos, Vector3 fwd, Vector3 up, float gain) override {
    Bind();
    // Our world is left-handed, OpenAL's right-handed: mirror z on everything placed in it.
    alListener3f(AL_POSITION, pos.x, pos.y, -pos.z);
    // AL expects the forward vector followed by the up vector in one array of six.
    const ALfloat orient[6] = {fwd.x, fwd.y, -fwd.z, up.x, up.y, -up.z};
    alListenerfv(AL_ORIENTATION, orient);
    alListenerf(AL_GAIN, gain);
  }

 private:
  void Bind() const {
    if (BoundContext() != context_) {
      alcMakeContextCurrent(context_);
      BoundContext() = context_;
    }
  }
  struct Voice {
    bool alive = false;
    ALuint source = 0;
    // Keeps the clip alive while the voice holds it, even if the game has dropped it.
    std::shared_ptr<AudioClip> clip;
  };
  struct Buffer {
    ALuint buffer = 0;
    // Weak, so the cache does not keep a clip alive; its expiry tells SweepBuffers to delete the
    // buffer.
    std::weak_ptr<AudioClip> clip;
  };
  // Null for a negative id, one past the end or a freed slot, so callers need just this one check.
  Voice* At(int v) { return v >= 0 && static_cast<size_t>(v) < voices_.size() && voices_[v].alive ? &voices_[v] : nullptr; }
  const Voice* At(int v) const {
    return v >= 0 && static_cast<size_t>(v) < voices_.size() && voices_[v].alive ? &voices_[v] : nullptr;
  }

  ALuint BufferFor(const std::shared_ptr<AudioClip>& clip) {
    // Looked up by clip id and not by address, since a new clip may be allocated where an old one
    // was.
    auto it = buffers_.find(clip->id());
    if (it != buffers_.end()) return it->second.buffer;
    // For a clip with released samples, this makes them again.
    const std::vector<int16_t>& pcm = clip->pcm16();
    ALuint b = 0;
    alGetError();
    alGenBuffers(1, &b);
    // The size is in bytes: 3 stereo frames are 6 values, or 12 bytes. AL plays stereo buffers
    // without 3D placement, so a clip has to be mono to be heard from its position.
    alBufferData(b, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->frequency());
    if (alGetError() != AL_NO_ERROR) Log::warn("Audio: clip {} could not be loaded", clip->name());
    buffers_[clip->id()] = {b, clip};
    return b;
  }

  void SweepBuffers() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
      if (it->second.clip.expired()) {
        alDeleteBuffers(1, &it->second.buffer);
        // erase returns the next entry, so the iterator advances just in the other branch.
        it = buffers_.erase(it);
      } else {
        ++it;
      }
    }
  }

  ALCdevice* device_;
  ALCcontext* context_;
  std::vector<Voice> voices_;
  std::unordered_map<uint64_t, Buffer> buffers_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeOpenALBackend() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return nullptr;
  // Many sources at full volume (engine layers, wind, music, a crash) can add up past full scale: a soft
  // limiter on the output keeps that from turning into hard clipping.
  const ALCint attrs[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
  // The limiter attribute is passed only where the device has the extension; otherwise the context
  // gets its default attributes.
  const bool limiter = alcIsExtensionPresent(device, "ALC_SOFT_output_limiter") == ALC_TRUE;
  ALCcontext* context = alcCreateContext(device, limiter ? attrs : nullptr);
  // Closes what was opened so far, and the null result lets AudioService fall back to the silent
  // backend.
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  Log::info("Audio: OpenAL device {}", name ? name : "(default)");
  // The backend owns the device and the context from here on and closes both in its destructor.
  return std::make_unique<OpenALBackend>(device, context);
}

}  // namespace vq
