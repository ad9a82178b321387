// The placeholder menu: a dark screen, the game's name and a race button that
// keys, pad, mouse and touch all reach.
#include "content/scenes/menu_placeholder_scene.h"

#include "content/tracks/track_catalog.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus_scope.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "src/menus/stored_keys.h"
#include "src/race/sound_manager.h"

namespace content {

// Builds a small start scene in code and picks the race that its button opens. The builder puts
// the stored volume and the default render settings back, then makes a camera, a canvas with a
// card, and the button that the focus scope starts on. The race is picked at the click, not while
// building: the stored key counts if FindTrack knows it, else the first track's scene is taken.
// With no tracks the result is an empty string, and the click then loads nothing.
std::string MenuPlaceholderRaceScene() {
  const std::string stored = game::stored::SceneToLoad.Get();
  if (FindTrack(stored)) return stored;
  return Tracks().empty() ? std::string() : Tracks().front().scene;
}

void BuildMenuPlaceholderScene(engine::Scene&) {
  using namespace engine;
  // The race may have left the master volume at 0 on its end panels.
  game::SoundManager::ApplyStoredVolume();

  // A race leaves its sky and fog set; this scene starts from the defaults.
  engine::RenderSettings::Reset();
  auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color(0.05f, 0.06f, 0.08f, 1.0f);

  Canvas* canvas = UiFactory::CreateCanvas("MenuCanvas");
  canvas->matchWidthOrHeight = 1.0f;
  Transform* root = canvas->transform();
  RectTransform* card = UiFactory::CreatePanel(root, "Card", Color(0.06f, 0.07f, 0.09f, 0.86f));
  // Both anchors sit on one point, so sizeDelta is the card's full size and not a margin added to
  // its parent's.
  card->SetAnchors(Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f));
  card->sizeDelta = Vector2(900, 520);
  auto* scope = card->gameObject()->AddComponent<FocusScope>();

  Text* title = UiFactory::CreateText(card->transform(), "Title", "GRID RUSH", 110, Vector2(860, 140));
  title->alignment = TextAnchor::MiddleCenter;
  title->fontStyle = FontStyle::Bold;
  title->color = Color(1.0f, 0.55f, 0.10f, 1.0f);
  title->GetComponent<RectTransform>()->anchoredPosition = Vector2(0, 140);
  Text* note = UiFactory::CreateText(card->transform(), "Note", "The garage opens here soon.", 36,
                                     Vector2(860, 60));
  note->alignment = TextAnchor::MiddleCenter;
  note->color = Color(0.80f, 0.82f, 0.86f, 1.0f);
  // With centred pivots, boxes 140 and 60 high whose centres lie 110 apart leave 10 units between
  // title and note (110 - 70 - 30).
  note->GetComponent<RectTransform>()->anchoredPosition = Vector2(0, 30);

  Button* race = UiFactory::CreateButton(card->transform(), "RaceButton", "Race", Vector2(380, 96));
  race->GetComponent<RectTransform>()->anchoredPosition = Vector2(0, -140);
  race->colors.selectedColor = Color(1.0f, 0.55f, 0.10f, 1.0f);
  race->onClick.AddListener([] {
    const std::string scene = MenuPlaceholderRaceScene();
    if (!scene.empty()) SceneManager::LoadScene(scene);
  });
  // Set once the button exists; without it the scope has no named starting point for keys and pad.
  scope->defaultFocus = race;
}

}  // namespace content
