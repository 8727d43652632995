#include "content/audio/GameClips.h"

#include <algorithm>
#include <future>
#include <system_error>

#include "content/audio/GameSounds.h"
#include "platform/services/Log.h"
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
  using Recipe = synth::Buffer (*)();
  static const std::pair<const char*, Recipe> recipes[] = {
      {clips::IdleEngine, sounds::IdleEngine}, {clips::LowEngine, sounds::LowEngine},
      {clips::HighEngine, sounds::HighEngine}, {clips::Nitro, sounds::Nitro},
      {clips::Scrape, sounds::Scrape},         {clips::Horn, sounds::Horn},
      {clips::Wind, sounds::Wind},             {clips::BasicMetal, sounds::BasicMetal},
      {clips::HomeMusic, sounds::HomeMusic},   {clips::SwitchGear, sounds::SwitchGear},
      {clips::RoadImpact, sounds::RoadImpact}, {clips::Crash, sounds::Crash},
      {clips::LowCrash, sounds::LowCrash},     {clips::Button, sounds::Button},
      {clips::GameOver, sounds::GameOver},     {clips::ClaimReward, sounds::ClaimReward},
  };
  for (auto [n, make] : recipes)
    if (name == n) return AudioClip::Create(name, synth::kRate, 1, make());
  return nullptr;
}

std::vector<std::shared_ptr<AudioClip>> SynthesizeAllClips() {
  std::vector<std::future<std::shared_ptr<AudioClip>>> jobs;
  for (const std::string& n : GameClipNames()) jobs.push_back(std::async(std::launch::async, SynthesizeClip, n));
  std::vector<std::shared_ptr<AudioClip>> out;
  for (auto& j : jobs) out.push_back(j.get());
  return out;
}

namespace {

std::vector<std::future<std::shared_ptr<AudioClip>>>& ahead() {
  static std::vector<std::future<std::shared_ptr<AudioClip>>> jobs;
  return jobs;
}

/// The clips started ahead, once all of them could be started; none otherwise.
std::vector<std::shared_ptr<AudioClip>> TakeAhead() {
  std::vector<std::shared_ptr<AudioClip>> out;
  for (auto& j : ahead()) out.push_back(j.get());
  if (out.size() != GameClipNames().size()) out.clear();
  ahead().clear();
  return out;
}

}  // namespace

void SynthesizeGameClipsAhead() {
  if (!ahead().empty()) return;
  try {
    for (const std::string& n : GameClipNames()) ahead().push_back(std::async(std::launch::async, SynthesizeClip, n));
  } catch (const std::system_error& e) {
    Log::debug("Audio: no worker thread for the sounds ({}); making them when asked", e.what());
  }
}

void RegisterGameClips() {
  static bool done = false;
  if (done) return;
  done = true;
  std::vector<std::shared_ptr<AudioClip>> made = TakeAhead();
  if (made.empty()) made = SynthesizeAllClips();
  for (const auto& c : made) Resources::Register<AudioClip>("Sounds/" + c->name(), c);
  Log::debug("Audio: {} game sounds made", GameClipNames().size());
}

std::shared_ptr<AudioClip> GameClip(const std::string& name) {
  const std::string path = "Sounds/" + name;
  return Resources::Has<AudioClip>(path) ? Resources::Load<AudioClip>(path) : nullptr;
}

}  // namespace vq::content
