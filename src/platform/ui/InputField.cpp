/*
 * Holds one line of text that is edited at its end, with focus, a blinking caret and a filter on
 * what goes in. Text set by code or typed passes through Filter, is stored in text_ and reaches
 * the label through UpdateLabel. Clicks and selection start editing; deselection, disabling,
 * Return and Escape end it. The focused_ flag guards both directions, so calls that come back
 * through the event system do nothing.
 */
#include "platform/ui/InputField.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/services/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace vq {
namespace {
// Line feeds, tabs and the Unicode line and paragraph separators count as control characters.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029; }
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsAsciiAlnum(char32_t c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

/// Screen rectangle of a RectTransform (for placing the phone keyboard's candidate window).
Rect ScreenRect(const RectTransform* rt, const Canvas* canvas) {
  // Corners 1 and 3 are taken as a diagonal; min and abs give a proper rectangle whichever way y
  // runs.
  auto c = rt->GetWorldCorners();
  Vector2 a = canvas ? canvas->CanvasToScreen({c[1].x, c[1].y}) : Vector2{c[1].x, c[1].y};
  Vector2 b = canvas ? canvas->CanvasToScreen({c[3].x, c[3].y}) : Vector2{c[3].x, c[3].y};
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}
}  // namespace

// Counts code points, not bytes: a two-byte é is 1.
int InputField::length() const { return static_cast<int>(DecodeUtf8(text_).size()); }

// Judges input as if appended to text_, so callers that replace the text must clear text_ first.
// roomLeft counts code points and matters only with a limit above zero.
std::string InputField::Filter(const std::string& input, int roomLeft) {
  std::string out;
  int invalid = 0, control = 0, notAllowed = 0, overLimit = 0;
  std::u32string current;
  for (char32_t c : DecodeUtf8(text_)) current += c;
  size_t i = 0;
  const auto chars = DecodeUtf8(input);
  for (char32_t c : chars) {
    // DecodeUtf8 turns each broken byte into U+FFFD; tell those from a real U+FFFD.
    std::string enc = EncodeUtf8(c);
    // A broken byte decodes to U+FFFD, whose three-byte encoding does not match the input at i, so
    // i moves on by that one byte.
    bool genuine = input.compare(i, enc.size(), enc) == 0;
    i += genuine ? enc.size() : 1;
    if (!genuine) { ++invalid; continue; }
    if (IsControl(c)) { ++control; continue; }
    bool allowed = true;
    switch (contentType) {
      case ContentType::Standard: break;
      case ContentType::IntegerNumber:
        allowed = IsDigit(c) || (c == '-' && current.empty());
        break;
      case ContentType::DecimalNumber:
        // A minus may only come first in the whole text, and one point is allowed: 1.2.3 becomes
        // 1.23.
        allowed = IsDigit(c) || (c == '-' && current.empty()) || (c == '.' && current.find(U'.') == std::u32string::npos);
        break;
      case ContentType::Alphanumeric: allowed = IsAsciiAlnum(c); break;
    }
    if (!allowed) { ++notAllowed; continue; }
    // Checked last, so refused characters use up no room and are reported under their own reason.
    if (characterLimit > 0 && roomLeft <= 0) { ++overLimit; continue; }
    out += enc;
    current += c;
    --roomLeft;
  }
  // Reports once per reason with a count: 1a2b in an integer field gives "2 characters not allowed
  // here". Listeners run before the caller stores the accepted text.
  auto reject = [&](int n, const char* why) {
    if (n == 0) return;
    std::string reason = std::to_string(n) + " " + why;
    Log::debug("InputField: {} left out", reason);
    onInputRejected.Invoke(reason);
  };
  reject(invalid, "invalid UTF-8 bytes");
  reject(control, "control characters");
  reject(notAllowed, "characters not allowed here");
  reject(overLimit, "characters over the limit");
  return out;
}

void InputField::setText(const std::string& t) {
  std::string old = text_;
  text_.clear();
  text_ = Filter(t, characterLimit > 0 ? characterLimit : 1 << 30);
  // Listeners hear only of a real change, but the label is refreshed either way.
  if (text_ != old) Changed(true);
  else UpdateLabel();
}

void InputField::SetTextWithoutNotify(const std::string& t) {
  text_.clear();
  text_ = Filter(t, characterLimit > 0 ? characterLimit : 1 << 30);
  UpdateLabel();
}

void InputField::Changed(bool notify) {
  UpdateLabel();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::UpdateLabel() {
  if (Text* t = textComponent.get()) t->setText(text_);
  if (Graphic* p = placeholder.get()) p->gameObject()->SetActive(text_.empty());
}

void InputField::ActivateInputField() {
  if (focused_ || !IsInteractable()) return;
  // Set before selecting the object, so an OnSelect that comes back from there returns at once.
  focused_ = true;
  blink_ = 0;
  if (EventSystem::Get().currentSelectedGameObject() != gameObject()) EventSystem::Get().SetSelectedGameObject(gameObject());
  if (TextInputHost* host = EventSystem::Get().textInputHost())
    if (auto* rt = dynamic_cast<RectTransform*>(transform())) host->StartTextInput(ScreenRect(rt, GetComponentInParent<Canvas>()));
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared first, so a nested call returns early and onEndEdit fires once per edit.
  focused_ = false;
  if (caret_) caret_->gameObject()->SetActive(false);
  if (TextInputHost* host = EventSystem::Get().textInputHost()) host->StopTextInput();
  onEndEdit.Invoke(text_);
}

void InputField::Start() {
  UpdateLabel();
  if (Text* t = textComponent.get()) {
    GameObject* go = CreateUIObject("Caret", t->transform());
    auto* img = go->AddComponent<Image>();
    // Otherwise the caret could take clicks meant for the field.
    img->raycastTarget = false;
    img->setColor(t->color());
    caret_ = img;
    go->SetActive(false);
  }
}

void InputField::Update() {
  if (!focused_ || !caret_) return;
  blink_ += Time::unscaledDeltaTime();
  Text* t = textComponent.get();
  if (!t) return;
  auto* caretRect = dynamic_cast<RectTransform*>(caret_->transform());
  Rect r = t->rectTransform()->rect();
  // The caret follows the text but stops at the label's width when the text is longer.
  float w = std::min(t->preferredWidth(), r.width);
  caretRect->setAnchors({0, 0.5f}, {0, 0.5f});
  caretRect->setSizeDelta({2, static_cast<float>(t->fontSize()) * 1.1f});
  caretRect->setAnchoredPosition({w + 2, 0});
  // Lit for the first half of each second. Typing sets blink_ to 0, which keeps it lit, and
  // unscaled time lets it blink while the game is paused.
  caret_->gameObject()->SetActive(std::fmod(blink_, 1.0f) < 0.5f);
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }
void InputField::OnSelect() { ActivateInputField(); }
void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::OnTextInput(const std::string& utf8) {
  if (!focused_) return;
  // With a limit of 10 and 8 characters present, room is 2: typing abcd adds ab and reports 2 over
  // the limit.
  int room = characterLimit > 0 ? characterLimit - length() : 1 << 30;
  std::string add = Filter(utf8, room);
  if (add.empty()) return;
  text_ += add;
  blink_ = 0;
  Changed(true);
}

void InputField::OnKey(UiKey key) {
  if (!focused_) return;
  switch (key) {
    case UiKey::Backspace: {
      // Removes a whole code point, so a multi-byte character is not cut in half.
      auto chars = DecodeUtf8(text_);
      if (chars.empty()) return;
      chars.pop_back();
      std::string s;
      for (char32_t c : chars) s += EncodeUtf8(c);
      text_ = s;
      blink_ = 0;
      Changed(true);
      break;
    }
    case UiKey::Return:
    case UiKey::Escape:
      EventSystem::Get().SetSelectedGameObject(nullptr);
      // Does nothing if deselecting has already ended the edit through OnDeselect; otherwise it
      // ends it here.
      DeactivateInputField();
      break;
    default: break;
  }
}

}  // namespace vq
