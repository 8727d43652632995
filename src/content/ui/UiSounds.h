// The result panel's counting tick, synthesized; the other interface sounds are the game's clips.
#pragma once
#include <memory>

#include "platform/audio/AudioClip.h"

namespace vq::content {

std::shared_ptr<AudioClip> SynthCountingTick();

}  // namespace vq::content
