// The sound devices behind the audio service, one per file: OpenAL Soft, and a silent one that keeps
// time so playing sounds still end when they should.
#pragma once
#include <memory>

#include "platform/audio/AudioBackend.h"

namespace vq {

/// OpenAL Soft on the default device; null (after one log line) when no device or context opens.
std::unique_ptr<AudioBackend> MakeOpenALBackend();
std::unique_ptr<AudioBackend> MakeSilentBackend();

}  // namespace vq
