// The 32 collision and rendering layers, by index and by name.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
 public:
  static constexpr int kLayerCount = 32;

  // Layers named from the start: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
  // 4 "Water", 5 "UI", 8 "Track" (the track's static geometry), 9 "IgnoreCollision",
  // 10 "Scenery" (what stands around the track only to be seen).
  // Index of a named layer, or -1.
  static int NameToLayer(std::string_view name);
  // Name of a layer, or empty when it has none.
  static std::string LayerToName(int layer);
  // Gives a layer a name (for layers the game adds). Returns false for a bad index.
  static bool SetLayerName(int layer, std::string name);
  // Bit mask of the named layers; unknown names are ignored.
  static std::uint32_t GetMask(std::initializer_list<std::string_view> names);

  static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
};

}  // namespace engine
