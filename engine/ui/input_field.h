// A one-line text field: a click (or submit) starts editing; typed text is
// added at the end, Backspace removes the last character, Return or a click
// elsewhere ends editing. The placeholder shows while the field is empty.
#pragma once

#include <string>

#include "engine/ui/selectable.h"

namespace engine {

class Text;

class InputField final : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name };

  InputField() { focusMode = FocusMode::All; }
  InputField(const InputField&) = default;

  // Shows the text (and the caret while editing).
  Ref<Text> textComponent;
  // Shown while the text is empty.
  Ref<Graphic> placeholder;
  // Characters kept at most; 0 for no limit.
  int characterLimit = 0;
  ContentType contentType = ContentType::Standard;
  bool readOnly = false;

  const std::string& text() const { return text_; }
  // Replaces the text (limited and filtered); handlers hear a change.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  // After every change of the text.
  UiEvent<const std::string&> onValueChanged;
  // When editing ends.
  UiEvent<const std::string&> onEndEdit;

  // Typed text and editing keys while focused (the event system calls it).
  void ProcessTyping(const std::string& typed, bool backspace, bool submit, bool cancel);

  void OnPointerClick(PointerEventData& data) override;
  void OnSubmit() override { ActivateInputField(); }
  void OnDeselect() override;

  // The field being edited, or null.
  static InputField* focused();

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  std::string Filter(const std::string& text) const;
  void Set(std::string text, bool notify);
  void Refresh();
  std::string text_;
  bool focused_ = false;
};

}  // namespace engine
