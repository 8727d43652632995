/*
 * Creates the analytics and notification controllers as components on their own game objects,
 * testing each static instance first so that repeat calls add nothing.
 */
#include "content/ui/FoundationControllers.h"

#include "game/foundation/EventController.h"
#include "game/foundation/GameNotificationsManager.h"
#include "platform/core/GameObject.h"

namespace vq::content {

void EnsureFoundationControllers() {
  if (!EventController::instance) GameObject::Create("EventController")->AddComponent<EventController>();
  if (!GameNotificationsManager::instance)
    GameObject::Create("GameNotificationsManager")->AddComponent<GameNotificationsManager>();
}

}  // namespace vq::content
