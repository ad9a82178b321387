// Resources by path: object templates (built once per run, on first load, by a
// registered builder) and text resources. A missing resource loads as empty.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

struct TextAsset {
  std::string name;
  std::string text;
};

class Resources {
 public:
  // Builds a template's object tree with GameObject::Create and returns its
  // root. Templates live outside every scene: no callbacks run on them and
  // scene lookups never find them; Instantiate copies them into the scene.
  using TemplateBuilder = std::function<GameObject*()>;

  // Registering a path again replaces it (a template already built stays
  // until the runtime ends).
  static void RegisterTemplate(std::string path, TemplateBuilder build);
  static void RegisterText(std::string path, std::string text);

  // The template at `path` ("PlayerVehicles/Car1"), or null when none is registered.
  static GameObject* Load(std::string_view path);
  // The template's component of type T, or null.
  template <class T>
  static T* Load(std::string_view path);
  // The text resource at `path`, or nothing.
  static std::optional<TextAsset> LoadText(std::string_view path);

  // Registered template paths that start with `prefix`, sorted.
  static std::vector<std::string> TemplatePaths(std::string_view prefix = {});
};

}  // namespace engine

#include "engine/core/game_object.h"

namespace engine {
template <class T>
T* Resources::Load(std::string_view path) {
  GameObject* root = Load(path);
  return root ? root->GetComponent<T>() : nullptr;
}
}  // namespace engine
