/*
 * Turns a UTF-8 string into textured glyph quads inside a rectangle. Setters store a value and
 * mark the vertices dirty; OnPopulateMesh then picks a font size, breaks the text with Layout and
 * places each line by alignment. Measuring happens at whole screen pixel sizes and is scaled back
 * to canvas units, so Layout, Fits and the drawing must share the same pixel size and ratio. The
 * pixel size and atlas generation of the last build are kept so NeedsRebuild can tell when the
 * quads are stale.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Canvas.h"

namespace vq {

// The lead byte gives the length and the first bits, and each continuation byte adds six more: C3
// A9 starts as 3 and becomes (3 << 6) | 0x29 = U+00E9.
std::vector<char32_t> DecodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    // A sequence cut off by the end of the string is rejected before its missing bytes are read.
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      auto cb = static_cast<unsigned char>(s[i + k]);
      if ((cb >> 6) != 0x2) ok = false;
      else c = (c << 6) | (cb & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if (ok && ((len == 2 && c < 0x80) || (len == 3 && c < 0x800) || (len == 4 && c < 0x10000) ||
               (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF))
      ok = false;
    if (ok) {
      out.push_back(c);
      i += static_cast<size_t>(len);
    } else {
      out.push_back(0xFFFD);
      // Skips one byte only, so a valid character right after a broken sequence is still found.
      ++i;
    }
  }
  return out;
}

std::string EncodeUtf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

namespace {
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }
}  // namespace

Text::Text() : font_(Font::Default()) {}

void Text::setText(std::string t) {
  if (t == text_) return;
  text_ = std::move(t);
  SetVerticesDirty();
}

void Text::setFont(std::shared_ptr<Font> f) {
  font_ = std::move(f);
  SetVerticesDirty();
}

void Text::setFontSize(int s) {
  s = std::clamp(s, 1, 300);
  if (s == fontSize_) return;
  fontSize_ = s;
  SetVerticesDirty();
}

// Replaces whatever font setFont installed with one of the default faces.
void Text::setFontStyle(FontStyle s) {
  fontStyle_ = s;
  font_ = s == FontStyle::Bold ? Font::DefaultBold() : Font::Default();
  SetVerticesDirty();
}

std::shared_ptr<UiTexture> Text::mainTexture() const { return font_ ? font_->atlas() : UiTexture::White(); }

int Text::PixelSize(int fontSize) const {
  const Canvas* c = canvas();
  float s = c ? c->scaleFactor() : 1.0f;
  // Never below 1, because callers divide by the result. Size 28 on a canvas scaled by 1.5 gives
  // 42 pixels.
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * s)));
}

void Text::setBestFit(bool on, int minSize) {
  bestFit_ = on;
  bestFitMin_ = std::clamp(minSize, 1, 300);
  SetVerticesDirty();
}

// Needs a font; OnPopulateMesh checks for one before fitting. The width test still matters when
// wrapping, as a single glyph can be wider than the box.
bool Text::Fits(int fontSize, float width, float height) const {
  const int px = PixelSize(fontSize);
  const float u = static_cast<float>(fontSize) / static_cast<float>(px);
  const std::vector<Line> lines = Layout(width, u, px);
  for (const Line& l : lines)
    if (l.width > width + 0.01f) return false;
  if (vOverflow_ == VerticalWrapMode::Overflow) return true;
  const float lineHeight = font_->LineHeight(px) * u * lineSpacing_;
  const float glyphs = (font_->Ascender(px) - font_->Descender(px)) * u;
  // Line spacing counts only between lines, so the last one needs just its glyph height. The 0.01
  // absorbs float rounding.
  return static_cast<float>(lines.size() - 1) * lineHeight + glyphs <= height + 0.01f;
}

// Steps down one size at a time, laying out the whole text at each. The minimum is returned even
// if it does not fit, and a minimum above the font size has no effect.
int Text::FittedSize(float width, float height) const {
  int size = fontSize_;
  while (size > bestFitMin_ && !Fits(size, width, height)) --size;
  return size;
}

// Catches changes no setter reports: a new canvas scale, or an atlas that started over and left
// the old texture coordinates invalid.
bool Text::NeedsRebuild() const {
  return PixelSize() != builtPixelSize_ || (font_ && font_->atlasGeneration() != builtAtlasGeneration_);
}

// Returns at least one line, even for empty text, which the clamp in OnPopulateMesh relies on. A
// maxWidth of 0 turns wrapping off, as preferredWidth does.
std::vector<Text::Line> Text::Layout(float maxWidth, float unitsPerPixel, int px) const {
  std::vector<Line> lines(1);
  if (!font_) return lines;
  auto advance = [&](char32_t c) { return font_->Glyph(c, px).advance * unitsPerPixel; };
  const bool wrap = hOverflow_ == HorizontalWrapMode::Wrap && maxWidth > 0;
  for (char32_t c : DecodeUtf8(text_)) {
    if (c == '\n') {
      lines.emplace_back();
      continue;
    }
    if (IsControl(c)) continue;
    Line& line = lines.back();
    float w = advance(c);
    // Spaces never cause a break, and a character too wide for the box still goes on an empty line
    // rather than leaving that line blank.
    if (wrap && c != ' ' && line.width + w > maxWidth && !line.chars.empty()) {
      // Break after the last space of the line if there is one, else inside the word.
      size_t cut = line.chars.size();
      for (size_t k = line.chars.size(); k-- > 0;)
        if (line.chars[k] == ' ') {
          cut = k + 1;
          break;
        }
      Line next;
      // With room for four equal glyphs, "ab cd" breaks at 'd': cut is 3, "c" moves to the next
      // line, the first is trimmed to "ab", and 'd' then joins "c".
      next.chars.assign(line.chars.begin() + static_cast<long>(cut), line.chars.end());
      line.chars.resize(cut);
      while (!line.chars.empty() && line.chars.back() == ' ') line.chars.pop_back();
      line.width = 0;
      for (char32_t k : line.chars) line.width += advance(k);
      for (char32_t k : next.chars) next.width += advance(k);
      lines.push_back(std::move(next));
    }
    // Uses lines.back() again because the push above may have moved the storage that line refers
    // to.
    lines.back().chars.push_back(c);
    lines.back().width += w;
  }
  return lines;
}

float Text::preferredWidth() {
  if (!font_) return 0;
  int px = PixelSize();
  float u = static_cast<float>(fontSize_) / static_cast<float>(px);
  float best = 0;
  for (const Line& l : Layout(0, u, px)) best = std::max(best, l.width);
  return best;
}

// When wrapping, the rectangle's present width decides the line count, so set the width before
// asking for the height.
float Text::preferredHeight() {
  if (!font_) return 0;
  int px = PixelSize();
  float u = static_cast<float>(fontSize_) / static_cast<float>(px);
  RectTransform* rt = rectTransform();
  auto lines = Layout(rt ? rt->rect().width : 0, u, px);
  return static_cast<float>(lines.size()) * font_->LineHeight(px) * u * lineSpacing_;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  characterCount_ = 0;
  // Recorded from the nominal size, not the fitted one, because NeedsRebuild compares against the
  // same figure.
  builtPixelSize_ = PixelSize();
  shownFontSize_ = fontSize_;
  RectTransform* rt = rectTransform();
  if (!font_ || !rt) return;
  const Rect r = rt->rect();
  if (bestFit_) shownFontSize_ = FittedSize(r.width, r.height);
  const int px = PixelSize(shownFontSize_);
  // Read after FittedSize, whose measuring also requests glyphs, and before the final layout, so a
  // restart from here on is noticed at the end.
  builtAtlasGeneration_ = font_->atlasGeneration();
  // Glyphs are rendered at screen pixels and placed in canvas units, so text stays sharp when scaled.
  const float u = static_cast<float>(shownFontSize_) / static_cast<float>(px);
  std::vector<Line> lines = Layout(r.width, u, px);
  const float lineHeight = font_->LineHeight(px) * u * lineSpacing_;
  const float ascender = font_->Ascender(px) * u;
  const float descender = font_->Descender(px) * u;
  int visible = static_cast<int>(lines.size());
  if (vOverflow_ == VerticalWrapMode::Truncate && lineHeight > 0) {
    // Height 100, glyph height 30 and line height 35 give floor(70.01 / 35) + 1 = 3 lines. The
    // first line shows even in a box too low for it.
    int fit = static_cast<int>(std::floor((r.height - (ascender - descender) + 0.01f) / lineHeight)) + 1;
    visible = std::clamp(fit, 1, visible);
  }
  const float blockHeight = static_cast<float>(visible - 1) * lineHeight + (ascender - descender);
  // Depends on the TextAnchor order, three columns per row: MiddleRight is 5, so row 1 and column
  // 2.
  const int row = static_cast<int>(alignment_) / 3, col = static_cast<int>(alignment_) % 3;
  float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + blockHeight * 0.5f : r.yMin() + blockHeight;
  const Color32 color = vertexColor();
  for (int li = 0; li < visible; ++li) {
    const Line& line = lines[static_cast<size_t>(li)];
    float x = col == 0 ? r.xMin() : col == 1 ? r.center().x - line.width * 0.5f : r.xMax() - line.width;
    float baseline = top - ascender - static_cast<float>(li) * lineHeight;
    // Pen positions snap to whole pixels of the screen.
    float penPx = std::round(x / u);
    float basePx = std::round(baseline / u);
    char32_t prev = 0;
    for (char32_t c : line.chars) {
      if (prev) penPx += font_->Kerning(prev, c, px);
      // Spaces get a quad too, so characterCount and the vertex stream stay in step with the
      // laid-out characters.
      const GlyphInfo& g = font_->Glyph(c, px);
      float x0 = (penPx + static_cast<float>(g.bearingX)) * u, x1 = x0 + static_cast<float>(g.width) * u;
      float y0 = (basePx + static_cast<float>(g.bearingY)) * u, y1 = y0 - static_cast<float>(g.height) * u;
      UIVertex q[4];
      q[0].position = {x0, y0, 0};
      q[1].position = {x1, y0, 0};
      q[2].position = {x1, y1, 0};
      q[3].position = {x0, y1, 0};
      q[0].uv0 = g.uvMin;
      q[1].uv0 = {g.uvMax.x, g.uvMin.y};
      q[2].uv0 = g.uvMax;
      q[3].uv0 = {g.uvMin.x, g.uvMax.y};
      for (auto& v : q) v.color = color;
      vh.AddUIVertexQuad(q);
      ++characterCount_;
      penPx += g.advance;
      prev = c;
    }
  }
  // A glyph added above may have filled the atlas and started it over: build again with the new one.
  static thread_local int retries = 0;
  // The guard allows one nested rebuild. If the atlas restarts again during it, the recorded
  // generation stays behind and NeedsRebuild asks for another build.
  if (font_->atlasGeneration() != builtAtlasGeneration_ && retries == 0) {
    ++retries;
    vh.Clear();
    OnPopulateMesh(vh);
    --retries;
  }
}

}  // namespace vq
