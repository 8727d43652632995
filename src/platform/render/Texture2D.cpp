/*
 * Keeps an image's pixels in main memory, either stored at once or produced by a maker on first
 * access. Reads and single-pixel edits go through Made(), which runs a pending maker first.
 * SetPixels and MakeLater replace the whole content and raise the version themselves.
 */
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <atomic>

#include <stb/stb_image.h>

#include "platform/services/Log.h"

namespace vq {
namespace {
// Clamps, then rounds to nearest: 0.5 gives 127.5 + 0.5, stored as 128.
uint8_t byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
std::atomic<uint64_t> nextSerial{1};
}  // namespace

Texture2D::Texture2D(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * height_ * 4, 255), serial_(nextSerial++) {}

std::shared_ptr<Texture2D> Texture2D::Load(const std::string& path) {
  int w = 0, h = 0, n = 0;
  // Image files are decoded top row first, while row 0 here is the bottom one.
  stbi_set_flip_vertically_on_load(1);
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    Log::warn("Texture2D.Load: cannot read {}", path);
    return nullptr;
  }
  auto t = std::make_shared<Texture2D>(w, h);
  t->SetPixels(std::vector<uint8_t>(data, data + static_cast<size_t>(w) * h * 4));
  stbi_image_free(data);
  return t;
}

void Texture2D::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Made();
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = byte(c.r); p[1] = byte(c.g); p[2] = byte(c.b); p[3] = byte(c.a);
}

Color Texture2D::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const uint8_t* p = &Made()[(static_cast<size_t>(y) * width_ + x) * 4];
  return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

void Texture2D::SetPixels(std::vector<uint8_t> rgba) {
  if (rgba.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4) {
    Log::warn("Texture2D.SetPixels: {} bytes for a {}x{} texture, ignored", rgba.size(), width_, height_);
    return;
  }
  // A maker still pending would otherwise replace these pixels at the next access.
  make_ = nullptr;
  pixels_ = std::move(rgba);
  Apply();
}

void Texture2D::MakeLater(std::function<std::vector<uint8_t>()> make) {
  make_ = std::move(make);
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  std::vector<uint8_t>().swap(pixels_);
  Apply();
}

void Texture2D::MakeNow() const {
  // Taken out before it runs, so a maker that reads this texture finds none pending and does not
  // start itself again.
  auto make = std::move(make_);
  make_ = nullptr;
  pixels_ = make();
  // A maker that gives the wrong size leaves the texture as a new one would be: white.
  if (pixels_.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4)
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 255);
}

}  // namespace vq
