// A label: UTF-8 text laid out with a font's glyphs, one quad of six stream vertices per character
// (top-left, top-right, bottom-right, bottom-right, bottom-left, top-left) so mesh effects can rewrite it.
#pragma once
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

namespace vq {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle { Normal, Bold };

class Text : public Graphic {
 public:
  Text();
  const std::string& text() const { return text_; }
  /// Takes any bytes: invalid UTF-8 shows as U+FFFD, control characters other than a line break are
  /// not drawn.
  void setText(std::string t);
  std::shared_ptr<Font> font() const { return font_; }
  void setFont(std::shared_ptr<Font> f);
  int fontSize() const { return fontSize_; }
  void setFontSize(int s);
  FontStyle fontStyle() const { return fontStyle_; }
  /// Switches between the default regular and bold faces.
  void setFontStyle(FontStyle s);
  TextAnchor alignment() const { return alignment_; }
  void setAlignment(TextAnchor a) { alignment_ = a; SetVerticesDirty(); }
  HorizontalWrapMode horizontalOverflow() const { return hOverflow_; }
  void setHorizontalOverflow(HorizontalWrapMode m) { hOverflow_ = m; SetVerticesDirty(); }
  VerticalWrapMode verticalOverflow() const { return vOverflow_; }
  void setVerticalOverflow(VerticalWrapMode m) { vOverflow_ = m; SetVerticesDirty(); }
  float lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(float s) { lineSpacing_ = s; SetVerticesDirty(); }
  /// With best fit the text is drawn smaller, down to minSize, when at its font size it would not fit its
  /// box (a line wider than the box, or more lines than its height holds); never larger.
  bool bestFit() const { return bestFit_; }
  void setBestFit(bool on, int minSize = 10);
  /// The font size of the last mesh build: the font size, or less where best fit shrank the text.
  int shownFontSize() const { return shownFontSize_; }

  /// Width and height the text needs on one line per paragraph, in canvas units.
  float preferredWidth();
  float preferredHeight();
  /// Characters drawn by the last mesh build (quads of six stream vertices each).
  int characterCount() const { return characterCount_; }

  std::shared_ptr<UiTexture> mainTexture() const override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  bool NeedsRebuild() const override;

 private:
  struct Line {
    std::vector<char32_t> chars;
    float width = 0;
  };
  int PixelSize() const { return PixelSize(fontSize_); }
  int PixelSize(int fontSize) const;
  std::vector<Line> Layout(float maxWidth, float unitsPerPixel, int pixelSize) const;
  bool Fits(int fontSize, float width, float height) const;
  int FittedSize(float width, float height) const;
  std::string text_;
  std::shared_ptr<Font> font_;
  int fontSize_ = 28;
  FontStyle fontStyle_ = FontStyle::Normal;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  HorizontalWrapMode hOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode vOverflow_ = VerticalWrapMode::Truncate;
  float lineSpacing_ = 1.0f;
  bool bestFit_ = false;
  int bestFitMin_ = 10;
  int shownFontSize_ = 28;
  int characterCount_ = 0;
  int builtPixelSize_ = 0;
  uint64_t builtAtlasGeneration_ = 0;
};

/// Decodes UTF-8, turning each invalid byte into U+FFFD.
std::vector<char32_t> DecodeUtf8(std::string_view s);
std::string EncodeUtf8(char32_t c);

}  // namespace vq
