// The racers' labels and minimap marks, the path arrow and the boost blur.
#include "content/scenes/race_markers.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "content/tracks/mesh_builder.h"
#include "content/tracks/track_builder.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/quaternion.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "packages/screen_filters/radial_blur.h"
#include "src/cameras/blur_manager.h"
#include "src/core/hud_palette.h"
#include "src/race/race_manager.h"
#include "src/race_ui/racer_name.h"
#include "src/race_ui/racer_pointer.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

const Color kAccent{1.0f, 0.55f, 0.10f, 1.0f};

// Colours a racer's minimap mark in the racer's paint and sizes it after the
// body seen from above, once the pointer knows its racer. (The minimap
// leaves the cars themselves out: at a few pixels each, their bodies and
// wheels would cost a second drawing of the whole pack every frame.)
class PointerPaint final : public engine::Behaviour {
 public:
  // Marks are drawn this much larger than the body: at the map's scale a car
  // is a few pixels long.
  static constexpr float kMarkScale = 1.8f;

  PointerPaint() = default;
  PointerPaint(const PointerPaint&) = default;

 protected:
  void LateUpdate() override {
    auto* pointer = GetComponent<game::RacerPointer>();
    if (!pointer || !pointer->target) return;
    engine::Transform* mark = transform()->Find("Mark");
    if (!mark) return;
    // The body: the racer's bulkiest drawn part (not its flat shadow), in its
    // paint (its first material).
    engine::MeshRenderer* body = nullptr;
    engine::Bounds bounds;
    float largest = 0.0f;
    for (auto* r : pointer->target->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true)) {
      auto* filter = r->gameObject()->GetComponent<engine::MeshFilter>();
      if (!filter || !filter->sharedMesh || r->sharedMaterials.empty() || !r->sharedMaterials[0]) continue;
      const Vector3 size = Vector3::Scale(filter->sharedMesh->bounds().size(), r->transform()->lossyScale());
      if (size.x * size.y * size.z > largest) {
        largest = size.x * size.y * size.z;
        body = r;
        bounds = filter->sharedMesh->bounds();
      }
    }
    SetEnabled(false);
    if (!body) return;
    // Flat in the paint's colour: lit, a mark seen from straight above in the
    // minimap's fog comes out all but black.
    // The colour-safe palette draws the player in one colour and everyone
    // else in another, whatever their paint.
    const bool player = transform()->Find("Rim") != nullptr;
    const game::HudPalette& palette = game::HudColours();
    const std::optional<Color> fixed = player ? palette.minimapPlayer : palette.minimapOpponent;
    mark->gameObject()->GetComponent<engine::MeshRenderer>()->sharedMaterials = {
        engine::Material::Create("Unlit/Color", fixed ? *fixed : body->sharedMaterials[0]->color())};
    const Vector3 scale = body->transform()->lossyScale() * kMarkScale;
    const Vector3 size(bounds.size().x * scale.x, 1.0f, bounds.size().z * scale.z);
    const Vector3 centre = pointer->target->InverseTransformPoint(body->transform()->TransformPoint(bounds.center));
    mark->SetLocalScale(size);
    mark->SetLocalPosition({centre.x, 0.0f, centre.z});
    if (engine::Transform* rim = transform()->Find("Rim")) {
      rim->SetLocalScale({size.x + 1.6f, 1.0f, size.z + 1.6f});
      rim->SetLocalPosition({centre.x, -0.5f, centre.z});
    }
  }
};

// The path arrow's drawing, on a child of the arrow: the arrow itself turns
// about the upright only, and seen from the chase view at about eye height a
// flat arrow is all but a line. So the drawing shows the arrow's heading
// relative to the view on a dial tilted towards the viewer: straight on
// points up the screen, a bend to the right points right.
class ArrowDial final : public engine::Behaviour {
 public:
  ArrowDial() = default;
  ArrowDial(const ArrowDial&) = default;

  // Degrees the dial leans back towards the viewer.
  float tilt = 55.0f;

 protected:
  void LateUpdate() override {
    engine::Transform* arrow = transform()->parent();
    engine::Transform* view = arrow ? arrow->parent() : nullptr;
    if (!view) return;
    const float viewYaw = view->eulerAngles().y;
    const float relative = arrow->eulerAngles().y - viewYaw;
    transform()->SetRotation(engine::Quaternion::Euler(0, viewYaw, 0) * engine::Quaternion::Euler(-tilt, 0, 0) *
                             engine::Quaternion::Euler(0, relative, 0));
  }
};

// Keeps a label legible from afar: it grows with its distance from the view
// drawing it, up to a limit, so the far end of its 30 m stays readable
// without the near end filling the screen.
class LabelScale final : public engine::Behaviour {
 public:
  LabelScale() = default;
  LabelScale(const LabelScale&) = default;

 protected:
  void LateUpdate() override {
    const engine::Camera* view = engine::Camera::main();
    if (!view) return;
    const float distance = Vector3::Distance(view->transform()->position(), transform()->position());
    const float s = std::clamp(distance / kFullSizeDistance, 1.0f, kLargest);
    transform()->SetLocalScale({s, s, s});
  }

 private:
  static constexpr float kFullSizeDistance = 12.0f;
  static constexpr float kLargest = 2.2f;
};

// A flat square of one metre a side, facing up.
const std::shared_ptr<engine::Mesh>& MarkMesh() {
  static const std::shared_ptr<engine::Mesh> mesh = [] {
    MeshBuilder b;
    b.QuadFacing({-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, Vector3::up);
    return b.MakeMesh("MinimapMark");
  }();
  return mesh;
}

GameObject* DrawnPiece(GameObject* parent, const char* name, const std::shared_ptr<engine::Mesh>& mesh,
                 std::shared_ptr<engine::Material> material) {
  GameObject* o = GameObject::Create(name);
  o->transform()->SetParent(parent->transform(), false);
  o->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
  o->AddComponent<engine::MeshRenderer>()->sharedMaterials = {std::move(material)};
  return o;
}

// A racer's mark: its paint, and for the player a white rim round it so the
// player finds their own car on the map at a glance.
GameObject* PointerTemplate(bool player) {
  GameObject* root = GameObject::Create(player ? "PlayerPointer" : "OpponentPointer");
  root->AddComponent<game::RacerPointer>();
  root->AddComponent<PointerPaint>();
  if (player) DrawnPiece(root, "Rim", MarkMesh(), engine::Material::Create("Unlit/Color", Color::white));
  DrawnPiece(root, "Mark", MarkMesh(), engine::Material::Create("Unlit/Color", Color(0.8f, 0.8f, 0.8f)));
  // Only the minimap draws them.
  for (engine::Transform* t : root->GetComponentsInChildren<engine::Transform>(true))
    t->gameObject()->SetLayer(MinimapLayer());
  return root;
}

engine::TextMesh* LabelLine(GameObject* label, const char* name, float y, int size, float worldHeight,
                            Color colour, bool bold) {
  GameObject* o = GameObject::Create(name);
  o->transform()->SetParent(label->transform(), false);
  o->transform()->SetLocalPosition({0.0f, y, 0.0f});
  auto* text = o->AddComponent<engine::TextMesh>();
  text->fontSize = size;
  // A line of `worldHeight` metres, drawn from a font of `size` points so
  // it stays crisp from close by.
  text->characterSize = worldHeight * 10.0f / float(size);
  text->anchor = engine::TextAnchor::LowerCenter;
  text->alignment = engine::TextAlignment::Center;
  text->color = colour;
  text->bold = bold;
  o->SetActive(false);
  return text;
}

// The label: place in the accent colour over the name, the distance under
// it. Sized to read from the chase view at the 30 m it shows from.
GameObject* RacerNameTemplate() {
  GameObject* root = GameObject::Create("RacerName");
  auto* label = root->AddComponent<game::RacerName>();
  root->AddComponent<LabelScale>();
  label->racerPosition = LabelLine(root, "Position", 1.25f, 64, 0.75f, kAccent, true);
  label->racerName = LabelLine(root, "Name", 0.7f, 48, 0.55f, Color::white, true);
  label->racerDistance = LabelLine(root, "Distance", 0.28f, 40, 0.45f, Color::white, true);
  return root;
}

// The path arrow: a flat arrow pointing along +z, orange on top.
const std::shared_ptr<engine::Mesh>& ArrowMesh() {
  static const std::shared_ptr<engine::Mesh> mesh = [] {
    MeshBuilder b;
    b.Box({0, 0, -0.12f}, {0.16f, 0.05f, 0.34f});
    // The head, a flat triangle with a thickness.
    const float y0 = -0.025f, y1 = 0.025f;
    const Vector3 l0(-0.22f, y0, 0.05f), r0(0.22f, y0, 0.05f), t0(0, y0, 0.34f);
    const Vector3 l1(-0.22f, y1, 0.05f), r1(0.22f, y1, 0.05f), t1(0, y1, 0.34f);
    const auto face = [&](Vector3 a, Vector3 c, Vector3 d, Vector3 n) {
      const int i = b.Vertex(a, n, {0, 0}), j = b.Vertex(c, n, {0, 1}), k = b.Vertex(d, n, {1, 1});
      b.Triangle(i, j, k);
      b.Triangle(i, k, j);
    };
    face(l1, t1, r1, Vector3::up);
    face(l0, t0, r0, Vector3::down);
    b.QuadFacing(l0, l1, t1, t0, Vector3(-1, 0, 0.6f).normalized());
    b.QuadFacing(t0, t1, r1, r0, Vector3(1, 0, 0.6f).normalized());
    b.QuadFacing(l0, l1, r1, r0, Vector3::back);
    return b.MakeMesh("WaypointArrow");
  }();
  return mesh;
}

}  // namespace

void AddRacerMarkers(game::RaceManager& race) {
  static const bool registered = [] {
    engine::Resources::RegisterTemplate(kRacerNameTemplate, RacerNameTemplate);
    engine::Resources::RegisterTemplate(kPlayerPointerTemplate, [] { return PointerTemplate(true); });
    engine::Resources::RegisterTemplate(kOpponentPointerTemplate, [] { return PointerTemplate(false); });
    return true;
  }();
  (void)registered;
  race.racerName = engine::Resources::Load(kRacerNameTemplate);
  race.playerPointer = engine::Resources::Load(kPlayerPointerTemplate);
  race.opponentPointer = engine::Resources::Load(kOpponentPointerTemplate);
}

void AddRaceScreenEffects(GameObject& playerCamera) {
  GameObject* camera = &playerCamera;
  // Top centre of the chase view, above the road's horizon and clear of the
  // HUD's corners; it turns with the world, not with the camera.
  GameObject* arrow = GameObject::Create("WaypointArrow");
  arrow->transform()->SetParent(camera->transform(), false);
  arrow->transform()->SetLocalPosition({0.0f, 0.68f, 3.0f});
  arrow->transform()->SetLocalScale({0.7f, 0.7f, 0.7f});
  GameObject* dial = DrawnPiece(arrow, "Dial", ArrowMesh(), engine::Material::Create("Unlit/Color", kAccent));
  dial->AddComponent<ArrowDial>();
  arrow->SetActive(false);

  // The boost's blur streams from a little above the middle, where the road
  // runs into the picture; off until a boost starts.
  auto* blur = camera->AddComponent<screenfilters::RadialBlur>();
  blur->center = {0.5f, 0.55f};
  blur->strength = 0.5f;
  // The car itself, low in the middle, stays mostly sharp.
  blur->sharpRadius = 0.2f;
  blur->fullBlurRadius = 0.7f;
  blur->SetEnabled(false);
  auto* boost = GameObject::Create("BlurManager")->AddComponent<game::BlurManager>();
  boost->camera = camera;
}

}  // namespace content
