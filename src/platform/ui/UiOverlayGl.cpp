/*
 * Draws the UI's draw list with OpenGL. The pass registers itself on construction; each
 * DrawOverlay hands the screen size to the UI, has it build the list, uploads vertices and indices
 * and issues one draw call per non-empty batch. The program and buffers are made at the first draw
 * that has indices, when a GL context must be current. Texture copies are cached by image id,
 * uploaded again when the version changes and dropped after long disuse.
 */
#include "platform/ui/UiOverlayGl.h"

#include <map>
#include <memory>

#include <epoxy/gl.h>

#include "platform/services/Log.h"
#include "platform/ui/UiSystem.h"

namespace vq {
namespace {

// The same body compiles as GLSL 3.30 core and GLSL ES 3.00; only the first lines differ.
const char* kVertexBody = R"(
in vec2 aPos;
in vec2 aUv;
in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";
const char* kFragmentBody = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// Returns the shader object even when compiling fails; the error is logged here, and the link step
// in Init then fails and stops the draw.
GLuint Compile(GLenum type, const std::string& src) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::error("UiOverlay: shader did not compile: {}", log);
  }
  return s;
}

class UiOverlay : public OverlayPass {
 public:
  explicit UiOverlay(UiSystem& ui) : ui_(ui) { RegisterOverlayPass(this); }
  ~UiOverlay() override {
    UnregisterOverlayPass(this);
    // The context may already be gone at shutdown; GL objects go with it.
  }

  void DrawOverlay(int w, int h) override {
    ui_.SetScreenSize(w, h);
    const UiDrawList& list = ui_.BuildDrawList();
    if (list.indices.empty()) return;
    // A failed Init sets program_ back to 0, so the next draw tries again.
    if (!program_ && !Init()) return;
    glUseProgram(program_);
    // The vertex shader uses this size to turn pixels with y downward into clip space: on a
    // 1280x720 screen (0, 0) becomes (-1, 1) and (640, 360) becomes (0, 0).
    glUniform2f(screenLoc_, static_cast<float>(w), static_cast<float>(h));
    glUniform1i(texLoc_, 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiDrawVertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
    // The index buffer binding belongs to the vertex array, so vao_ has to be bound before this.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
                 list.indices.data(), GL_STREAM_DRAW);
    // List order alone decides what covers what, so neither depth nor winding may reject a
    // triangle.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends by source alpha, while alpha itself uses a source factor of one: half-opaque
    // over opaque gives 0.5 + 1 × 0.5 = 1, so an opaque target stays opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    for (const UiDrawBatch& b : list.batches) {
      if (b.indexCount == 0) continue;
      glBindTexture(GL_TEXTURE_2D, Texture(*b.texture));
      if (b.clipped) {
        glEnable(GL_SCISSOR_TEST);
        // Clip boxes measure y down from the top, glScissor up from the bottom: with h = 720,
        // clipY = 100 and clipH = 50 the box starts at 570.
        glScissor(b.clipX, h - (b.clipY + b.clipH), b.clipW, b.clipH);
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      // With an index buffer bound the last argument is a byte offset, so firstIndex 6 becomes 24.
      glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
    PruneTextures();
  }

 private:
  bool Init() {
    const bool es = !epoxy_is_desktop_gl();
    const std::string head = es ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
    GLuint vs = Compile(GL_VERTEX_SHADER, head + kVertexBody);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, head + kFragmentBody);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Locations take effect only when the program is linked, so they are set before it; the
    // numbers match the attribute pointers below.
    glBindAttribLocation(program_, 0, "aPos");
    glBindAttribLocation(program_, 1, "aUv");
    glBindAttribLocation(program_, 2, "aColor");
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
      Log::error("UiOverlay: shader program did not link");
      glDeleteProgram(program_);
      program_ = 0;
      return false;
    }
    screenLoc_ = glGetUniformLocation(program_, "uScreen");
    texLoc_ = glGetUniformLocation(program_, "uTex");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = sizeof(UiDrawVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiDrawVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiDrawVertex, u)));
    glEnableVertexAttribArray(2);
    // Normalized bytes reach the shader as 0..1, so 255 arrives as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(UiDrawVertex, r)));
    glBindVertexArray(0);
    return true;
  }

  GLuint Texture(const UiTexture& t) {
    // The lookup creates an empty entry for an image not seen before; its id of 0 leads to a new
    // GL texture.
    Entry& e = textures_[t.uid()];
    if (!e.id) {
      glGenTextures(1, &e.id);
      glBindTexture(GL_TEXTURE_2D, e.id);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, e.id);
    // An unchanged image costs only a bind; the pixels go up again when the versions differ.
    if (e.version != t.version()) {
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba().data());
      e.version = t.version();
    }
    e.usedFrame = frame_;
    return e.id;
  }

  /// Textures not drawn for a while (their owners are likely gone) give back their GL memory.
  void PruneTextures() {
    // Counts draws that reached the end of DrawOverlay, so frames with an empty list don't age the
    // textures.
    ++frame_;
    for (auto it = textures_.begin(); it != textures_.end();) {
      // An entry last used at frame 100 goes when the counter reaches 701. If its image is drawn
      // later, Texture makes and uploads a new copy.
      if (frame_ - it->second.usedFrame > 600) {
        glDeleteTextures(1, &it->second.id);
        it = textures_.erase(it);
      } else {
        ++it;
      }
    }
  }

  struct Entry {
    GLuint id = 0;
    uint64_t version = 0;
    uint64_t usedFrame = 0;
  };
  // Held by reference, so the UI must outlive this pass.
  UiSystem& ui_;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLint screenLoc_ = -1, texLoc_ = -1;
  std::map<uint64_t, Entry> textures_;
  uint64_t frame_ = 0;
};

}  // namespace

std::unique_ptr<OverlayPass> MakeUiOverlay(UiSystem& ui) { return std::make_unique<UiOverlay>(ui); }

}  // namespace vq
