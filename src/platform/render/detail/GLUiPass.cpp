/*
 * Turns a UI draw list into GL calls. Init links the program and records the vertex layout in a
 * vertex array; Draw then refills both buffers and issues one indexed draw per non-empty batch.
 * Each batch gets its image from a cache keyed by uid, which Draw ages and trims as its last step.
 * Init must have succeeded before Draw, and every method, the destructor included, needs the GL
 * context current.
 */
#include "platform/render/detail/GLUiPass.h"

#include <cstddef>

namespace vq::gl {
namespace {

// Positions arrive in pixels from the top-left corner with y down, and leave in clip space with y
// up. On an 800 x 600 screen (200, 150) becomes x = 200 / 800 * 2 - 1 = -0.5 and y = 1 - 150 / 600
// * 2 = 0.5.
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

}  // namespace

UiPass::~UiPass() {
  for (auto& [uid, e] : textures_) glDeleteTextures(1, &e.id);
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteProgram(program_.id);
}

bool UiPass::Init(bool gles) {
  if (!Link(program_, gles, "", kVertexBody, kFragmentBody, "overlay", {"aPos", "aUv", "aColor"})) return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The vertex array remembers the index buffer bound here, while each glVertexAttribPointer below
  // captures the current GL_ARRAY_BUFFER, so both binds must come first.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const GLsizei stride = sizeof(UiDrawVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiDrawVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiDrawVertex, u)));
  glEnableVertexAttribArray(2);
  // Reads four bytes starting at r, normalised so that 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(UiDrawVertex, r)));
  glBindVertexArray(0);
  return true;
}

void UiPass::Draw(const UiDrawList& list, int w, int h) {
  if (list.indices.empty()) return;
  glUseProgram(program_.id);
  glUniform2f(program_["uScreen"], static_cast<float>(w), static_cast<float>(h));
  glUniform1i(program_["uTex"], 0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiDrawVertex)),
               list.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
               list.indices.data(), GL_STREAM_DRAW);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage builds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
  // 0.75, where the colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  for (const UiDrawBatch& b : list.batches) {
    if (b.indexCount == 0) continue;
    glBindTexture(GL_TEXTURE_2D, Texture(*b.texture));
    if (b.clipped) {
      glEnable(GL_SCISSOR_TEST);
      // GL measures the scissor box from the bottom edge, the clip from the top: with h = 600,
      // clipY = 100 and clipH = 50 the box starts at 450.
      glScissor(b.clipX, h - (b.clipY + b.clipH), b.clipW, b.clipH);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
  PruneTextures();
}

GLuint UiPass::Texture(const OverlayImage& t) {
  Entry& e = textures_[t.uid()];
  if (!e.id) {
    glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    // Only level 0 is uploaded, and GL's default minifying filter wants mipmaps, so without this
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glBindTexture(GL_TEXTURE_2D, e.id);
  if (e.version != t.version()) {
    // Rows are tightly packed; under GL's default alignment of 4, a 5-byte row would be read as 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (t.format() == PixelFormat::Alpha8) {
      // One byte a pixel on the GPU too; sampled as white with that alpha.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t.width(), t.height(), 0, GL_RED, GL_UNSIGNED_BYTE, t.pixels().data());
      const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
      for (int i = 0; i < 4; ++i) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R + i, swizzle[i]);
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels().data());
    }
    e.version = t.version();
  }
  e.usedFrame = frame_;
  return e.id;
}

// Ages are counted in draws that had indices, as an empty list returns before this runs. An image
// last used at 100 survives 700 (a difference of 600) and goes at 701; if drawn again later, it
// gets a new entry and upload.
void UiPass::PruneTextures() {
  // Images not drawn for a while (their owners are likely gone) give back their GPU memory.
  ++frame_;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.usedFrame > 600) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace vq::gl
