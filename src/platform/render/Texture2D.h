// An RGBA8 image in memory that materials sample; the renderer uploads it when it changes.
#pragma once
#include <cstdint>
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
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  void SetPixels(std::vector<uint8_t> rgba);
  /// Call after SetPixel edits so the GPU copy is refreshed.
  void Apply() { ++version_; }
  uint64_t version() const { return version_; }
  uint64_t serial() const { return serial_; }

  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Repeat;

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
  uint64_t serial_;
};

}  // namespace vq
