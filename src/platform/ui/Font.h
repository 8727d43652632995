// Fonts for labels: FreeType renders glyphs on demand into one atlas per font, one byte a pixel (the
// glyph's coverage), 1024 texels square at first and grown when the text needs more room.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/ui/UiTexture.h"

namespace vq {

struct GlyphInfo {
  bool valid = false;
  float advance = 0;             // pixels
  int bearingX = 0, bearingY = 0;  // pixels from the pen position to the bitmap's left and top
  int width = 0, height = 0;     // bitmap size in pixels
  Vector2 uvMin, uvMax;          // in the atlas, v downward
  int atlasX = 0, atlasY = 0;    // texels, top left of the bitmap in the atlas
};

class Font {
 public:
  /// Loads a TrueType file; null (and a log line) when it cannot be read.
  static std::shared_ptr<Font> Load(const std::string& path);
  /// The game's regular and bold faces (Roboto), loaded once; null if the font is not installed.
  static std::shared_ptr<Font> Default();
  static std::shared_ptr<Font> DefaultBold();
  ~Font();

  /// The glyph of a code point at a pixel size, rendered into the atlas if new. A code point the face
  /// lacks comes back as the face's missing-glyph box, never as nothing.
  const GlyphInfo& Glyph(char32_t codepoint, int pixelSize);
  bool HasGlyph(char32_t codepoint) const;
  float Ascender(int pixelSize) const;
  float Descender(int pixelSize) const;  // negative
  float LineHeight(int pixelSize) const;
  float Kerning(char32_t left, char32_t right, int pixelSize) const;
  const std::shared_ptr<UiTexture>& atlas() const { return atlas_; }
  /// Bumped when the atlas grew or was full and started over; labels rebuild their meshes then.
  uint64_t atlasGeneration() const { return generation_; }
  const std::string& path() const { return path_; }

 private:
  Font() = default;
  void ResetAtlas();
  /// Twice the room (taller first, then wider), up to the biggest size; false when it is that already.
  bool GrowAtlas();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
  std::shared_ptr<UiTexture> atlas_;
  std::unordered_map<uint64_t, GlyphInfo> glyphs_;
  int penX_ = 1, penY_ = 1, rowHeight_ = 0;
  int rowStartX_ = 2;  // where rows begin: the left edge, or the right half once the atlas grew wider
  uint64_t generation_ = 1;
};

}  // namespace vq
