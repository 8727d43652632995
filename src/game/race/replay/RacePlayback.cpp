/*
 * Runs a race from its recording and checks that it comes out the same. Begin swaps the context's
 * services for recorded ones, and Awake registers this object as engine module and frame pacer.
 * Steps then hands out the recorded frame lengths, BeforeFrame plays the commands due, and
 * BeginFrame counts the frame and compares digests at checkpoints, while Read and Answer give back
 * controls and answers by position. Finish, an overrun or a failed headless checkpoint closes the
 * check, and Update logs it.
 */
#include "game/race/replay/RacePlayback.h"

#include <algorithm>
#include <cstdio>

#include "game/config/GameTypes.h"
#include "game/race/GameManager.h"
#include "game/race/RaceContext.h"
#include "game/race/autopilot/RaceAutopilot.h"
#include "game/race/bike/BikeCamera.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/bike/PlayerController.h"
#include "game/race/replay/RaceDigest.h"
#include "game/race/replay/ReplayStage.h"
#include "game/race/session/AttemptRecorder.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/services/Log.h"

namespace vq {
namespace {

/// The catalogue answers the replay carries; a bike it did not ask for is not known.
class RecordedBikes : public BikeCatalogue {
 public:
  explicit RecordedBikes(std::shared_ptr<const RaceReplay> r) : replay_(std::move(r)) {}
  BikeConfigLink::Values Read(int cfgId) const override {
    for (const auto& [id, v] : replay_->bikes)
      if (id == cfgId) return v;
    return {};
  }

 private:
  std::shared_ptr<const RaceReplay> replay_;
};

std::string OutcomeText(const RaceOutcome& o, int64_t steps) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "pass %d, score %d, duration %d ms, %d m after %lld frames", o.pass, o.score,
                o.duration, o.meters, static_cast<long long>(steps));
  return buf;
}

}  // namespace

RacePlayback::~RacePlayback() {
  // Only for an object destroyed without OnDestroy, which clears registered_.
  if (registered_)
    if (Engine* e = Engine::current()) {
      e->RemoveModule(this);
      if (e->framePacer() == this) e->SetFramePacer(nullptr);
    }
}

void RacePlayback::Begin(RaceContext& race, std::shared_ptr<const RaceReplay> replay, bool headless) {
  race_ = &race;
  replay_ = std::move(replay);
  headless_ = headless;
  UseFixedQuality(race, replay_->quality);
  race.bikeCatalogue.Own(std::make_unique<RecordedBikes>(replay_));
  // The answered records forward to heard_, which leads back to this object, so the replayed
  // result arrives here.
  heard_.Use(*this);
  UseAnsweredServices(race, *this, &heard_);
  race.controlsTap.Use(*this);
  race.replay.Use(*this);
  // With these slots empty, the replay is not reported or saved as a ride of its own.
  race.reports.Clear();
  race.analytics.Clear();
  race.ads.Clear();
  race.records.Clear();
  race.commands.SetMode(RaceCommandGate::Mode::Replay);
  race.OnNearMiss.Add(this, [this](int, int) { ++nearMissCount_; });
}

// Relies on SPEEDS being in ascending order.
void RacePlayback::SetSpeed(float s) { speed_ = std::clamp(s, SPEEDS[0], SPEEDS[std::size(SPEEDS) - 1]); }

int64_t RacePlayback::frames() const { return replay_ ? static_cast<int64_t>(replay_->steps.size()) : 0; }

void RacePlayback::Awake() {
  // The viewer switches the views; the player's remembered view stays as it was.
  if (BikeCamera* cam = FindObjectOfType<BikeCamera>(true)) {
    cam->followKeys = false;
    cam->rememberView = false;
  }
  if (Engine* e = Engine::current()) {
    e->AddModule(this);
    e->SetFramePacer(this);
    registered_ = true;
  }
}

void RacePlayback::OnDestroy() {
  if (ReplayStage* stage = ReplayStage::current()) stage->Leave(watchedSeconds_, played_);
  if (Engine* e = Engine::current(); e && registered_) {
    e->RemoveModule(this);
    if (e->framePacer() == this) e->SetFramePacer(nullptr);
  }
  registered_ = false;
  // These slots lead to this object, directly or through a wrapper, so they are emptied before it
  // goes.
  if (RaceContext* race = race_.get()) {
    race->OnNearMiss.Remove(this);
    race->controlsTap.Clear();
    race->replay.Clear();
    race->sessionRecords.Clear();
  }
}

// played_ counts the frames begun, so it is also the index of the next step.
float RacePlayback::NextStep() {
  const auto& steps = replay_->steps;
  if (static_cast<size_t>(played_) < steps.size()) return steps[static_cast<size_t>(played_)];
  // Past the recording the result panel is still shown; the race no longer changes what was checked.
  return steps.empty() ? 1.0f / 60 : steps.back();
}

void RacePlayback::Steps(double elapsed, std::vector<float>& out) {
  if (!replay_) return;
  if (headless_) {
    // One recorded step per call, whatever time has passed, so a check runs as fast as it is
    // called.
    out.push_back(NextStep());
    return;
  }
  watchedSeconds_ += elapsed;
  HandleKeys();
  if (paused_) return;
  // The race time owed to the viewer. At speed 2, 0.02 s elapsed adds 0.04 s; with steps of 0.016
  // s two frames run and 0.008 s is carried over. A long stall counts as 0.25 s at most.
  budget_ += std::min(elapsed, 0.25) * speed_;
  // A slow machine shows fewer frames, not a replay that lags further and further behind.
  int n = 0;
  float dt = NextStep();
  // Whole recorded steps are handed out, never a part of one, since another frame length would
  // change the race. played_ does not move inside this loop, so n is added to find each following
  // step.
  while (budget_ >= dt && n < 8) {
    out.push_back(dt);
    budget_ -= dt;
    ++n;
    dt = static_cast<size_t>(played_) + static_cast<size_t>(n) < replay_->steps.size()
             ? replay_->steps[static_cast<size_t>(played_) + static_cast<size_t>(n)]
             : NextStep();
  }
  // At the limit of eight frames the remaining time is dropped instead of being carried into the
  // next call.
  if (n == 8) budget_ = 0;
}

void RacePlayback::HandleKeys() {
  // Held keys are compared between shown frames: a paused replay runs no frames to report presses in.
  const KeyCode keys[] = {KeyCode::Space, KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4,
                          KeyCode::C, KeyCode::Escape};
  // The branches go by position in keys, so its order matters: indices 1 to 4, the number keys,
  // pick SPEEDS[0] to SPEEDS[3].
  for (size_t i = 0; i < std::size(keys); ++i) {
    const bool held = Input::GetKey(keys[i]);
    const bool pressed = held && !keysHeld_[i];
    keysHeld_[i] = held;
    if (!pressed) continue;
    if (i == 0) TogglePause();
    else if (i <= 4) SetSpeed(SPEEDS[i - 1]);
    else if (i == 5) NextCamera();
    else Leave();
    if (onViewerChanged) onViewerChanged();
  }
}

void RacePlayback::NextCamera() {
  BikeCamera* cam = FindObjectOfType<BikeCamera>();
  if (!cam) return;
  cam->followKeys = false;
  cam->rememberView = false;
  cam->CameraSwitch();
  cam->PlaceNow();
}

void RacePlayback::Leave() {
  ReplayStage* stage = ReplayStage::current();
  if (stage && !stage->returnScene.empty()) SceneManager::LoadScene(stage->returnScene);
  else if (Engine* e = Engine::current()) e->RequestQuit();
}

void RacePlayback::BeforeFrame() {
  if (!replay_ || !race_) return;
  // Runs before BeginFrame raises played_, so the coming frame is one further: with played_ at 0,
  // the commands of frame 1 are played.
  const int64_t frame = played_ + 1;
  const auto& cmds = replay_->commands;
  while (nextCommand_ < cmds.size() && cmds[nextCommand_].frame <= frame) {
    // The index moves on before the command runs, so a command is played once even when nothing is
    // bound to it.
    const RaceCommand c = cmds[nextCommand_++].code;
    if (!race_->commands.Play(c)) Differ(std::string("the recorded command ") + RaceCommandName(c) + " has nothing to run");
  }
}

void RacePlayback::BeginFrame() {
  if (!replay_ || !race_) return;
  ++played_;
  const auto& cps = replay_->checkpoints;
  // The index advances only on an exact match, so checkpoints must be in ascending frame order.
  // Once the result is written nothing more is compared.
  if (nextCheckpoint_ < cps.size() && cps[nextCheckpoint_].frame == played_ && !resultWritten_) {
    if (RaceDigest::Of(*race_) != cps[nextCheckpoint_].digest) {
      Differ("the race's state differs from the recording at frame " + std::to_string(played_));
      // A headless check has its answer here: riding on would only wait for an end the recording never
      // had (a crash it did not make, a revive it did not ask for).
      if (headless_) {
        // From here Finish returns at once, and summaryWritten_ lets Update log the check and quit
        // without waiting for the END state.
        resultWritten_ = true;
        check_.steps = played_;
        EndCheck();
        summaryWritten_ = true;
      }
    }
    ++nextCheckpoint_;
  }
}

// Controls are stored as changes keyed by the number of the read, not by frame, so the race must
// read them as often as it did when recorded. With changes at reads 0 and 40, reads 0 to 39 get
// the first and later ones the second.
void RacePlayback::Read(BikeState& input, bool& gearUp, bool& gearDown) {
  if (!replay_) return;
  const auto& changes = replay_->controls;
  while (nextControl_ < changes.size() && changes[nextControl_].read <= reads_) controls_ = changes[nextControl_++].controls;
  ++reads_;
  input.steerAmount = controls_.steer;
  input.isThrottle = controls_.throttle;
  input.isBrake = controls_.brake;
  input.shift = controls_.nitro;
  gearUp = controls_.gearUp;
  gearDown = controls_.gearDown;
}

// The live value is ignored. When the list runs out the answer is 0, which counts as a difference
// only while the result is still open.
int32_t RacePlayback::Answer(int32_t) {
  if (!replay_ || nextAnswer_ >= replay_->answers.size()) {
    if (!resultWritten_) Differ("the race asked the outside systems more than the recording answered");
    return 0;
  }
  return replay_->answers[nextAnswer_++];
}

// Compares frame count, result and digest in that order; as Differ keeps the first finding, a
// wrong frame count is named before a wrong score. The empty return means that a replay makes no
// new recording.
RaceReplayMaker::Made RacePlayback::Finish(const RaceOutcome& outcome) {
  if (resultWritten_ || !replay_ || !race_) return {};
  resultWritten_ = true;
  check_.outcome = outcome;
  check_.steps = played_;
  if (played_ != replay_->stepsAtEnd)
    Differ("the race ended after " + std::to_string(played_) + " frames, the recording after " +
           std::to_string(replay_->stepsAtEnd));
  if (!(outcome == replay_->outcome))
    Differ("the result is " + OutcomeText(outcome, played_) + ", the recording's " +
           OutcomeText(replay_->outcome, replay_->stepsAtEnd));
  if (RaceDigest::Of(*race_) != replay_->endDigest) Differ("the race's state at its end differs from the recording");
  EndCheck();
  return {};
}

// Ids with a count of one stand alone, others carry the count, and empty ones are left out: {1:1,
// 4:3, 7:0} gives "1,4~3".
std::string RacePlayback::BoostersText(const std::map<int, int>& boosters) {
  std::string out;
  for (const auto& [id, n] : boosters) {
    if (n <= 0) continue;
    if (!out.empty()) out += ",";
    out += n == 1 ? std::to_string(id) : std::to_string(id) + "~" + std::to_string(n);
  }
  return out;
}

// Keeps and logs only the first difference, as later ones tend to follow from it.
void RacePlayback::Differ(const std::string& what) {
  if (check_.difference.empty()) {
    check_.difference = what;
    Log::warn("RacePlayback: {}", what);
  }
}

// Settles same from the difference found so far, so Differ has to be called first.
void RacePlayback::EndCheck() {
  check_.ended = true;
  check_.same = check_.difference.empty();
  if (ReplayStage* stage = ReplayStage::current()) stage->lastCheck = check_;
}

std::string RacePlayback::CheckLine(const Check& c) {
  if (!c.ended) return "replay check: the race has not ended";
  if (c.same) return "replay check: same as recorded, " + OutcomeText(c.outcome, c.steps);
  return "replay check: DIFFERENT from the recording: " + c.difference;
}

AutopilotSummary RacePlayback::Summary() const {
  AutopilotSummary s;
  const RaceContext* race = race_.get();
  const GameManager* gm = race ? race->gameManager.get() : nullptr;
  if (!gm) return s;
  const PlayerController* rider = race->rider.get();
  const BikeControl* bike = race->bike.get();
  s.mode = EnumName(gm->mode);
  s.distance = rider ? rider->Distance() : bike ? bike->DistanceTravelled() : 0;
  s.score = gm->totalScore;
  s.coins = gm->coinReward;
  s.exp = gm->expAdd;
  s.nearMisses = nearMissCount_;
  s.nearMissPoints = rider ? rider->nearMisses : 0;
  s.crashes = crashes_;
  s.revives = gm->revive().reviveNum;
  // Until the result is in, END_FINISH stands in for it.
  s.pass = resultWritten_ ? check_.outcome.pass : GameManager::END_FINISH;
  return s;
}

void RacePlayback::Update() {
  RaceContext* race = race_.get();
  const GameManager* gm = race ? race->gameManager.get() : nullptr;
  if (!gm || !replay_) return;
  const int state = static_cast<int>(gm->state);
  // Counts the change into OVER, not each frame spent there.
  if (state == static_cast<int>(GameManager::RacingGameState::OVER) && lastState_ != state) ++crashes_;
  lastState_ = state;
  if (!summaryWritten_ && gm->state == GameManager::RacingGameState::END) {
    summaryWritten_ = true;
    Log::info("{}", RaceAutopilot::SummaryLine(Summary()));
  }
  // Catches a race that rides on past its recording; after OVERRUN_FRAMES extra frames the check
  // closes without Finish.
  if (!resultWritten_ && played_ > static_cast<int64_t>(replay_->steps.size()) + OVERRUN_FRAMES) {
    resultWritten_ = true;
    check_.steps = played_;
    Differ("the race did not end where the recording ended (after " + std::to_string(replay_->stepsAtEnd) +
           " frames)");
    EndCheck();
    summaryWritten_ = true;
  }
  // Waits for both flags so that the check line follows the summary; lineWritten_ keeps it to one
  // line.
  if (check_.ended && summaryWritten_ && !lineWritten_) {
    lineWritten_ = true;
    Log::info("{}", CheckLine(check_));
    if (headless_)
      if (Engine* e = Engine::current()) e->RequestQuit();
  }
}

}  // namespace vq
