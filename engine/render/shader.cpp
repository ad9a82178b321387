// The shader registry.
#include "engine/render/shader.h"

#include <map>
#include <memory>
#include <set>

#include "engine/core/log.h"
#include "engine/render/graphics_device.h"

namespace engine {

// Keeps one Shader object per name and lets lookups and registrations share that map. Registering
// a known name changes the object in place and raises its version, say from 1 to 2, so pointers
// held elsewhere stay valid. Lookups make sure the engine's own shaders are registered first.
class ShaderRegistry {
 public:
  static std::map<std::string, std::unique_ptr<Shader>, std::less<>>& Map() {
    static std::map<std::string, std::unique_ptr<Shader>, std::less<>> map;
    return map;
  }
  static void Add(ShaderDesc desc) {
    auto& map = Map();
    auto it = map.find(desc.name);
    if (it != map.end()) {
      // Keep the object (materials point at it); the program is rebuilt.
      const unsigned version = it->second->version_ + 1;
      it->second->desc_ = std::move(desc);
      it->second->version_ = version;
      return;
    }
    // The name is copied first because desc is moved from in the call below, and argument order is
    // not fixed.
    std::string name = desc.name;
    map.emplace(std::move(name), std::make_unique<Shader>(std::move(desc)));
  }
};

const Shader* Shader::Find(std::string_view name) {
  detail::RegisterBuiltinShaders();
  auto& map = ShaderRegistry::Map();
  if (auto it = map.find(name); it != map.end()) return it->second.get();
  static std::set<std::string, std::less<>> reported;
  // insert reports true only for a name not seen before, which limits the log to one line per
  // name.
  if (reported.insert(std::string(name)).second)
    Log::Error("No shader is named '" + std::string(name) + "'");
  return nullptr;
}

void Shader::Register(ShaderDesc desc) {
  // The builtins go in first, so a package can replace one by registering its name.
  detail::RegisterBuiltinShaders();
  if (desc.name.empty()) {
    Log::Error("A shader needs a name");
    return;
  }
  ShaderRegistry::Add(std::move(desc));
}

void Shader::RegisterBuiltins() { detail::RegisterBuiltinShaders(); }

std::vector<const Shader*> Shader::All() {
  detail::RegisterBuiltinShaders();
  std::vector<const Shader*> all;
  for (const auto& [name, shader] : ShaderRegistry::Map()) all.push_back(shader.get());
  return all;
}

bool Shader::HasProperty(std::string_view property) const { return FindProperty(property) != nullptr; }

// The result points into desc_, so registering this shader again leaves it dangling.
const ShaderProperty* Shader::FindProperty(std::string_view property) const {
  for (const auto& p : desc_.properties)
    if (p.name == property) return &p;
  return nullptr;
}

}  // namespace engine
