/*
 * Each Update asks the race for its phase and takes one course: think and steer while riding, time
 * an answer to the panel after a crash, log once and then leave at the end. Drive turns the
 * brain's command into control calls by comparing it with the remembered button flags, and
 * AnswerRevivePanel clears those flags. The crash counters link the two sides: Update counts
 * crashes, and the panel answer compares tries with them. Until Setup has supplied a race, Update
 * does nothing.
 */
#include "game/race/autopilot/RaceAutopilot.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Time.h"
#include "platform/services/Log.h"

namespace vq {

void RaceAutopilot::Setup(std::unique_ptr<AutopilotRace> race, const AutoplaySettings& settings, uint64_t seed) {
  race_ = std::move(race);
  settings_ = settings;
  brain_ = std::make_unique<AutopilotBrain>(settings.style, seed);
  view_.cars.reserve(128);
  view_.laneX.reserve(16);
  Log::info("RaceAutopilot: {} style, revive {}, leaves after {} s", AutoplaySettings::Name(settings.style),
            AutoplaySettings::Name(settings.revive), settings.raceSeconds);
}

std::string RaceAutopilot::SummaryLine(const AutopilotSummary& s) {
  char buf[256];
  // A line over 255 characters is cut and still terminated. The int64_t cast drops any fraction of
  // the score, while distance is rounded.
  std::snprintf(buf, sizeof buf,
                "autoplay summary: mode %s, pass %d, distance %.0f m, score %.0f, coins %d, experience %d, "
                "near misses %d, crashes %d, revives %d, near-miss points %d",
                s.mode.c_str(), s.pass, static_cast<double>(s.distance), static_cast<double>(static_cast<int64_t>(s.score)), s.coins,
                s.exp, s.nearMisses, s.crashes, s.revives, s.nearMissPoints);
  return buf;
}

void RaceAutopilot::Update() {
  if (!race_ || !race_->Ready()) return;
  const AutopilotRace::Phase phase = race_->phase();
  // Only the step into Crashed counts, so a crash that lasts many frames adds one.
  if (phase == AutopilotRace::Phase::Crashed && lastPhase_ != AutopilotRace::Phase::Crashed) {
    ++crashes_;
    crashedFor_ = 0;
  }
  lastPhase_ = phase;

  switch (phase) {
    case AutopilotRace::Phase::Riding:
      // A limit of 0 or less turns the timed exit off; the flag keeps the exit from being pressed
      // twice.
      if (!exitTaken_ && settings_.raceSeconds > 0 && race_->RaceSeconds() >= settings_.raceSeconds) {
        exitTaken_ = true;
        Log::info("RaceAutopilot: {} s of race time, leaving through the pause menu", settings_.raceSeconds);
        race_->PauseAndExit();
        return;
      }
      Drive();
      break;
    case AutopilotRace::Phase::Crashed:
      crashedFor_ += Time::unscaledDeltaTime();
      if (crashedFor_ >= REVIVE_THINK) {
        // Cleared before the answer, which may set it to -3.0 after a revive press; the next
        // answer then comes 3.0 + 0.6 = 3.6 s later.
        crashedFor_ = 0;
        AnswerRevivePanel();
      }
      break;
    case AutopilotRace::Phase::Finishing:
      break;
    case AutopilotRace::Phase::Ended:
      if (!summaryWritten_) {
        summaryWritten_ = true;
        AutopilotSummary s = race_->Summary();
        // The crash count comes from this class and replaces whatever the race filled in.
        s.crashes = crashes_;
        Log::info("{}", SummaryLine(s));
      }
      endedFor_ += Time::unscaledDeltaTime();
      if (!left_ && endedFor_ >= RESULT_LINGER) {
        left_ = true;
        race_->Leave();
      }
      break;
  }
}

void RaceAutopilot::Drive() {
  race_->View(view_);
  const AutopilotView& v = view_;
  last_ = brain_->Think(v, Time::deltaTime());
  // Starts at 0, so the first driven frame reports, then about every 5 s of game time.
  reportTimer_ -= Time::deltaTime();
  if (reportTimer_ <= 0) {
    reportTimer_ = 5;
    Log::info("RaceAutopilot at {:.0f} s: {:.0f} km/h, x {:.1f} to {:.1f}, {} cars ahead, clearance {:.1f} s{}{}",
              race_->RaceSeconds(), v.speed, v.x, last_.targetX, v.cars.size(), last_.clearance,
              last_.brake ? ", braking" : "", last_.nitro ? ", nitro" : "");
  }
  // Like a thumb on the steering buttons: press with a value, lift when centred.
  if (std::fabs(last_.steer) > 0.05f) {
    race_->Steer(last_.steer);
    steering_ = true;
  } else if (steering_) {
    race_->SteerUp();
    steering_ = false;
  }
  // The assignment inside the call stores the new state and passes it on in one go.
  if (last_.throttle != throttle_) race_->Throttle(throttle_ = last_.throttle);
  if (last_.brake != brake_) race_->Brake(brake_ = last_.brake);
  if (last_.nitro != nitro_) race_->Wheelie(nitro_ = last_.nitro);
}

void RaceAutopilot::AnswerRevivePanel() {
  // Lift every control, as a player's hands leave the screen for the panel.
  if (steering_) race_->SteerUp();
  if (throttle_) race_->Throttle(false);
  if (brake_) race_->Brake(false);
  if (nitro_) race_->Wheelie(false);
  // With the flags down, the first Drive after a revive presses again whatever the brain wants.
  steering_ = throttle_ = brake_ = nitro_ = false;

  // One try per crash with the chosen currency; when it does not revive, give up.
  const bool firstTry = revivesTried_ < crashes_;
  // On crash 1 the test is 0 < 1, so a revive is tried; if the panel is still up later, 1 < 1
  // fails and the autopilot gives up.
  if (firstTry && settings_.revive == AutoplayRevive::Gems) {
    ++revivesTried_;
    race_->PressReviveButtonGem();
    crashedFor_ = -REVIVE_WAIT;
  } else if (firstTry && settings_.revive == AutoplayRevive::Ad) {
    ++revivesTried_;
    race_->PressReviveButton();
    crashedFor_ = -REVIVE_WAIT;
  } else {
    race_->PressGiveupButton();
  }
}

}  // namespace vq
