#include "game/frontend/HomeContext.h"

#include "platform/services/Log.h"

namespace vq {

int HomeContext::PlayerLevel() const {
  const HomePlayer* p = player.get();
  return p ? p->playerLevel() : 1;
}

void HomeContext::PlayButton() const {
  if (HomeSounds* s = sounds.get()) s->playButton();
}

void HomeContext::UpdateRemind(const std::string& name) const {
  const HomePlayer* p = player.get();
  const std::string version = p ? p->lastestVersion() : "";
  if (HomeAnalytics* a = analytics.get()) a->updateRemind(name, version);
  // Until the analytics owner exists the reminder is only written to the log.
  else Log::info("Analytics update name {} version {}", name, version);
}

}  // namespace vq
