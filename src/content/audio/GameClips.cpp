#include "content/audio/GameClips.h"

#include <algorithm>

#include "platform/services/Resources.h"

namespace vq::content {

const std::vector<std::string>& GameClipNames() {
  static const std::vector<std::string> names = {
      clips::IdleEngine, clips::LowEngine, clips::HighEngine, clips::Nitro,      clips::Scrape,
      clips::Horn,       clips::Wind,      clips::BasicMetal, clips::HomeMusic,  clips::SwitchGear,
      clips::RoadImpact, clips::Crash,     clips::LowCrash,   clips::Button,     clips::GameOver,
      clips::ClaimReward};
  return names;
}

bool IsLoopClip(const std::string& name) {
  static const std::vector<std::string> loops = {clips::IdleEngine, clips::LowEngine, clips::HighEngine,
                                                 clips::Nitro,      clips::Scrape,    clips::Horn,
                                                 clips::Wind,       clips::BasicMetal, clips::HomeMusic};
  return std::find(loops.begin(), loops.end(), name) != loops.end();
}

std::shared_ptr<AudioClip> SynthesizeClip(const std::string& name) {
  if (std::find(GameClipNames().begin(), GameClipNames().end(), name) == GameClipNames().end()) return nullptr;
  return AudioClip::Create(name, 22050, 1, std::vector<float>(22050, 0.0f));
}

void RegisterGameClips() {
  static bool done = false;
  if (done) return;
  done = true;
  for (const std::string& n : GameClipNames()) Resources::Register<AudioClip>("Sounds/" + n, SynthesizeClip(n));
}

std::shared_ptr<AudioClip> GameClip(const std::string& name) {
  const std::string path = "Sounds/" + name;
  return Resources::Has<AudioClip>(path) ? Resources::Load<AudioClip>(path) : nullptr;
}

}  // namespace vq::content
