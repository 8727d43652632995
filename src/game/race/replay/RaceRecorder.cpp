/*
 * Collects a race into replay_ while it is ridden. Begin fills in the opening state and puts the
 * recorder in the race's slots, and Awake joins the engine's modules so that BeginFrame is called.
 * From then on BeginFrame, Read, Answer and the command callback each append to their own list,
 * matched up later by frame number, reading number or plain order. Finish seals the recording: it
 * sets finished_, after which none of them adds anything, and returns the encoded text.
 */
#include "game/race/replay/RaceRecorder.h"

#include <algorithm>
#include <cmath>

#include "game/race/GameManager.h"
#include "game/race/RaceContext.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/replay/RaceDigest.h"
#include "game/race/replay/ReplayCodec.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace vq {
namespace {

constexpr int kDistanceMode = 9903;
constexpr int kMarathonMode = 9905;

/// Answers the bike catalogue as before and keeps what it answered for the replay.
class RecordedCatalogue : public BikeCatalogue {
 public:
  RecordedCatalogue(RaceReplay& replay, Service<BikeCatalogue> inner) : replay_(replay), inner_(std::move(inner)) {}
  // The newest answer for an id replaces the one kept before. Past MAX_BIKES a new id is still
  // answered, only not kept, since the decoder refuses a longer list.
  BikeConfigLink::Values Read(int cfgId) const override {
    const BikeCatalogue* in = inner_.get();
    BikeConfigLink::Values v = in ? in->Read(cfgId) : BikeConfigLink::Read(cfgId);
    auto it = std::find_if(replay_.bikes.begin(), replay_.bikes.end(), [&](const auto& b) { return b.first == cfgId; });
    if (it != replay_.bikes.end()) it->second = v;
    else if (replay_.bikes.size() < ReplayCodec::MAX_BIKES) replay_.bikes.emplace_back(cfgId, v);
    return v;
  }

 private:
  RaceReplay& replay_;
  Service<BikeCatalogue> inner_;
};

}  // namespace

// Halves round away from zero: 0.3 × 1024 = 307.2 becomes 307, so 0.2998046875 is returned.
// STEER_STEPS is a power of two, so the division is exact and the codec can store the whole number
// instead of the float.
float QuantizedSteer(float steer) {
  const float clamped = std::clamp(steer, -1.0f, 1.0f);
  return std::round(clamped * RaceReplay::STEER_STEPS) / RaceReplay::STEER_STEPS;
}

RaceRecorder::~RaceRecorder() {
  if (registered_)
    if (Engine* e = Engine::current()) e->RemoveModule(this);
}

// Resets replay_ but not reads_, finished_ or the ghost, so one recorder serves one race.
void RaceRecorder::Begin(RaceContext& race, const RaceChoices& choices, uint64_t seed, const Clock& atLoad) {
  race_ = &race;
  replay_ = {};
  replay_.buildId = Application::buildId();
  replay_.choices = choices;
  replay_.seed = seed;
  replay_.clock = atLoad;
  replay_.quality = race.QualityLevel();
  frameBase_ = atLoad.frameCount;
  // Room for a quarter of an hour set aside now, so the recording does not grow (and copy) mid-race;
  // room never written costs no resident memory.
  constexpr size_t kFrames = 15 * 60 * 60;
  // 54,000 frames, 181 checkpoints and 13,500 input changes; a longer race still records, at the
  // price of a reallocation.
  replay_.steps.reserve(kFrames);
  replay_.checkpoints.reserve(kFrames / RaceReplay::CHECKPOINT_FRAMES + 1);
  replay_.controls.reserve(kFrames / 4);
  keepGhost_ = choices.mode == kDistanceMode || choices.mode == kMarathonMode;

  UseFixedQuality(race, replay_.quality);
  // Moved out before Own fills the slot again, so the wrapper can go on asking the catalogue that
  // was there.
  Service<BikeCatalogue> catalogue = std::move(race.bikeCatalogue);
  race.bikeCatalogue.Own(std::make_unique<RecordedCatalogue>(replay_, std::move(catalogue)));
  UseAnsweredServices(race, *this, nullptr);
  race.controlsTap.Use(*this);
  race.replay.Use(*this);
  race.commands.SetMode(RaceCommandGate::Mode::Record);
  // Holds a Ref, not a bare this, so a command that comes after the recorder is gone finds null
  // and is dropped.
  race.commands.SetRecorder([self = Ref<RaceRecorder>(this)](RaceCommand c) {
    RaceRecorder* r = self.get();
    if (!r || r->finished_) return;
    r->replay_.commands.push_back({r->NextFrame(), c});
  });
}

// With 500 frames counted at load and 512 now, twelve have run and the next is 13.
int64_t RaceRecorder::NextFrame() const { return Time::frameCount() - frameBase_ + 1; }

void RaceRecorder::Awake() {
  if (Engine* e = Engine::current()) {
    e->AddModule(this);
    registered_ = true;
  }
}

void RaceRecorder::OnDestroy() {
  if (registered_)
    if (Engine* e = Engine::current()) e->RemoveModule(this);
  registered_ = false;
  if (RaceContext* race = race_.get()) {
    // The context outlives the parts only while the scene goes; nothing may call into a gone recorder.
    race->controlsTap.Clear();
    race->replay.Clear();
    race->commands.SetRecorder(nullptr);
  }
}

// The step goes in first, so the size of steps is this frame's number, counted from 1, and the
// first checkpoint falls on frame 300.
void RaceRecorder::BeginFrame() {
  if (finished_ || !race_) return;
  const Clock& c = Engine::current()->clock();
  replay_.steps.push_back(c.realDeltaTime);
  const auto frame = static_cast<int64_t>(replay_.steps.size());
  if (frame % RaceReplay::CHECKPOINT_FRAMES == 0) replay_.checkpoints.push_back({frame, RaceDigest::Of(*race_)});
  if (keepGhost_) SampleGhost();
}

// gm->deltaTime is used as a running time here, not as a frame's step. The next sample is due
// INTERVAL after this one was really taken, so a long frame causes no burst of samples.
void RaceRecorder::SampleGhost() {
  const GameManager* gm = race_->gameManager.get();
  BikeControl* bike = race_->bike.get();
  if (!gm || !bike || gm->deltaTime < nextSample_ || ghost_.samples.size() >= GhostTrack::MAX_SAMPLES) return;
  nextSample_ = gm->deltaTime + GhostTrack::INTERVAL;
  // The distance never runs back on the track, so a ghost's gap is read from a rising curve.
  furthest_ = std::max(furthest_, bike->DistanceTravelled());
  // The visible body: where it is and how it leans, which is what a ghost shows.
  const Transform* body = bike->sceneRefs.bikeSetting.MainBody.get();
  if (!body) body = bike->transform();
  ghost_.samples.push_back({gm->deltaTime, furthest_, body->position(), body->rotation()});
}

// Writes the rounded steering back into input, so the race is ridden on the very value that is
// stored; rounding only the copy would let the replay drift away. An entry is added for the first
// reading and then only on a change, but reads_ counts the unchanged readings too.
void RaceRecorder::Read(BikeState& input, bool& gearUp, bool& gearDown) {
  if (finished_) return;
  input.steerAmount = QuantizedSteer(input.steerAmount);
  const RaceReplay::Controls c{input.steerAmount, input.isThrottle, input.isBrake, input.shift, gearUp, gearDown};
  if (!haveControls_ || !(c == last_)) {
    replay_.controls.push_back({reads_, c});
    last_ = c;
    haveControls_ = true;
  }
  ++reads_;
}

// A second call, or one without a race, returns an empty Made. The ghost is added only for a race
// that ended with END_FINISH.
RaceReplayMaker::Made RaceRecorder::Finish(const RaceOutcome& outcome) {
  if (finished_ || !race_) return {};
  finished_ = true;
  replay_.outcome = outcome;
  replay_.stepsAtEnd = static_cast<int64_t>(replay_.steps.size());
  replay_.endDigest = RaceDigest::Of(*race_);
  Made made;
  made.replay = ReplayCodec::Encode(replay_);
  if (keepGhost_ && outcome.pass == GameManager::END_FINISH && !ghost_.samples.empty()) made.ghost = ghost_.Encode();
  Log::info("RaceRecorder: {} frames, {:.1f} s, {} input changes, {} commands, {} answers: {} bytes",
            replay_.steps.size(), replay_.Seconds(), replay_.controls.size(), replay_.commands.size(),
            replay_.answers.size(), made.replay.size());
  return made;
}

// Answers carry no frame or name, only their order, so each one must be kept, repeated ones
// included.
int32_t RaceRecorder::Answer(int32_t live) {
  if (!finished_) replay_.answers.push_back(live);
  return live;
}

}  // namespace vq
