/*
 * Delivers named events to their subscribers in the order they registered, through one shared
 * instance that keeps a list per event name.
 */
#include "game/common/NotificationCenter.h"

#include <algorithm>

namespace vq {

NotificationCenter* NotificationCenter::getInstance() {
  static NotificationCenter* instance = new NotificationCenter();  // never destroyed, like the game's bus
  return instance;
}

void NotificationCenter::Register(const char* eventName, DelegateNoti dele) {
  if (!eventName) return;
  auto& list = observers[eventName];
  // Registering an equal subscription again changes nothing, so a receiver is called once per
  // event and one UnRegister is enough.
  if (std::find(list.begin(), list.end(), dele) == list.end()) list.push_back(dele);
}

void NotificationCenter::UnRegister(const char* eventName, DelegateNoti dele) {
  if (!eventName) return;
  auto it = observers.find(eventName);
  if (it == observers.end()) return;
  auto& list = it->second;
  auto pos = std::find(list.begin(), list.end(), dele);
  if (pos != list.end()) list.erase(pos);
}

void NotificationCenter::Notify(const char* eventName, GenericDictionary* param) {
  if (!eventName) return;
  auto it = observers.find(eventName);
  if (it == observers.end()) return;
  // Handlers may register or unregister while this runs, which would invalidate the live list. One
  // removed during the round is still called in it.
  const std::vector<DelegateNoti> copy = it->second;
  for (const DelegateNoti& d : copy) d(param);
}

size_t NotificationCenter::CountOf(const std::string& eventName) const {
  auto it = observers.find(eventName);
  return it == observers.end() ? 0 : it->second.size();
}

}  // namespace vq
