#include "platform/render/RenderSystem.h"

#include <stb/stb_image_write.h>

#include "platform/render/RenderBackend.h"
#include "platform/services/Log.h"

namespace vq {

RenderSystem::RenderSystem() : backend_(std::make_unique<NullRenderBackend>()) {}
RenderSystem::~RenderSystem() = default;

RenderSystem& RenderSystem::current() { return Engine::current()->service<RenderSystem>(); }

void RenderSystem::UseBackend(std::unique_ptr<RenderBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

bool RenderSystem::isNull() const { return backend_->isNull(); }

void RenderSystem::SetViewportSize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

void RenderSystem::Render() { ++frames_; }

bool RenderSystem::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  return backend_->ReadPixels(rgba, width, height);
}

bool RenderSystem::SaveScreenshot(const std::string& path) {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  if (!ReadPixels(px, w, h)) {
    Log::warn("Screenshot: no rendered frame to write (headless run?)");
    return false;
  }
  if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
    Log::warn("Screenshot: cannot write {}", path);
    return false;
  }
  Log::info("Screenshot: wrote {} ({}x{})", path, w, h);
  return true;
}

}  // namespace vq
