// Interface sounds and music loops, synthesized.
#pragma once
#include <memory>

#include "game/ui/SoundChannel.h"

namespace vq::content {

std::shared_ptr<SoundClip> SynthButtonClick();
std::shared_ptr<SoundClip> SynthGameOver();
std::shared_ptr<SoundClip> SynthClaimReward();
std::shared_ptr<SoundClip> SynthCountingTick();
/// A driving rock loop (the race music).
std::shared_ptr<SoundClip> SynthBasicMetal();
/// A calm loop for the garage.
std::shared_ptr<SoundClip> SynthHomeMusic();

}  // namespace vq::content
