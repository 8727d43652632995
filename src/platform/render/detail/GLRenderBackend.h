// The OpenGL 3.3 core / OpenGL ES 3.0 backend, and what the window needs to know of the context.
#pragma once
#include <memory>
#include <string>

#include "platform/render/RenderBackend.h"

namespace vq {

/// Needs the context current when made and used; null (logged) when its shaders do not build.
std::unique_ptr<RenderBackend> CreateGLRenderBackend(bool gles);
/// True when the GL code was built against OpenGL ES 3.0 alone (the phone build): windows then ask for
/// an ES context, through EGL.
bool GLBackendIsEsOnly();
/// The current context's version and renderer, as "4.5 (Compatibility Profile) Mesa 22.3.6 (llvmpipe ...)".
std::string DescribeGLContext();

}  // namespace vq
