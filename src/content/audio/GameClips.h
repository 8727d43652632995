// The game's sounds, synthesized once at start-up and registered by name: Resources path
// "Sounds/<name>", e.g. Resources::Load<AudioClip>("Sounds/BasicMetal").
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace vq::content {

namespace clips {
inline constexpr const char* IdleEngine = "IdleEngine";    // loop; engine at rest, pitched 1..3
inline constexpr const char* LowEngine = "LowEngine";      // loop; under load at low revs
inline constexpr const char* HighEngine = "HighEngine";    // loop; pulling hard at high revs
inline constexpr const char* Nitro = "Nitro";              // loop; the boost's hiss and roar
inline constexpr const char* SwitchGear = "SwitchGear";    // one-shot gear change
inline constexpr const char* Scrape = "Scrape";            // loop; metal along a car or rail
inline constexpr const char* Horn = "Horn";                // loop while held
inline constexpr const char* Wind = "Wind";                // loop
inline constexpr const char* RoadImpact = "RoadImpact";    // one-shot landing thump
inline constexpr const char* Crash = "Crash";              // one-shot
inline constexpr const char* LowCrash = "LowCrash";        // one-shot, a lighter knock
inline constexpr const char* Button = "Button";            // interface click
inline constexpr const char* GameOver = "GameOver";        // interface jingle
inline constexpr const char* ClaimReward = "ClaimReward";  // interface jingle
inline constexpr const char* BasicMetal = "BasicMetal";    // music loop of the race
inline constexpr const char* HomeMusic = "HomeMusic";      // music loop of the home scene
}  // namespace clips

/// Every clip name above, loops first.
const std::vector<std::string>& GameClipNames();
/// True for the clips made to loop seamlessly.
bool IsLoopClip(const std::string& name);
/// Every clip of GameClipNames, in that order, made afresh; the clips are made side by side on the
/// machine's cores, so start-up waits only for the longest.
std::vector<std::shared_ptr<AudioClip>> SynthesizeAllClips();
/// Synthesizes every clip (the first call only) and registers each under "Sounds/<name>".
void RegisterGameClips();
/// Starts synthesizing every clip on worker threads, for RegisterGameClips to take later: the game
/// calls it first thing, so the sounds are made while the window opens.
void SynthesizeGameClipsAhead();
/// The registered clip of that name (after RegisterGameClips), or null.
std::shared_ptr<AudioClip> GameClip(const std::string& name);
/// Builds one clip afresh, without registering it; null for an unknown name.
std::shared_ptr<AudioClip> SynthesizeClip(const std::string& name);

}  // namespace vq::content
