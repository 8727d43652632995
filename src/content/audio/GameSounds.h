// Recipes for each of the game's sounds, as mono 22050 Hz sample buffers.
#pragma once
#include "content/audio/ClipSynth.h"

namespace vq::content::sounds {

synth::Buffer IdleEngine();
synth::Buffer LowEngine();
synth::Buffer HighEngine();
synth::Buffer Nitro();
synth::Buffer Scrape();
synth::Buffer Horn();
synth::Buffer Wind();
synth::Buffer BasicMetal();
synth::Buffer HomeMusic();
synth::Buffer SwitchGear();
synth::Buffer RoadImpact();
synth::Buffer Crash();
synth::Buffer LowCrash();
synth::Buffer Button();
synth::Buffer GameOver();
synth::Buffer ClaimReward();

}  // namespace vq::content::sounds
