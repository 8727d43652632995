/*
 * Drives AudioSource components through an engine's AudioService and reads the result back from
 * the device behind it. Tests on the OpenAL device sleep in real time, and two of them measure the
 * wave file it wrote, which is complete only after the engine is reset. Tests on the silent device
 * step frames of a chosen length, so their timings are exact. The wave path is a namespace-scope
 * constant, so the routing is in place before the first test opens a device. Each test picks its
 * device first, since the sources are then checked through that service.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/services/Log.h"
#include "support/TestSupport.h"
#include "support/WaveCapture.h"

namespace vq {
namespace {

// OpenAL reads its configuration once per process, before the first device opens: point it at a wave
// file so the real code path runs, and is heard, on machines without a sound card.
const std::string kWave = test::RouteOpenALToWaveFile();
std::string WavePath() { return kWave; }

// Builds a mono sine with a peak of 0.8. The sample count is seconds times rate, cut to a whole
// number: 0.5 s at 22050 Hz gives 11025 samples.
std::shared_ptr<AudioClip> Tone(const std::string& name, float hz, float seconds, int rate = 22050) {
  std::vector<float> s(static_cast<size_t>(seconds * static_cast<float>(rate)));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.8f * std::sin(6.2831853f * hz * static_cast<float>(i) / static_cast<float>(rate));
  return AudioClip::Create(name, rate, 1, std::move(s));
}

class AudioTest : public test::EngineTest {
 protected:
  // The choice is set before the engine is asked for its service, so that the service can follow
  // it.
  void Use(AudioService::Choice c) {
    AudioService::SetDefaultChoice(c);
    audio = &engine->service<AudioService>();
  }
  // The default choice is static and outlives the engine, so it goes back to Auto or the next test
  // would inherit this one's device.
  void TearDown() override {
    AudioService::SetDefaultChoice(AudioService::Choice::Auto);
    EngineTest::TearDown();
  }
  // Gives a source that stays quiet until the test calls Play. A null clip is allowed, for tests
  // that play one-shots alone.
  AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, bool loop) {
    GameObject* go = GameObject::Create("Speaker");
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = std::move(clip);
    s->loop = loop;
    s->fadeIn = 0;  // these tests read the volume as it reaches the device
    return s;
  }
  void NeedOpenAL() {
    Use(AudioService::Choice::OpenAL);
    if (audio->silent()) GTEST_SKIP() << "OpenAL could not open its wave-file output here";
  }
  AudioService* audio = nullptr;
};

TEST_F(AudioTest, PitchVolumeAndLoopReachTheOpenALSource) {
  NeedOpenAL();
  EXPECT_STREQ(audio->backendName(), "openal");
  AudioSource* s = MakeSource(Tone("tone", 440, 1), true);
  s->volume = 0.4f;
  s->pitch = 1.7f;
  s->Play();
  // The values come from the device's voice and not from the component, so this shows what Play
  // really handed over.
  VoiceParams p = audio->backend().ReadBack(s->voice());
  EXPECT_FLOAT_EQ(p.gain, 0.4f);
  EXPECT_FLOAT_EQ(p.pitch, 1.7f);
  EXPECT_TRUE(p.loop);
  EXPECT_FALSE(p.spatial);
  EXPECT_TRUE(s->isPlaying());

  // Volume is kept to 0 to 1 and pitch to 0.01 to 10: volume 3 arrives as gain 1, pitch 0 as 0.01
  // and pitch 12 as 10. Mute sends gain 0 whatever the volume, while the pitch still goes through.
  struct Case {
    float volume, pitch;
    bool mute;
    float gain, rate;
  };
  // Changed fields arrive with the next frame, kept to what the device can do.
  const Case cases[] = {{0.9f, 2.5f, false, 0.9f, 2.5f}, {3.0f, 0.0f, false, 1.0f, 0.01f},
                        {0.7f, 12.0f, true, 0.0f, 10.0f}, {-1.0f, 1.0f, false, 0.0f, 1.0f}};
  for (const Case& c : cases) {
    s->volume = c.volume;
    s->pitch = c.pitch;
    s->mute = c.mute;
    Frames(1);
    p = audio->backend().ReadBack(s->voice());
    EXPECT_FLOAT_EQ(p.gain, c.gain) << "volume " << c.volume;
    EXPECT_FLOAT_EQ(p.pitch, c.rate) << "pitch " << c.pitch;
  }

  // The first read found the voice not spatial. Once the blend is 1, the next frame must send both
  // the spatial flag and the object's position.
  s->spatialBlend = 1;
  s->transform()->setPosition({3, 1, 7});
  Frames(1);
  p = audio->backend().ReadBack(s->voice());
  EXPECT_TRUE(p.spatial);
  EXPECT_EQ(p.position, Vector3(3, 1, 7));
}

TEST_F(AudioTest, ClipsRiseFromSilenceAndFallSilentBeforeTheyPause) {
  Use(AudioService::Choice::Silent);
  AudioSource* s = MakeSource(Tone("tone", 300, 2), true);
  s->fadeIn = 0.1f;
  s->volume = 0.8f;
  // The voice is looked up at each call, so the lambda stays right if Play gives the source
  // another one.
  auto gain = [&] { return audio->backend().ReadBack(s->voice()).gain; };
  s->Play();
  EXPECT_FLOAT_EQ(gain(), 0) << "a clip starts silent";
  // Three frames of 0.02 s are 0.06 s of a 0.1 s fade, so the gain is 0.6 of the volume, 0.48.
  // Three more frames pass the end of the fade, and the gain stops at 0.8.
  Frames(3, 0.02f);
  EXPECT_NEAR(gain(), 0.8f * 0.6f, 1e-4) << "and rises over its fade";
  Frames(3, 0.02f);
  EXPECT_FLOAT_EQ(gain(), 0.8f);

  s->Pause();
  EXPECT_FALSE(s->isPlaying()) << "paused at once for the game";
  EXPECT_EQ(audio->backend().State(s->voice()), VoiceState::Playing) << "while the device lets it fall";
  // The fall takes as long as the rise: after 0.04 s, 0.6 of the volume is left. The next four
  // frames bring it to 0.12 s, past the end, and only then does the device pause.
  Frames(2, 0.02f);
  EXPECT_NEAR(gain(), 0.8f * 0.6f, 1e-4);
  Frames(4, 0.02f);
  EXPECT_EQ(audio->backend().State(s->voice()), VoiceState::Paused);

  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  // One frame is a fifth of the fade, so the gain is 0.16.
  Frames(1, 0.02f);
  EXPECT_NEAR(gain(), 0.8f * 0.2f, 1e-4) << "a resumed clip rises again from silence";

  // Paused halfway down, then resumed: it rises from where the fall had got to.
  Frames(5, 0.02f);
  // The five frames before this brought the gain back to full. Two falling frames leave 0.6 and
  // one rising frame adds 0.2, which gives 0.8 of the volume, or 0.64. A rise restarted from
  // silence would give 0.16 here.
  s->Pause();
  Frames(2, 0.02f);
  s->UnPause();
  Frames(1, 0.02f);
  EXPECT_NEAR(gain(), 0.8f * 0.8f, 1e-4);
  EXPECT_EQ(audio->backend().State(s->voice()), VoiceState::Playing);

  // Without a fade a clip starts and pauses at once.
  s->fadeIn = 0;
  s->Play();
  EXPECT_FLOAT_EQ(gain(), 0.8f);
  s->Pause();
  EXPECT_EQ(audio->backend().State(s->voice()), VoiceState::Paused);
}

// OpenAL has one current context per process, so each service has to reach its own context before
// it reads or changes a voice. The two gains differ, so a call that landed on the wrong device
// would show up.
TEST_F(AudioTest, TwoEnginesEachKeepTheirOwnDevice) {
  NeedOpenAL();
  AudioSource* mine = MakeSource(Tone("mine", 440, 1), true);
  mine->volume = 0.3f;
  mine->Play();
  // The newest engine becomes the current one, so the objects created from here on belong to it.
  auto other = std::make_unique<Engine>();
  AudioService& otherAudio = other->service<AudioService>();
  ASSERT_FALSE(otherAudio.silent());
  auto* theirs = GameObject::Create("Other")->AddComponent<AudioSource>();
  theirs->clip = Tone("theirs", 220, 1);
  theirs->volume = 0.6f;
  theirs->fadeIn = 0;
  theirs->Play();
  EXPECT_FLOAT_EQ(audio->backend().ReadBack(mine->voice()).gain, 0.3f);
  EXPECT_FLOAT_EQ(otherAudio.backend().ReadBack(theirs->voice()).gain, 0.6f);
  mine->volume = 0.2f;
  // Sync sends the new volume straight away, without running a frame. It comes after the other
  // engine's device was last used, which is when a wrong context would do harm.
  audio->Sync(*mine);
  EXPECT_FLOAT_EQ(otherAudio.backend().ReadBack(theirs->voice()).gain, 0.6f);
  EXPECT_FLOAT_EQ(audio->backend().ReadBack(mine->voice()).gain, 0.2f);
  other.reset();
  EXPECT_TRUE(mine->isPlaying());
}

TEST_F(AudioTest, PauseHoldsThePlaceAndUnPauseGoesOn) {
  NeedOpenAL();
  AudioSource* s = MakeSource(Tone("tone", 300, 2), true);
  s->Play();
  // The OpenAL device plays in real time whatever the frames do, so the test sleeps to let the
  // position move on.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(audio->backend().State(s->voice()), VoiceState::Paused);
  // The place is read after the pause, so it must be exactly the same after another 60 ms and a
  // frame.
  const float held = s->time();
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  Frames(1);
  EXPECT_FLOAT_EQ(s->time(), held);
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(audio->backend().State(s->voice()), VoiceState::Playing);
  // Stop gives up the place that Pause would hold, so the UnPause after it has nothing to resume.
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  s->UnPause();
  EXPECT_FALSE(s->isPlaying()) << "a stopped source does not resume";
}

TEST_F(AudioTest, OneShotsOverlapEachOtherAndTheClip) {
  NeedOpenAL();
  AudioSource* s = MakeSource(Tone("music", 220, 2), true);
  auto click = Tone("click", 1000, 0.5f);
  s->Play();
  s->PlayOneShot(click, 1);
  s->PlayOneShot(click, 0.5f);
  EXPECT_EQ(s->oneShotCount(), 2);
  // The looping clip and the two one-shots each hold a voice of their own, even though both
  // one-shots share one AudioClip.
  EXPECT_EQ(audio->voiceCount(), 3);
  EXPECT_TRUE(s->isPlaying()) << "one-shots leave the clip playing";
  Frames(1);
  EXPECT_EQ(s->oneShotCount(), 2) << "both still sounding together";
  // A volume change while everything sounds must update the voices in place and neither restart
  // nor drop one.
  s->volume = 0.8f;
  Frames(1);
  EXPECT_EQ(audio->voiceCount(), 3);
}

TEST_F(AudioTest, WaveCaptureHoldsTheToneAtTheSourcesPitch) {
  NeedOpenAL();
  AudioSource* s = MakeSource(Tone("a440", 440, 1), true);
  s->volume = 0.5f;
  s->pitch = 2;
  s->Play();
  // About half a second of real time passes, with a frame after each sleep to keep the service
  // running. The 1 s tone loops and holds 440 whole cycles, so the loop point makes no jump.
  for (int i = 0; i < 25; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Frames(1);
  }
  engine.reset();  // closes the device, which completes the file

  const test::WaveCapture cap = test::ReadWave(WavePath());
  const std::vector<float>& mono = cap.firstChannel;
  const uint32_t rate = static_cast<uint32_t>(cap.rate);
  // A rate of 0 would mean no usable file, and the rate is a divisor further down.
  ASSERT_GT(rate, 0u) << WavePath();
  // Silence at both ends, taken as samples under 0.01, is trimmed so that it does not count as
  // playing time.
  size_t first = 0, last = mono.size();
  while (first < last && std::fabs(mono[first]) < 0.01f) ++first;
  while (last > first && std::fabs(mono[last - 1]) < 0.01f) --last;
  ASSERT_GT(last - first, rate / 10) << "at least a tenth of a second was heard";
  // Zero crossings over the middle of what was heard give the frequency that played.
  const size_t a = first + (last - first) / 4, b = last - (last - first) / 4;
  int crossings = 0;
  double energy = 0;
  for (size_t i = a + 1; i < b; ++i) {
    // A crossing is a change of sign between neighbours. Zero counts as positive, so a sample of
    // exactly 0 is not counted twice.
    crossings += (mono[i - 1] < 0) != (mono[i] < 0);
    energy += static_cast<double>(mono[i]) * mono[i];
  }
  const double seconds = static_cast<double>(b - a) / rate;
  // A sine crosses zero twice per cycle, so half the crossings per second is the frequency. The
  // 440 Hz tone at pitch 2 must come out at 880 Hz, within 3 percent, or about 854 to 906 Hz.
  EXPECT_NEAR(crossings / 2.0 / seconds, 880.0, 880.0 * 0.03);
  // The root mean square shows that a real tone was heard, because faint noise can cross zero
  // often too.
  EXPECT_GT(std::sqrt(energy / static_cast<double>(b - a)), 0.05);
  std::remove(WavePath().c_str());
}

TEST_F(AudioTest, ManyLoudSourcesTogetherAreLimitedNotClipped) {
  NeedOpenAL();
  auto tone = Tone("loud", 200, 1);
  // Each tone peaks at 0.8, so six of them at full volume could add up to 4.8 if nothing held them
  // back.
  for (int i = 0; i < 6; ++i) MakeSource(tone, true)->Play();  // six times full scale, in phase
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Frames(1);
  }
  engine.reset();
  const test::WaveCapture cap = test::ReadWave(WavePath());
  const auto& x = cap.firstChannel;
  size_t first = 0;
  while (first < x.size() && std::fabs(x[first]) < 0.01f) ++first;
  // More than a fifth of a second must follow the first sound. The peak search skips the first
  // tenth, so this leaves it samples to look at.
  ASSERT_GT(x.size() - first, static_cast<size_t>(cap.rate / 5));
  // Past the limiter's attack nothing goes over full scale, which a sound card would clip hard.
  float peak = 0;
  for (size_t i = first + static_cast<size_t>(cap.rate / 10); i < x.size(); ++i) peak = std::max(peak, std::fabs(x[i]));
  EXPECT_LE(peak, 1.001f);
  // The lower bound keeps a silent or nearly silent file from passing the limit check.
  EXPECT_GT(peak, 0.3f) << "still loud";
  std::remove(WavePath().c_str());
}

// Auto settles on the silent device here. That is the expected choice for such a run, so nothing
// about a missing sound device may be logged.
TEST_F(AudioTest, HeadlessRunsUseTheSilentDeviceWithoutComplaint) {
  Use(AudioService::Choice::Auto);
  EXPECT_TRUE(audio->silent());
  EXPECT_FALSE(Log::CapturedContains("no sound device"));
}

TEST_F(AudioTest, SilentDeviceStillEndsClipsOnTime) {
  Use(AudioService::Choice::Silent);
  struct Case {
    float pitch;
    bool loop;
    int framesPlaying;  // 0.05 s frames; the clip lasts 0.5 s
  };
  // At pitch 1 the clip ends during the 10th frame, so 9 frames still see it playing. Pitch 2
  // halves that to 5 frames and sees 4, and pitch 0.5 doubles it to 20 and sees 19. A looping clip
  // plays through all 40.
  const Case cases[] = {{1, false, 9}, {2, false, 4}, {0.5f, false, 19}, {1, true, 40}};
  for (const Case& c : cases) {
    AudioSource* s = MakeSource(Tone("beep", 500, 0.5f), c.loop);
    s->pitch = c.pitch;
    s->Play();
    int playing = 0;
    for (int f = 0; f < 40; ++f) {
      Frames(1, 0.05f);
      // The state is read after the frame has run, so the frame in which the clip ends is not
      // counted.
      playing += s->isPlaying();
    }
    EXPECT_EQ(playing, c.framesPlaying) << "pitch " << c.pitch << (c.loop ? " looping" : "");
    DestroyImmediate(s->gameObject());
  }
}

TEST_F(AudioTest, AClipWithoutItsSamplesKeepsItsLengthAndMakesTheSameSamplesWhenAsked) {
  // Headless runs let the samples of the game's clips go; a voice must still end on time, and anything
  // that reads the clip later must get exactly the sound it had.
  Use(AudioService::Choice::Silent);
  const auto kept = Tone("beep", 500, 0.5f);
  auto released = Tone("beep", 500, 0.5f);
  int remade = 0;
  // The callback is how the clip gets its samples back. It counts its calls, so the test can tell
  // when and how often they were made again.
  released->ReleaseSamples([&] {
    ++remade;
    return Tone("beep", 500, 0.5f)->data();
  });
  // The count and the length are still known after the release and do not call for the samples.
  EXPECT_EQ(released->samples(), kept->samples());
  EXPECT_FLOAT_EQ(released->length(), 0.5f);
  AudioSource* s = MakeSource(released, false);
  s->Play();
  int playing = 0;
  for (int f = 0; f < 40; ++f) {
    Frames(1, 0.05f);
    playing += s->isPlaying();
  }
  EXPECT_EQ(playing, 9) << "ends as the whole clip would";
  EXPECT_EQ(remade, 0) << "the silent device never needs the samples";
  // Asking for pcm16 makes the samples again, and the data call after it uses those, so the count
  // stays at 1.
  EXPECT_EQ(released->pcm16(), kept->pcm16());
  EXPECT_EQ(released->data(), kept->data());
  EXPECT_EQ(remade, 1) << "made again once";
}

TEST_F(AudioTest, FinishedOneShotsAreFreed) {
  Use(AudioService::Choice::Silent);
  AudioSource* s = MakeSource(nullptr, false);
  auto shortClip = Tone("tick", 800, 0.1f), longClip = Tone("tock", 600, 0.3f);
  s->PlayOneShot(shortClip);
  s->PlayOneShot(longClip);
  // A null clip is accepted and takes no voice, so the count below is 2.
  s->PlayOneShot(nullptr);
  EXPECT_EQ(s->oneShotCount(), 2);
  // isPlaying speaks for the source's own clip, not for its one-shots.
  EXPECT_FALSE(s->isPlaying());
  // After 0.15 s the 0.1 s clip is over and the 0.3 s clip is not. Four more frames make 0.35 s,
  // and then both voices must be given back.
  Frames(3, 0.05f);
  EXPECT_EQ(s->oneShotCount(), 1);
  Frames(4, 0.05f);
  EXPECT_EQ(s->oneShotCount(), 0);
  EXPECT_EQ(audio->voiceCount(), 0);
}

TEST_F(AudioTest, ListenerPauseAndLostFocusHoldEverythingAndGiveBackOnlyWhatTheyTook) {
  Use(AudioService::Choice::Silent);
  AudioSource* engineLoop = MakeSource(Tone("engine", 100, 1), true);
  AudioSource* pausedByGame = MakeSource(Tone("nitro", 200, 1), true);
  engineLoop->Play();
  pausedByGame->Play();
  pausedByGame->Pause();
  // The one-shot lasts 0.4 s. With the first frame and both holds, 0.45 s of frames go by, so it
  // would be gone in the second round if a hold let its time run.
  engineLoop->PlayOneShot(Tone("gear", 300, 0.4f));
  Frames(1, 0.05f);
  const float at = engineLoop->time();

  // The same checks run for a listener pause and then for lost focus, because both must hold and
  // release voices in the same way.
  for (int how = 0; how < 2; ++how) {
    if (how == 0) AudioListener::setPause(true); else engine->NotifyFocus(false);
    Frames(4, 0.05f);
    EXPECT_FLOAT_EQ(engineLoop->time(), at) << "time stands still while held";
    EXPECT_EQ(audio->backend().State(engineLoop->voice()), VoiceState::Paused);
    EXPECT_TRUE(engineLoop->isPlaying()) << "it will go on by itself";
    EXPECT_EQ(engineLoop->oneShotCount(), 1) << "a held one-shot is not thrown away";
    if (how == 0) AudioListener::setPause(false); else engine->NotifyFocus(true);
    // No frame runs between the release and this check, so the release itself must resume the
    // voice.
    EXPECT_EQ(audio->backend().State(engineLoop->voice()), VoiceState::Playing);
    EXPECT_EQ(audio->backend().State(pausedByGame->voice()), VoiceState::Paused) << "the game's own pause stays";
    // A frame of zero length lets the service settle without moving the clip, so the place saved
    // before the loop still holds in the second round.
    Frames(1, 0.0f);
  }
  EXPECT_TRUE(Log::CapturedContains("window lost focus"));

  // A source started while everything is held starts held.
  AudioListener::setPause(true);
  AudioSource* late = MakeSource(Tone("late", 400, 1), true);
  late->Play();
  EXPECT_EQ(audio->backend().State(late->voice()), VoiceState::Paused);
  AudioListener::setPause(false);
  EXPECT_EQ(audio->backend().State(late->voice()), VoiceState::Playing);
}

TEST_F(AudioTest, PlayOnAwakeStartsWithTheObjectAndStopsWithIt) {
  Use(AudioService::Choice::Silent);
  GameObject* go = nullptr;
  AudioSource* s = nullptr;
  {
    // The scope delays waking until it closes. Without it the source could wake before its clip
    // and loop are set and would have nothing to play.
    Engine::BuildScope build;
    go = GameObject::Create("Radio");
    s = go->AddComponent<AudioSource>();
    s->clip = Tone("song", 330, 1);
    s->loop = true;
  }
  EXPECT_TRUE(s->isPlaying());
  go->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  // A hidden object gives its voice back instead of pausing it, so showing the object again starts
  // the clip anew.
  EXPECT_EQ(audio->voiceCount(), 0);
  go->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  DestroyImmediate(go);
  EXPECT_EQ(audio->voiceCount(), 0);
}

TEST_F(AudioTest, ASourceLeavingWithItsEngineLeavesAnotherEnginesVoicesAlone) {
  Use(AudioService::Choice::Silent);
  AudioSource* first = MakeSource(Tone("first", 200, 1), true);
  first->Play();
  auto other = std::make_unique<Engine>();  // now the current engine
  auto* second = GameObject::Create("Other")->AddComponent<AudioSource>();
  second->clip = Tone("second", 300, 1);
  second->loop = true;
  second->Play();
  AudioService& otherAudio = other->service<AudioService>();
  // Equal ids are what make this test bite: if the first source released its voice through the
  // current engine, it would stop the second source's voice.
  ASSERT_EQ(second->voice(), first->voice()) << "both services hand out the same first voice id";
  engine.reset();
  EXPECT_TRUE(second->isPlaying());
  EXPECT_EQ(otherAudio.voiceCount(), 1);
  other.reset();
}

// A master volume inside the range is kept as given, and 4 is cut to 1.
TEST_F(AudioTest, MasterVolumeIsClamped) {
  Use(AudioService::Choice::Silent);
  AudioListener::setVolume(0.25f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
  AudioListener::setVolume(4);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

}  // namespace
}  // namespace vq
