// The sun and the scene-wide lighting settings. The renderer lights with the
// brightest enabled directional light and the ambient colour.
#pragma once

#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light final : public Behaviour {
 public:
  Light() = default;
  Light(const Light&) = default;
  ~Light() override;

  // Only directional lights light the scene; the others are kept for scenes.
  LightType type = LightType::Directional;
  Color color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;
  // Recorded only: there are no shadows.
  LightShadows shadows = LightShadows::None;
  float range = 10.0f;

  // Every enabled light on an active object.
  static const std::vector<Light*>& All();
  // The light the renderer uses: the brightest directional one, or null.
  static Light* Sun();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// Scene-wide settings the renderer reads every frame.
class RenderSettings {
 public:
  // Light from all around, added to the sun's.
  static Color ambientLight;
  // The sky drawn by cameras that clear to the sky: colour straight up, at
  // the horizon and below it.
  static Color skyColor;
  static Color horizonColor;
  static Color groundColor;
  // Linear distance fog on lit surfaces, from `fogStartDistance` to
  // `fogEndDistance` metres from the camera, into `fogColor` (usually the
  // horizon's, so far things melt into the sky). Off by default.
  static bool fog;
  static Color fogColor;
  static float fogStartDistance;
  static float fogEndDistance;
  // Puts every setting back to its default.
  static void Reset();
};

// Quality settings the game may change at run time.
class QualitySettings {
 public:
  // Lights drawn per pixel. Lighting here is always one sun; a count of 0
  // only records the request (planar reflections lower it while rendering).
  static int pixelLightCount;
};

}  // namespace engine
