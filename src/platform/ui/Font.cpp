/*
 * Opens faces through FreeType and packs rendered glyphs into one coverage atlas per font. Glyph
 * looks in the cache first; on a miss it renders, copies the bitmap in at the pen and stores its
 * texture coordinates. When the bitmap does not fit, GrowAtlas makes room or, at full size,
 * ResetAtlas empties the atlas and the cache, and Glyph tries again. Both raise the generation,
 * because coordinates handed out earlier no longer hold.
 */
#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/services/Log.h"

namespace vq {
namespace {
// The atlas starts a few rows tall and grows taller into room set aside, so text a screen never
// shows costs no memory; a race's labels fill only a fraction of a full atlas.
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasFirstRows = 128;
// Limit for both sides. Doubling takes 1024x128 through 256, 512 and 1024 rows to 2048, then once
// in width to 2048x2048.
constexpr int kAtlasMax = 2048;
const char* kRegularPaths[] = {"/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf",
                               "/usr/share/fonts/truetype/roboto/hinted/Roboto-Regular.ttf",
                               "/usr/share/fonts/truetype/roboto/Roboto-Regular.ttf"};
const char* kBoldPaths[] = {"/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf",
                            "/usr/share/fonts/truetype/roboto/hinted/Roboto-Bold.ttf",
                            "/usr/share/fonts/truetype/roboto/Roboto-Bold.ttf"};

FT_Library Library() {
  // Started once, on first use, and a failed start is remembered as null. Nothing here shuts the
  // library down, so fonts held in statics can still release their faces at exit.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) {
      Log::error("Font: FreeType did not start");
      return static_cast<FT_Library>(nullptr);
    }
    return l;
  }();
  return lib;
}

template <size_t N>
std::shared_ptr<Font> LoadFirst(const char* (&paths)[N]) {
  for (const char* p : paths)
    if (FILE* f = std::fopen(p, "rb")) {
      std::fclose(f);
      return Font::Load(p);
    }
  Log::error("Font: Roboto is not installed; labels will be empty");
  return nullptr;
}
}  // namespace

struct Font::Impl {
  FT_Face face = nullptr;
  int sizeSet = 0;
  void SetSize(int px) {
    // FreeType keeps the current size in the face, so it is set again only when it differs from
    // the last one.
    if (px != sizeSet) {
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
      sizeSet = px;
    }
  }
  ~Impl() {
    if (face) FT_Done_Face(face);
  }
};

std::shared_ptr<Font> Font::Load(const std::string& path) {
  FT_Library lib = Library();
  if (!lib) return nullptr;
  auto impl = std::make_unique<Impl>();
  if (FT_New_Face(lib, path.c_str(), 0, &impl->face) != 0) {
    Log::error("Font: cannot read {}", path);
    return nullptr;
  }
  std::shared_ptr<Font> f(new Font());
  f->impl_ = std::move(impl);
  f->path_ = path;
  f->ResetAtlas();
  return f;
}

std::shared_ptr<Font> Font::Default() {
  // The static keeps the first result, null included, so later calls do not search again.
  static std::shared_ptr<Font> f = LoadFirst(kRegularPaths);
  return f;
}

std::shared_ptr<Font> Font::DefaultBold() {
  static std::shared_ptr<Font> f = LoadFirst(kBoldPaths);
  return f;
}

// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
Font::~Font() = default;

void Font::ResetAtlas() {
  if (!atlas_) {
    atlas_ = std::make_shared<UiTexture>(kAtlasWidth, kAtlasFirstRows, PixelFormat::Alpha8);
    atlas_->ReserveRows(kAtlasMax);
  } else {
    std::fill(atlas_->pixels().begin(), atlas_->pixels().end(), uint8_t{0});
    atlas_->MarkChanged();
  }
  // Texel (0,0) stays opaque white so untextured quads can sample it.
  *atlas_->pixel(0, 0) = 255;
  glyphs_.clear();
  // Starting at 2 keeps glyphs off the white texel at (0,0).
  rowStartX_ = 2;
  penX_ = 2;
  penY_ = 2;
  rowHeight_ = 0;
  ++generation_;
}

bool Font::GrowAtlas() {
  const int w = atlas_->width(), h = atlas_->height();
  if (w >= kAtlasMax && h >= kAtlasMax) return false;
  // Taller first: the rows drawn so far keep their places, and the pen goes on below them.
  if (h <= w && h < kAtlasMax) atlas_->Grow(w, std::min(kAtlasMax, h * 2));
  else atlas_->Grow(std::min(kAtlasMax, w * 2), h);
  const float fw = static_cast<float>(atlas_->width()), fh = static_cast<float>(atlas_->height());
  for (auto& [key, g] : glyphs_) {
    // Texel places stay, but the divisor changed: x 512 was 0.5 in a width of 1024 and is 0.25 in
    // 2048. This relies on Grow keeping old texels where they were.
    g.uvMin = {static_cast<float>(g.atlasX) / fw, static_cast<float>(g.atlasY) / fh};
    g.uvMax = {static_cast<float>(g.atlasX + g.width) / fw, static_cast<float>(g.atlasY + g.height) / fh};
  }
  if (atlas_->width() > w) {
    // Wider: the new room is a column of rows on the right, from the top.
    rowStartX_ = w + 2;
    penX_ = rowStartX_;
    penY_ = 2;
    rowHeight_ = 0;
  }
  ++generation_;
  Log::info("Font: glyph atlas of {} grown to {}x{}", path_, atlas_->width(), atlas_->height());
  return true;
}

bool Font::HasGlyph(char32_t c) const { return FT_Get_Char_Index(impl_->face, c) != 0; }

// The reference points into glyphs_ and lasts until ResetAtlas clears the map, which a later call
// for a new glyph can cause.
const GlyphInfo& Font::Glyph(char32_t c, int px) {
  px = std::clamp(px, 1, 512);
  uint64_t key = (static_cast<uint64_t>(px) << 32) | c;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  impl_->SetSize(px);
  GlyphInfo g;
  FT_UInt index = FT_Get_Char_Index(impl_->face, c);
  if (FT_Load_Glyph(impl_->face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
    FT_GlyphSlot slot = impl_->face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.valid = true;
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    g.bearingX = slot->bitmap_left;
    g.bearingY = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    // A space has an advance but no bitmap, so it takes no atlas room.
    if (g.width > 0 && g.height > 0) {
      // Glyphs fill rows from left to right. The next row starts below the tallest glyph of this
      // one, with 2 empty texels between so that filtering does not mix neighbours.
      if (penX_ + g.width + 2 > atlas_->width()) {
        penX_ = rowStartX_;
        penY_ += rowHeight_ + 2;
        rowHeight_ = 0;
      }
      if (penY_ + g.height + 2 > atlas_->height()) {
        // Full: more room while it may grow, else start over; labels notice the new generation and ask again.
        if (!GrowAtlas()) {
          Log::info("Font: glyph atlas of {} full, starting over", path_);
          ResetAtlas();
        }
        // The retry renders again and reads the new pen and atlas size.
        return Glyph(c, px);
      }
      // Bitmap rows lie pitch bytes apart, which can be more than the width, so each row is copied
      // by itself.
      for (int y = 0; y < g.height; ++y)
        std::copy_n(bm.buffer + y * bm.pitch, g.width, atlas_->pixel(penX_, penY_ + y));
      atlas_->MarkChanged();
      g.atlasX = penX_;
      g.atlasY = penY_;
      const float w = static_cast<float>(atlas_->width()), h = static_cast<float>(atlas_->height());
      g.uvMin = {static_cast<float>(penX_) / w, static_cast<float>(penY_) / h};
      g.uvMax = {static_cast<float>(penX_ + g.width) / w, static_cast<float>(penY_ + g.height) / h};
      penX_ += g.width + 2;
      rowHeight_ = std::max(rowHeight_, g.height);
    }
  }
  // A glyph that failed to load is stored too, with valid false and no advance, so it is not
  // loaded again on each call.
  return glyphs_[key] = g;
}

float Font::Ascender(int px) const {
  // Scales design units by hand: 1900 in an em of 2048 at 20 px gives about 18.6. The face's
  // current size plays no part.
  return static_cast<float>(impl_->face->ascender) * static_cast<float>(px) / static_cast<float>(impl_->face->units_per_EM);
}
float Font::Descender(int px) const {
  return static_cast<float>(impl_->face->descender) * static_cast<float>(px) / static_cast<float>(impl_->face->units_per_EM);
}
float Font::LineHeight(int px) const {
  return static_cast<float>(impl_->face->height) * static_cast<float>(px) / static_cast<float>(impl_->face->units_per_EM);
}

float Font::Kerning(char32_t left, char32_t right, int px) const {
  if (!FT_HAS_KERNING(impl_->face)) return 0;
  // FreeType scales kerning to the face's current size, so that must be set first. The result is
  // in 1/64 pixel: -64 means one pixel closer.
  impl_->SetSize(std::clamp(px, 1, 512));
  FT_Vector k{};
  FT_Get_Kerning(impl_->face, FT_Get_Char_Index(impl_->face, left), FT_Get_Char_Index(impl_->face, right),
                 FT_KERNING_DEFAULT, &k);
  return static_cast<float>(k.x) / 64.0f;
}

}  // namespace vq
