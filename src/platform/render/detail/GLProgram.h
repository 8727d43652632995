// The one shader helper of the GL backend: programs built from bodies that compile both as GLSL 3.30
// core and as GLSL ES 3.00 (only the first lines differ), with their uniform locations looked up once.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/detail/GLApi.h"

namespace vq::gl {

struct Program {
  GLuint id = 0;
  /// By the name's text: callers pass literals, so after the first frame a lookup compares pointers.
  std::vector<std::pair<const char*, GLint>> loc;
  GLint operator[](const char* name);
};

/// Compiles and links vs and fs into p, with `defines` (lines of "#define NAME value") put after the
/// version line of both; attributes, when given, are bound to locations 0, 1, 2... False, with a log
/// line naming `what`, when the driver refuses either.
bool Link(Program& p, bool gles, const std::string& defines, const char* vs, const char* fs, const char* what,
          std::initializer_list<const char*> attributes = {});

}  // namespace vq::gl
