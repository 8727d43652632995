// An image drawn over the finished frame (the UI's pictures), kept in memory so everything that
// builds with it runs headless; the GPU copy is refreshed whenever its version moves on. Either full
// colour (RGBA8) or coverage only (one byte a pixel, drawn as white with that alpha: glyph atlases).
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace vq {

enum class PixelFormat { Rgba8, Alpha8 };

class OverlayImage {
 public:
  OverlayImage(int width, int height, PixelFormat format = PixelFormat::Rgba8);
  int width() const { return width_; }
  int height() const { return height_; }
  PixelFormat format() const { return format_; }
  int bytesPerPixel() const { return format_ == PixelFormat::Rgba8 ? 4 : 1; }
  /// Rows from the top, bytesPerPixel() bytes a pixel.
  const std::vector<uint8_t>& pixels() const { return Painted(); }
  std::vector<uint8_t>& pixels() { return Painted(); }
  /// The pixels of an RGBA8 image.
  const std::vector<uint8_t>& rgba() const { return Painted(); }
  std::vector<uint8_t>& rgba() { return Painted(); }
  /// Leaves the pixels unmade (and costing no memory) until something first reads or writes them; then
  /// they start clear and `paint` draws them. Pictures no one shows, as in a headless run, are never made.
  void PaintLater(std::function<void(OverlayImage&)> paint);
  bool painted() const { return !paint_; }
  /// Makes the image bigger, keeping what it holds at the top left (the rest clear).
  void Grow(int width, int height);
  /// Sets room aside for growing taller up to `height` rows without moving the pixels; memory that is
  /// set aside but never grown into is never touched, so it costs no resident memory.
  void ReserveRows(int height);
  uint64_t version() const { return version_; }
  /// Unique for the life of the process (never reused by a later image).
  uint64_t uid() const { return uid_; }
  void MarkChanged() { ++version_; }

 protected:
  std::vector<uint8_t>& Painted() const {
    if (paint_) PaintNow();
    return pixels_;
  }
  int width_, height_;
  PixelFormat format_;

 private:
  mutable std::vector<uint8_t> pixels_;
  mutable std::function<void(OverlayImage&)> paint_;
  void PaintNow() const;
  uint64_t version_ = 1;
  uint64_t uid_;
};

}  // namespace vq
