// A hidden GL context of its own (SDL2), for pictures drawn before or without a game window.
#pragma once

namespace vq {

/// Makes the process's offscreen context current, opening it the first time (desktop GL 3.3 core, else
/// GLES 3.0); false (logged once) when no display and no EGL can give one. It lives until the process ends.
bool MakeOffscreenContextCurrent();
/// Whether the context is OpenGL ES.
bool OffscreenContextIsGles();

}  // namespace vq
