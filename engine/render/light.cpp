// Lights and the scene-wide lighting settings.
#include "engine/render/light.h"

#include <algorithm>

namespace engine {
namespace {

// The list holds plain pointers and owns nothing, so a light has to leave it before it dies. Being
// local to the function, it is built on the first call, whichever code makes it.
std::vector<Light*>& Registry() {
  static std::vector<Light*> list;
  return list;
}

}  // namespace

Color RenderSettings::ambientLight{0.36f, 0.39f, 0.45f, 1.0f};
Color RenderSettings::skyColor{0.30f, 0.50f, 0.85f, 1.0f};
Color RenderSettings::horizonColor{0.78f, 0.85f, 0.93f, 1.0f};
Color RenderSettings::groundColor{0.36f, 0.34f, 0.31f, 1.0f};
bool RenderSettings::fog = false;
Color RenderSettings::fogColor{0.78f, 0.85f, 0.93f, 1.0f};
float RenderSettings::fogStartDistance = 0.0f;
float RenderSettings::fogEndDistance = 300.0f;
int QualitySettings::pixelLightCount = 4;

// Repeats the initialisers above; a default changed there must change here too.
void RenderSettings::Reset() {
  ambientLight = Color(0.36f, 0.39f, 0.45f, 1.0f);
  skyColor = Color(0.30f, 0.50f, 0.85f, 1.0f);
  horizonColor = Color(0.78f, 0.85f, 0.93f, 1.0f);
  groundColor = Color(0.36f, 0.34f, 0.31f, 1.0f);
  fog = false;
  fogColor = Color(0.78f, 0.85f, 0.93f, 1.0f);
  fogStartDistance = 0.0f;
  fogEndDistance = 300.0f;
}

// Erasing a light that has already left the list does nothing.
Light::~Light() { std::erase(Registry(), this); }

void Light::OnEnable() {
  // Keeps a light from being listed twice.
  if (std::find(Registry().begin(), Registry().end(), this) == Registry().end())
    Registry().push_back(this);
}

void Light::OnDisable() { std::erase(Registry(), this); }

// Hands out the live list: enabling or disabling a light while looping over it invalidates the
// iterators.
const std::vector<Light*>& Light::All() { return Registry(); }

Light* Light::Sun() {
  Light* best = nullptr;
  // Brightness is intensity times the colour's grey level: 2 × 0.4 = 0.8 loses to 1 × 0.9. On a
  // tie the light enabled earlier stays, since only a greater value replaces it.
  for (Light* l : Registry())
    if (l->type == LightType::Directional &&
        (!best || l->intensity * l->color.grayscale() > best->intensity * best->color.grayscale()))
      best = l;
  return best;
}

}  // namespace engine
