#include "game/online/ProfileController.h"

#include "game/data/DBController.h"
#include "game/data/DataAchieve.h"
#include "game/data/DataBikeDress.h"
#include "game/data/DataBikeDressUse.h"
#include "game/data/DataBikes.h"
#include "game/data/DataPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/Log.h"

namespace vq {

ProfileController* ProfileController::instance = nullptr;

void ProfileController::LoadLocalProfile() {
  DBController::getInstance()->initTables();
  DataAchieve::getInstance()->initData();
  DataPlayer::getInstance()->initData();
  DataBikes::getInstance()->initData();
  DataBikeDress::getInstance()->initData();
  DataBikeDressUse::getInstance()->initData();
}

void ProfileController::Awake() {
  if (instance && instance != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
  snapshotTime = DateTime::Now();
  DontDestroyOnLoad(gameObject());
}

void ProfileController::Start() {
  if (instance != this) return;
  LoadLocalProfile();
  Log::info("ProfileController: local profile loaded");
}

void ProfileController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace vq
