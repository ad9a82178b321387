// Finding interface objects by name, reading them and clicking them.
#include "engine/ui/ui_probe.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/platform/window.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// Turns names into objects and objects into readings or clicks; every query looks its name up
// afresh through Find, so no pointer is kept between calls. FindIn treats a plain name as a search
// over all objects of a scene, taking the first live match. A name with a slash is a path whose
// first part must be a root object: "Menu/Panel/Play" looks for "Panel/Play" under each root
// called "Menu" until one has it.
GameObject* FindIn(Scene* scene, std::string_view name) {
  if (!scene) return nullptr;
  const auto slash = name.find('/');
  if (slash == std::string_view::npos) {
    for (const auto& o : scene->objects())
      if (o->name == name && !o->IsDestroyed()) return o.get();
    return nullptr;
  }
  for (GameObject* root : scene->GetRootGameObjects())
    if (root->name == name.substr(0, slash))
      if (Transform* t = root->transform()->Find(name.substr(slash + 1))) return t->gameObject();
  return nullptr;
}

}  // namespace

GameObject* UiProbe::Find(std::string_view name) {
  Runtime* rt = Runtime::Current();
  if (!rt) return nullptr;
  // The active scene wins when both scenes hold an object of this name.
  if (GameObject* o = FindIn(rt->activeScene(), name)) return o;
  return FindIn(rt->persistentScene(), name);
}

std::optional<std::string> UiProbe::TextOf(std::string_view name) {
  GameObject* o = Find(name);
  if (!o) return std::nullopt;
  // The order matters: an input field also has a placeholder among its children, and the child
  // search below could return that instead of the typed text. That search passes true to include
  // inactive children.
  if (auto* field = o->GetComponent<InputField>()) return field->text();
  if (auto* text = o->GetComponent<Text>()) return text->text;
  if (auto* text = o->GetComponentInChildren<Text>(true)) return text->text;
  return std::nullopt;
}

std::optional<bool> UiProbe::ActiveOf(std::string_view name) {
  GameObject* o = Find(name);
  if (!o) return std::nullopt;
  return o->activeInHierarchy();
}

std::optional<Vector2> UiProbe::ScreenPoint(std::string_view name) {
  GameObject* o = Find(name);
  if (!o) return std::nullopt;
  const RectTransform* rt = o->GetComponent<RectTransform>();
  if (!rt) return std::nullopt;
  return rt->screenCenter();
}

// A true result means the input was handed over, not that the object reacted: nothing here checks
// whether another element covers the point. `error` is written only on failure.
bool UiProbe::Click(std::string_view name, std::string& error) {
  GameObject* o = Find(name);
  if (!o) {
    error = "no object is named '" + std::string(name) + "'";
    return false;
  }
  if (!o->activeInHierarchy()) {
    error = "'" + std::string(name) + "' is not active";
    return false;
  }
  const auto point = ScreenPoint(name);
  if (!point) {
    error = "'" + std::string(name) + "' is not an interface element";
    return false;
  }
  // A window that refuses the click falls through to the scripted backend.
  if (Window* w = Window::Current(); w && w->InjectMouseClick(*point)) return true;
  if (ScriptedInputBackend* input = Input::scriptedBackend()) {
    // The position is set first so that the press and release happen over the object.
    input->SetMousePosition(*point);
    input->PressMouseButton(0);
    input->ReleaseMouseButton(0);
    return true;
  }
  error = "there is no way to click: no window and no scripted input";
  return false;
}

}  // namespace engine
