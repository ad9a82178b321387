// Text fields: editing, filtering and the focus.
#include "engine/ui/input_field.h"

#include <cctype>

#include "engine/core/game_object.h"
#include "engine/platform/text_input.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// Edits one-line text fields, with at most one holding the typing focus through this shared
// pointer. A click activates a field, ProcessTyping then feeds it keys, and submit, cancel,
// deselection or disabling ends the editing. Every new text passes through Filter and Set, which
// keep the stored text, the shown text and the placeholder in step.
InputField* focusedField = nullptr;

// Number of UTF-8 characters.
size_t CharCount(const std::string& s) {
  size_t n = 0;
  // Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx), so a two-byte letter
  // adds one.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Removes the last UTF-8 character.
void PopChar(std::string& s) {
  // Drops continuation bytes until the character's first byte is gone too, so no half character
  // stays behind.
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

}  // namespace

InputField* InputField::focused() { return focusedField; }

void InputField::Awake() {
  Selectable::Awake();
  Refresh();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

std::string InputField::Filter(const std::string& text) const {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) continue;  // control characters never enter a one-line field
    bool keep = true;
    switch (contentType) {
      case ContentType::Standard:
      case ContentType::Name:
        break;
      case ContentType::IntegerNumber:
        // A minus is accepted only while nothing has been kept yet: "5-3" becomes "53", but "a-5"
        // becomes "-5".
        keep = std::isdigit(c) || (c == '-' && out.empty());
        break;
      case ContentType::DecimalNumber:
        keep = std::isdigit(c) || (c == '-' && out.empty()) || (c == '.' && out.find('.') == std::string::npos);
        break;
      case ContentType::Alphanumeric:
        keep = std::isalnum(c);
        break;
    }
    if (keep) out.push_back(char(c));
  }
  if (characterLimit > 0) {
    std::string limited;
    size_t chars = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(out[i]);
      // Stops at the first byte of the character over the limit, so the last allowed one keeps all
      // its bytes. A limit of 0 or less means no limit.
      if ((c & 0xC0) != 0x80 && ++chars > size_t(characterLimit)) break;
      limited.push_back(out[i]);
    }
    out = limited;
  }
  return out;
}

void InputField::SetText(std::string text) { Set(std::move(text), true); }
void InputField::SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }

void InputField::Set(std::string text, bool notify) {
  std::string filtered = Filter(text);
  const bool changed = filtered != text_;
  // Stored before the listeners are told, so a listener reading the field sees the new text.
  text_ = std::move(filtered);
  Refresh();
  if (changed && notify) onValueChanged.Invoke(text_);
}

void InputField::Refresh() {
  if (Text* t = textComponent.get()) t->text = text_;
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
  if (!IsInteractable() || readOnly || focused_) return;
  // The old field must close first: closing switches text input off, which would undo the
  // activation below.
  if (focusedField && focusedField != this) focusedField->DeactivateInputField();
  focused_ = true;
  focusedField = this;
  TextInput::Take();  // what was typed before the field had the focus is not its
  TextInput::SetActive(true);
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before onEndEdit is invoked, so a listener that deactivates the field again returns at
  // once and the event is not repeated.
  focused_ = false;
  if (focusedField == this) {
    focusedField = nullptr;
    TextInput::SetActive(false);
  }
  onEndEdit.Invoke(text_);
}

void InputField::ProcessTyping(const std::string& typed, bool backspace, bool submit, bool cancel) {
  if (!focused_) return;
  std::string next = text_;
  // Backspace acts on the old text before the typed text is added: "ab" with backspace and "c"
  // gives "ac".
  if (backspace) PopChar(next);
  next += typed;
  if (characterLimit > 0 && CharCount(Filter(next)) > size_t(characterLimit)) next = Filter(next);
  if (next != text_) SetText(next);
  // Comes after the typed text is applied, so onEndEdit receives it.
  if (submit || cancel) DeactivateInputField();
}

void InputField::OnPointerClick(PointerEventData& data) {
  if (data.button == 0) ActivateInputField();
}

void InputField::OnDeselect() {
  Selectable::OnDeselect();
  DeactivateInputField();
}

}  // namespace engine
