// Interface sounds and music loops, synthesized.
#pragma once
#include <memory>

#include "platform/audio/AudioClip.h"

namespace vq::content {

std::shared_ptr<AudioClip> SynthButtonClick();
std::shared_ptr<AudioClip> SynthGameOver();
std::shared_ptr<AudioClip> SynthClaimReward();
std::shared_ptr<AudioClip> SynthCountingTick();
/// A driving rock loop (the race music).
std::shared_ptr<AudioClip> SynthBasicMetal();
/// A calm loop for the garage.
std::shared_ptr<AudioClip> SynthHomeMusic();

}  // namespace vq::content
