/*
 * Supplies a GL backend factory that returns null whatever its argument.
 */
#include "platform/render/RenderBackend.h"

namespace vq {

std::unique_ptr<RenderBackend> CreateGLRenderBackend(bool) { return nullptr; }

}  // namespace vq
