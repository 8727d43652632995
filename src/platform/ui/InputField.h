// One line of editable text. Takes UTF-8 from the system keyboard (desktop or phone) while selected.
// Nothing typed is dropped silently: characters the field cannot take (control characters, invalid
// UTF-8, past the limit, not allowed by the content type) raise onInputRejected with the reason.
#pragma once
#include <string>

#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"

namespace vq {

class Image;

class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler, public ITextInputHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  /// Characters at most (code points); 0 means no limit.
  int characterLimit = 0;
  ContentType contentType = ContentType::Standard;
  UIEvent<const std::string&> onValueChanged;
  UIEvent<const std::string&> onEndEdit;
  UIEvent<const std::string&> onInputRejected;

  const std::string& text() const { return text_; }
  /// Sets the text through the same checks as typing (raising onInputRejected for what is cut).
  void setText(const std::string& t);
  void SetTextWithoutNotify(const std::string& t);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  /// Characters (code points) in the text.
  int length() const;

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnTextInput(const std::string& utf8) override;
  void OnKey(UiKey key) override;

 private:
  /// The accepted part of input; reasons for anything left out are raised.
  std::string Filter(const std::string& input, int roomLeft);
  void Changed(bool notify);
  void UpdateLabel();
  std::string text_;
  bool focused_ = false;
  Ref<Image> caret_;
  float blink_ = 0;
};

}  // namespace vq
