// Platform-internal: the one place the GL headers come from. The phone build (VELQUORA_GLES) compiles
// against OpenGL ES 3.0's own header, so a call desktop GL alone has does not build there.
#pragma once
#if defined(VELQUORA_GLES)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
