/*
 * Starts the backend client components, each on a game object of its own, and skips any whose
 * static instance is already set, so a later scene can call it again without asking for second
 * copies.
 */
#include "content/online/OnlineServices.h"

#include "game/online/BookingController.h"
#include "game/online/LoginRewardController.h"
#include "game/online/ProfileController.h"
#include "game/online/RankController.h"
#include "game/online/TimeManager.h"
#include "platform/core/GameObject.h"

namespace vq::content {

void CreateOnlineServices() {
  if (!ProfileController::instance) GameObject::Create("ProfileController")->AddComponent<ProfileController>();
  // The guard looks at the host component; the manager itself is reached elsewhere through
  // TimeManager::getInstance().
  if (!TimeManagerHost::instance) GameObject::Create("TimeManager")->AddComponent<TimeManagerHost>();
  if (!BookingController::instance) GameObject::Create("BookingController")->AddComponent<BookingController>();
  if (!RankController::instance) GameObject::Create("RankController")->AddComponent<RankController>();
  if (!LoginRewardController::instance)
    GameObject::Create("LoginRewardController")->AddComponent<LoginRewardController>();
}

}  // namespace vq::content
