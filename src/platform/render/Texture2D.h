// An RGBA8 image in memory that materials sample; the renderer uploads it when it changes.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"

namespace vq {

class Texture2D {
 public:
  enum class FilterMode { Point, Bilinear };
  enum class WrapMode { Repeat, Clamp };

  Texture2D(int width, int height);
  /// Reads a PNG or JPEG file; null (and a log line) when it cannot be read.
  static std::shared_ptr<Texture2D> Load(const std::string& path);

  int width() const { return width_; }
  int height() const { return height_; }
  void SetPixel(int x, int y, Color c);
  Color GetPixel(int x, int y) const;
  /// Row-major RGBA bytes, row 0 at the bottom.
  const std::vector<uint8_t>& pixels() const { return Made(); }
  void SetPixels(std::vector<uint8_t> rgba);
  /// Leaves the pixels unmade (costing no memory) until something first needs them, then takes them
  /// from `make` (width x height RGBA bytes, row 0 at the bottom): a texture never drawn is never made.
  void MakeLater(std::function<std::vector<uint8_t>()> make);
  /// Call after SetPixel edits so the GPU copy is refreshed.
  void Apply() { ++version_; }
  uint64_t version() const { return version_; }
  uint64_t serial() const { return serial_; }

  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Repeat;

 private:
  const std::vector<uint8_t>& Made() const {
    if (make_) MakeNow();
    return pixels_;
  }
  void MakeNow() const;
  int width_, height_;
  mutable std::vector<uint8_t> pixels_;
  mutable std::function<std::vector<uint8_t>()> make_;
  uint64_t version_ = 1;
  uint64_t serial_;
};

}  // namespace vq
