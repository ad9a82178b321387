// The typed-text buffer shared by the window and the text fields.
#include "engine/platform/text_input.h"

#include "engine/platform/window.h"

namespace engine {
namespace {

struct State {
  std::string pending;
  bool active = false;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

std::string TextInput::Take() {
  std::string out;
  out.swap(S().pending);
  return out;
}

void TextInput::Type(std::string_view text) { S().pending.append(text); }

void TextInput::SetActive(bool active) {
  if (S().active == active) return;
  S().active = active;
  if (Window* w = Window::Current()) w->SetTextInputActive(active);
}

bool TextInput::active() { return S().active; }

void TextInput::Reset() {
  S().pending.clear();
  SetActive(false);
}

}  // namespace engine
