/*
 * Builds a GL program from two shader bodies under a shared head, then answers uniform lookups
 * from a list that grows on first use. A failed build logs the driver's message and leaves no
 * shader or program object behind.
 */
#include "platform/render/detail/GLProgram.h"

#include <cstring>

#include "platform/services/Log.h"

namespace vq::gl {
namespace {

GLuint Compile(GLenum type, const std::string& src, const char* what) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::error("Renderer: {} shader does not compile: {}", what, log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLint Program::operator[](const char* name) {
  for (const auto& [n, l] : loc)
    if (n == name) return l;
  // The same text can sit at another address; storing the new pointer lets the next lookup from
  // there match in the first loop.
  for (auto& [n, l] : loc)
    if (std::strcmp(n, name) == 0) {
      n = name;
      return l;
    }
  // A name the program lacks gives -1, which is cached too; glUniform calls ignore that location.
  const GLint l = glGetUniformLocation(id, name);
  loc.emplace_back(name, l);
  return l;
}

bool Link(Program& p, bool gles, const std::string& defines, const char* vs, const char* fs, const char* what,
          std::initializer_list<const char*> attributes) {
  const std::string head = (gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                 : "#version 330 core\n") + defines;
  GLuint v = Compile(GL_VERTEX_SHADER, head + vs, what);
  GLuint f = Compile(GL_FRAGMENT_SHADER, head + fs, what);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return false;
  }
  p.id = glCreateProgram();
  glAttachShader(p.id, v);
  glAttachShader(p.id, f);
  GLuint location = 0;
  // Bindings take effect only at link time, so they must come before glLinkProgram.
  for (const char* a : attributes) glBindAttribLocation(p.id, location++, a);
  glLinkProgram(p.id);
  // Still attached, the shaders are only marked here and go when the program is deleted.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
    Log::error("Renderer: {} program does not link: {}", what, log);
    glDeleteProgram(p.id);
    p.id = 0;
    return false;
  }
  return true;
}

}  // namespace vq::gl
