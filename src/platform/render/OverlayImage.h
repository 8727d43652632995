// An RGBA8 image drawn over the finished frame (the UI's pictures), kept in memory so everything that
// builds with it runs headless; the GPU copy is refreshed whenever its version moves on.
#pragma once
#include <cstdint>
#include <vector>

namespace vq {

class OverlayImage {
 public:
  OverlayImage(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  /// Rows from the top.
  const std::vector<uint8_t>& rgba() const { return rgba_; }
  std::vector<uint8_t>& rgba() { return rgba_; }
  uint64_t version() const { return version_; }
  /// Unique for the life of the process (never reused by a later image).
  uint64_t uid() const { return uid_; }
  void MarkChanged() { ++version_; }

 protected:
  int width_, height_;
  std::vector<uint8_t> rgba_;

 private:
  uint64_t version_ = 1;
  uint64_t uid_;
};

}  // namespace vq
