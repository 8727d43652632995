// The race's records on the game's own stores: the attempt table and the player record.
#include "game/data/DataLevelsTry.h"
#include "game/data/DataPlayer.h"
#include "game/race/RaceLinks.h"
#include "game/ui/SoundController.h"
#include "game/ui/UIController.h"
#include "platform/render/QualitySettings.h"

namespace vq {
namespace {

// Adapter from the race's plain int parameters to the stores' enum types. It holds no state, so
// one shared instance can serve every caller.
class StoreRecords : public RaceRecords {
 public:
  int64_t Insert(int level, int wayDire, int sceneType, int weather, int bike) override {
    // The casts check nothing: a number outside an enum's list goes through to the table
    // unchanged.
    return DataLevelsTry::getInstance()->Insert(level, static_cast<WayDireMode>(wayDire),
                                                static_cast<PlaySceneType>(sceneType),
                                                static_cast<WeatherMode>(weather), bike);
  }
  void UpdateResult(int64_t id, int pass, int score, int duration, int gem, int coin,
                    const std::map<std::string, std::string>& stat, const std::string& note,
                    const std::string& replay) override {
    DataLevelsTry::getInstance()->UpdateResult(id, pass, score, duration, gem, coin, stat, note, replay);
  }
  void AddCoin(int amount, int eventType, const std::string& note) override {
    DataPlayer::getInstance()->AddCoin(amount, static_cast<BookingEventType>(eventType), note);
  }
  void AddExp(int amount, const std::string& note) override { DataPlayer::getInstance()->AddExp(amount, note); }
  // False covers both a refused amount and a failed charge. With amount 0 or -5 the player record
  // is not touched at all.
  bool SubGem(int amount, int eventType, const std::string& note) override {
    // A price of nothing or less is never a payment.
    if (amount <= 0) return false;
    return DataPlayer::getInstance()->SubGem(amount, static_cast<BookingEventType>(eventType), note);
  }
  std::string BoostersText(const std::map<int, int>& boosters) override {
    return DataLevelsTry::boosterToStr(boosters);
  }
};

// Looks the controller up again on each call instead of keeping a pointer, so a sound asked for
// while none is registered is simply dropped.
class ControllerSounds : public RaceSounds {
 public:
  void PlayBgMusicWithName(const std::string& name) override {
    if (SoundController* s = SoundController::instance) s->PlayBgMusicWithName(name);
  }
  void playButton() override {
    if (SoundController* s = SoundController::instance) s->playButton();
  }
  void playGameOver() override {
    if (SoundController* s = SoundController::instance) s->playGameOver();
  }
};

class ControllerDialogs : public RaceDialogs {
 public:
  void ShowMessage(const std::string& text, float autoCloseSeconds) override {
    // The dialog takes whole seconds and the cast drops the fraction, so 2.9 is passed on as 2.
    if (UIController* ui = UIController::instance) ui->ShowMsgDialog(text, static_cast<int>(autoCloseSeconds));
  }
};

}  // namespace

// A plugged slot wins over the game's controller. The adapter is a function static, so the
// returned pointer stays valid, but callers must still check for null.
RaceSounds* RaceLinks::Sounds() {
  static ControllerSounds controller;
  if (sounds) return sounds;
  return SoundController::instance ? &controller : nullptr;
}

RaceDialogs* RaceLinks::Dialogs() {
  static ControllerDialogs controller;
  if (dialogs) return dialogs;
  return UIController::instance ? &controller : nullptr;
}

// An empty std::function tests false and would throw if called, hence the test before the call.
int RaceLinks::GetQualityLevel() { return qualityLevel ? qualityLevel() : QualitySettings::GetQualityLevel(); }

// Unlike Sounds and Dialogs this never returns null, because the store adapter is the fallback
// whether or not anything is plugged in.
RaceRecords* RaceLinks::Records() {
  static StoreRecords stores;
  return records ? records : &stores;
}

}  // namespace vq
