// Template and text registries, and the per-run cache of built templates.
#include "engine/core/resources.h"

#include <algorithm>
#include <map>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {

// Keeps path-keyed builders, texts and built templates in one registry, created on first use so
// that registration works at whatever point of startup it happens. Loading a template tries the
// built map first, then runs the builder inside the runtime's template scene and remembers the
// root. Texts are copied out and need no runtime.
struct Registry {
  std::map<std::string, Resources::TemplateBuilder, std::less<>> templates;
  std::map<std::string, std::string, std::less<>> texts;
  // Built templates; the Refs read empty once the runtime that built them is gone.
  std::map<std::string, Ref<GameObject>, std::less<>> built;
};

Registry& R() {
  static Registry registry;
  return registry;
}

}  // namespace

void Resources::RegisterTemplate(std::string path, TemplateBuilder build) {
  R().templates[std::move(path)] = std::move(build);
}

void Resources::RegisterText(std::string path, std::string text) {
  R().texts[std::move(path)] = std::move(text);
}

GameObject* Resources::Load(std::string_view path) {
  Registry& r = R();
  // A Ref that reads empty counts as a miss, so the template is built again and its stale entry
  // overwritten below.
  if (auto it = r.built.find(path); it != r.built.end() && it->second) return it->second.get();
  auto builder = r.templates.find(path);
  if (builder == r.templates.end()) return nullptr;
  Runtime* rt = Runtime::Current();
  if (!rt) return nullptr;
  GameObject* root = nullptr;
  {
    Runtime::CreationScope scope(*rt, rt->templateScene());
    root = builder->second();
  }
  if (!root) {
    Log::Error("The template '" + std::string(path) + "' built nothing");
    return nullptr;
  }
  r.built[std::string(path)] = root;
  return root;
}

std::optional<TextAsset> Resources::LoadText(std::string_view path) {
  auto it = R().texts.find(path);
  if (it == R().texts.end()) return std::nullopt;
  // The asset's name is what follows the last slash: "Tables/Cars" gives "Cars", while "Cars" has
  // no slash and is taken whole.
  std::string name(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
  return TextAsset{name, it->second};
}

std::vector<std::string> Resources::TemplatePaths(std::string_view prefix) {
  std::vector<std::string> out;
  for (const auto& [path, build] : R().templates)
    if (path.compare(0, prefix.size(), prefix) == 0) out.push_back(path);
  return out;
}

}  // namespace engine
