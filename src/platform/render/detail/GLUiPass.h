// The GL side of the screen overlay: uploads a UI draw list each frame and draws it batch by batch,
// with its images kept on the GPU while they are in use.
#pragma once
#include <map>

#include "platform/render/OverlayDrawList.h"
#include "platform/render/detail/GLApi.h"
#include "platform/render/detail/GLProgram.h"

namespace vq::gl {

class UiPass {
 public:
  ~UiPass();
  bool Init(bool gles);
  /// Draws into the bound framebuffer of width x height pixels.
  void Draw(const UiDrawList& list, int width, int height);

 private:
  GLuint Texture(const OverlayImage& t);
  void PruneTextures();

  struct Entry {
    GLuint id = 0;
    uint64_t version = 0;
    uint64_t usedFrame = 0;
  };
  Program program_;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  std::map<uint64_t, Entry> textures_;
  uint64_t frame_ = 0;
};

}  // namespace vq::gl
