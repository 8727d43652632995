/*
 * Stands between the race session and its ad and record services, so that the ad readiness, row
 * and payment answers it branches on pass through RaceAnswers::Answer. Each wrapper asks the inner
 * service, if there is one, and hands that live value to Answer, whose return is what the session
 * sees; calls without a result are only forwarded. Playback gives answers back by position, so
 * adding, dropping or reordering an Answer call changes what every later one gets. Ad reports
 * travel the other way, from the real ad through the command gate to the session's handlers.
 */
#include "game/race/replay/AnsweredServices.h"

#include "game/race/RaceContext.h"
#include "game/race/replay/RaceCommands.h"

namespace vq {
namespace {

/// A rewarded ad as the session sees it: its readiness answered, its reports let through the gate.
class AnsweredAd : public RewardedAdObject {
 public:
  AnsweredAd(RaceAnswers& answers, RaceCommandGate& gate, RewardedAdObject* real)
      : answers_(answers), gate_(gate), real_(real) {}
  // In a replay real_ is null, so the live value is 0 and the recorded answer alone decides.
  bool IsLoaded() const override { return answers_.Answer(real_ && real_->IsLoaded() ? 1 : 0) != 0; }
  void addRewardedAdOnUserEarnedReward(std::function<void()> handler) override {
    earned_.push_back(std::move(handler));
    // One subscription serves both lists: whichever handler is added first subscribes to both
    // events, and later ones only join their list, so a report does not arrive twice.
    if (real_ && !subscribed_) Subscribe();
  }
  void addRewardedAdOnAdClosed(std::function<void()> handler) override {
    closed_.push_back(std::move(handler));
    if (real_ && !subscribed_) Subscribe();
  }
  void Earned() {
    // Walks a copy, since a handler may add another one and the growing vector would invalidate
    // the loop's iterators.
    for (auto& h : std::vector(earned_)) h();
  }
  void Closed() {
    for (auto& h : std::vector(closed_)) h();
  }

 private:
  // The real ad reports once each; the gate holds a report that comes in mid-frame to the frame's end.
  void Subscribe() {
    subscribed_ = true;
    real_->addRewardedAdOnUserEarnedReward([this] { Report(RaceCommand::AdRewardEarned); });
    real_->addRewardedAdOnAdClosed([this] { Report(RaceCommand::AdClosed); });
  }
  void Report(RaceCommand c) {
    // A held report comes back through the lambda and passes Admit again after the frame. In a
    // replay a live report is refused here; recorded ones reach Earned and Closed through the
    // actions bound in AnsweredAds.
    if (!gate_.Admit(c, [this, c] { Report(c); })) return;
    if (c == RaceCommand::AdRewardEarned) Earned();
    else Closed();
  }

  RaceAnswers& answers_;
  RaceCommandGate& gate_;
  RewardedAdObject* real_;
  bool subscribed_ = false;
  std::vector<std::function<void()>> earned_, closed_;
};

class AnsweredAds : public RaceAdService {
 public:
  AnsweredAds(RaceAnswers& answers, RaceCommandGate& gate, const Service<RaceAdService>* inner)
      : answers_(answers), gate_(gate), inner_(inner) {
    // These actions skip Report, because Play has already let the command through. They go to the
    // ad handed out last, and do nothing when the session has not fetched one yet.
    gate_.Bind(RaceCommand::AdRewardEarned, [this] {
      if (last_) last_->Earned();
    });
    gate_.Bind(RaceCommand::AdClosed, [this] {
      if (last_) last_->Closed();
    });
  }
  // Looks into the slot on each call instead of keeping the service; null in a replay, where no
  // slot is passed in.
  RaceAdService* Inner() const { return inner_ ? inner_->get() : nullptr; }

  RewardedAdObject* getRewardedAd() override {
    RewardedAdObject* real = Inner() ? Inner()->getRewardedAd() : nullptr;
    if (!answers_.Answer(real ? 1 : 0)) return nullptr;
    // One wrapper per real ad, so asking again returns the same object with its handlers still in
    // place. In a replay the key is null, and a recorded 1 yields a wrapper that has no real ad
    // behind it.
    auto& wrapped = wrapped_[real];
    if (!wrapped) wrapped = std::make_unique<AnsweredAd>(answers_, gate_, real);
    last_ = wrapped.get();
    return wrapped.get();
  }
  bool isRewardedAdLoaded() override {
    RaceAdService* in = Inner();
    return answers_.Answer(in && in->isRewardedAdLoaded() ? 1 : 0) != 0;
  }
  bool ShowRewardedAd() override {
    RaceAdService* in = Inner();
    return answers_.Answer(in && in->ShowRewardedAd() ? 1 : 0) != 0;
  }
  void RequestRewardedAd() override {
    if (RaceAdService* in = Inner()) in->RequestRewardedAd();
  }
  int TryShowInterstitial(bool onlyCheck) override {
    RaceAdService* in = Inner();
    // The live value is 2 when there is no ad service to ask.
    return answers_.Answer(in ? in->TryShowInterstitial(onlyCheck) : 2);
  }
  void ShowBanner() override {
    if (RaceAdService* in = Inner()) in->ShowBanner();
  }
  void HideBanner() override {
    if (RaceAdService* in = Inner()) in->HideBanner();
  }

 private:
  RaceAnswers& answers_;
  RaceCommandGate& gate_;
  const Service<RaceAdService>* inner_;
  std::map<RewardedAdObject*, std::unique_ptr<AnsweredAd>> wrapped_;
  AnsweredAd* last_ = nullptr;
};

class AnsweredRecords : public RaceRecords {
 public:
  AnsweredRecords(RaceAnswers& answers, const Service<RaceRecords>* inner) : answers_(answers), innerSlot_(inner) {}

  int64_t Insert(int level, int wayDire, int sceneType, int weather, int bike) override {
    RaceRecords* in = Inner();
    const int64_t id = in ? in->Insert(level, wayDire, sceneType, weather, bike) : 0;
    // Only whether a row was written is recorded, not its id. Recording with id 57 answers 1 and
    // returns 57; a replay whose records return 0 but whose recorded answer is 1 returns 1, so the
    // session still sees a positive id.
    const bool row = answers_.Answer(id > 0 ? 1 : 0) != 0;
    if (!row) return 0;
    return id > 0 ? id : 1;
  }
  void UpdateResult(int64_t id, int pass, int score, int duration, int gem, int coin,
                    const std::map<std::string, std::string>& stat, const std::string& note,
                    const std::string& replay) override {
    RaceRecords* in = Inner();
    if (in) in->UpdateResult(id, pass, score, duration, gem, coin, stat, note, replay);
  }
  void AddCoin(int amount, int eventType, const std::string& note) override {
    RaceRecords* in = Inner();
    if (in) in->AddCoin(amount, eventType, note);
  }
  void AddExp(int amount, const std::string& note) override {
    RaceRecords* in = Inner();
    if (in) in->AddExp(amount, note);
  }
  bool SubGem(int amount, int eventType, const std::string& note) override {
    RaceRecords* in = Inner();
    // replaying() is tested before the inner call, so a replay spends no gems; whether they were
    // paid comes from the recording.
    const bool paid = !answers_.replaying() && in && in->SubGem(amount, eventType, note);
    return answers_.Answer(paid ? 1 : 0) != 0;
  }
  std::string BoostersText(const std::map<int, int>& boosters) override {
    RaceRecords* in = Inner();
    return in ? in->BoostersText(boosters) : "";
  }
  void KeepReplay(int64_t id, int level, const RaceOutcome& outcome, const std::string& replay,
                  const std::string& ghost) override {
    RaceRecords* in = Inner();
    if (in) in->KeepReplay(id, level, outcome, replay, ghost);
  }

 private:
  RaceRecords* Inner() const { return innerSlot_ ? innerSlot_->get() : nullptr; }
  RaceAnswers& answers_;
  const Service<RaceRecords>* innerSlot_;
};

class FixedQuality : public RaceQuality {
 public:
  FixedQuality(int level, Service<RaceQuality> owner) : level_(level), owner_(std::move(owner)) {}
  int GetQualityLevel() override { return level_; }
  void ApplySceneSettings() override {
    if (RaceQuality* q = owner_.get()) q->ApplySceneSettings();
  }

 private:
  int level_;
  Service<RaceQuality> owner_;
};

}  // namespace

void UseFixedQuality(RaceContext& ctx, int level) {
  // Moved out before Own refills the slot, so the wrapper can keep the former service for
  // ApplySceneSettings.
  Service<RaceQuality> owner = std::move(ctx.quality);
  ctx.quality.Own(std::make_unique<FixedQuality>(level, std::move(owner)));
}

void UseAnsweredServices(RaceContext& ctx, RaceAnswers& answers, const Service<RaceRecords>* replayRecords) {
  const bool replay = answers.replaying();
  // Recording, the session reaches the real ads and records through the answers; the race screen keeps
  // showing the real ads. A replay asks no real system.
  auto ads = std::make_unique<AnsweredAds>(answers, ctx.commands, replay ? nullptr : &ctx.ads);
  // Taken before ads is moved from; the slot then owns the object the lambda looks at.
  AnsweredAds* seen = ads.get();
  // Whether an ad controller runs at all is an answer too (none: no interstitial, code 8).
  ctx.sessionAds.Own(std::move(ads), [&answers, seen] { return answers.Answer(seen->Inner() ? 1 : 0) != 0; });
  ctx.sessionRecords.Own(std::make_unique<AnsweredRecords>(answers, replay ? replayRecords : &ctx.records));
}

}  // namespace vq
