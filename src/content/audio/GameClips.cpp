/*
 * Turns the sound recipes into named audio clips and registers them as resources.
 * SynthesizeGameClipsAhead starts one job per name, and RegisterGameClips later collects the
 * samples, or makes every clip then if the early start fell short. The order of GameClipNames ties
 * each job to its name. The pending jobs sit in one list without a lock, so both functions belong
 * on the same thread.
 */
#include "content/audio/GameClips.h"

#include <algorithm>
#include <future>
#include <system_error>

#include "content/audio/GameSounds.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/Resources.h"

namespace vq::content {

// A new name also needs an entry in RecipeOf, because the jobs call the recipe found there without
// checking it for null; a looping one belongs in IsLoopClip too.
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

namespace {

using Recipe = synth::Buffer (*)();

Recipe RecipeOf(const std::string& name) {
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
  // Compares the text, not the pointers, since name is a std::string.
  for (auto [n, make] : recipes)
    if (name == n) return make;
  return nullptr;
}

}  // namespace

std::shared_ptr<AudioClip> SynthesizeClip(const std::string& name) {
  const Recipe make = RecipeOf(name);
  return make ? AudioClip::Create(name, synth::kRate, 1, make()) : nullptr;
}

std::vector<std::shared_ptr<AudioClip>> SynthesizeAllClips() {
  // The threads only compute samples; the clips that keep them are made here, so what stays lives in
  // this thread's heap and the workers' scratch memory can all be handed back.
  std::vector<std::future<synth::Buffer>> jobs;
  // The async policy forces a thread for each clip; the default policy may put the work off until
  // get() and run the clips one after another.
  for (const std::string& n : GameClipNames()) jobs.push_back(std::async(std::launch::async, RecipeOf(n)));
  std::vector<std::shared_ptr<AudioClip>> out;
  for (size_t i = 0; i < jobs.size(); ++i) out.push_back(AudioClip::Create(GameClipNames()[i], synth::kRate, 1, jobs[i].get()));
  return out;
}

namespace {

std::vector<std::future<synth::Buffer>>& ahead() {
  // Filled by SynthesizeGameClipsAhead and emptied by TakeAhead.
  static std::vector<std::future<synth::Buffer>> jobs;
  return jobs;
}

/// The clips made from the samples computed ahead, once every one of them could be started; none otherwise.
std::vector<std::shared_ptr<AudioClip>> TakeAhead() {
  std::vector<std::future<synth::Buffer>> jobs = std::move(ahead());
  // A moved-from vector has no promised content, so it is cleared to make sure the jobs are taken
  // only once.
  ahead().clear();
  std::vector<std::shared_ptr<AudioClip>> out;
  // With only some jobs started, the whole batch is dropped. Futures from std::async wait for
  // their threads when destroyed, so this return can take a while.
  if (jobs.size() != GameClipNames().size()) return out;
  // get() waits for that clip's samples and rethrows what its recipe threw.
  for (size_t i = 0; i < jobs.size(); ++i) out.push_back(AudioClip::Create(GameClipNames()[i], synth::kRate, 1, jobs[i].get()));
  return out;
}

}  // namespace

void SynthesizeGameClipsAhead() {
  if (!ahead().empty()) return;
  try {
    for (const std::string& n : GameClipNames()) ahead().push_back(std::async(std::launch::async, RecipeOf(n)));
  } catch (const std::system_error& e) {
    // Jobs started before the failure stay in the list; their count no longer matches the names,
    // so TakeAhead discards them.
    Log::debug("Audio: no worker thread for the sounds ({}); making them when asked", e.what());
  }
}

void RegisterGameClips() {
  static bool done = false;
  if (done) return;
  done = true;
  std::vector<std::shared_ptr<AudioClip>> made = TakeAhead();
  // Covers both cases: the early start never happened, or it could not start every job.
  if (made.empty()) made = SynthesizeAllClips();
  const bool heard = !Application::isHeadless();
  for (const auto& c : made) {
    // A headless run plays nothing: the clips keep their lengths and make their samples again if asked.
    if (!heard) c->ReleaseSamples(RecipeOf(c->name()));
    Resources::Register<AudioClip>("Sounds/" + c->name(), c);
  }
  Log::debug("Audio: {} game sounds made", GameClipNames().size());
}

std::shared_ptr<AudioClip> GameClip(const std::string& name) {
  const std::string path = "Sounds/" + name;
  // Asks Has first, so an unregistered name gives null without a Load being tried.
  return Resources::Has<AudioClip>(path) ? Resources::Load<AudioClip>(path) : nullptr;
}

}  // namespace vq::content
