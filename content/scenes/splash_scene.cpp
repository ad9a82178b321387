// The splash screen's layout: the game's name over a backdrop of speed
// stripes, and three cards (privacy, name with the pad's keyboard, loading).
#include "content/scenes/splash_scene.h"

#include <string>

#include "content/scenes/menu_style.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/focus_scope.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "src/ads/initialize_ads_manager.h"
#include "src/menus/menu_music.h"
#include "src/menus/on_screen_keyboard.h"
#include "src/menus/splash_controller.h"

namespace content {
namespace {

using namespace engine;
using namespace content::menu;

// Longest name the field takes (it has to fit on the race's labels).
constexpr int kNameLimit = 16;

Screen PrivacyPanel(Transform* root, game::SplashController* splash) {
  Screen s = MakeScreen(root, "PrivacyPanel", Vector2(1160, 560), Color::clear, Vector2(0, -90));
  Label(s.card, "Heading", "Before you race", 56, Vector2(0, 200), Vector2(1060, 80), Color::white,
        true);
  Text* body = Label(s.card, "Body",
                     "Grid Rush shows ads and keeps your progress and settings on this device. "
                     "Please read our privacy policy and accept it to start.",
                     36, Vector2(0, 60), Vector2(1000, 170), kDim);
  body->horizontalOverflow = HorizontalWrapMode::Wrap;
  Button* read = MenuButton(s.card, "ReadPolicyButton", "Read the policy", Vector2(-250, -170),
                            Vector2(440, 96));
  read->onClick.AddListener(splash, &game::SplashController::ReadPrivacyPlocyBtn);
  Button* accept =
      MenuButton(s.card, "AcceptButton", "Accept", Vector2(250, -170), Vector2(440, 96), true);
  accept->onClick.AddListener(splash, &game::SplashController::AcceptPrivacyBtn);
  s.scope->defaultFocus = accept;
  return s;
}

// The pad's keyboard: three rows of letters, then space, delete and done.
struct Keyboard {
  GameObject* root;
  Button* first;
};
Keyboard KeyGrid(Transform* card, game::OnScreenKeyboard* keyboard) {
  RectTransform* grid = UiFactory::CreatePanel(card, "Keyboard");
  Place(grid, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(1000, 260));
  const char* rows[] = {"ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ"};
  constexpr float kPitch = 96.0f, kKey = 84.0f, kRowPitch = 86.0f;
  Button* first = nullptr;
  for (int r = 0; r < 3; ++r) {
    const std::string letters = rows[r];
    const float left = -kPitch * 4.5f;
    for (size_t i = 0; i < letters.size(); ++i) {
      const char c = letters[i];
      Button* key = MenuButton(grid->transform(), std::string("Key ") + c, std::string(1, c),
                               Vector2(left + kPitch * float(i), kRowPitch - kRowPitch * float(r)),
                               Vector2(kKey, 74));
      key->onClick.AddListener([keyboard, c] { keyboard->Type(c); });
      if (!first) first = key;
    }
  }
  // The last row's spare room (the width of four keys) holds the three wide keys.
  const float y = -kRowPitch;
  const float roomLeft = -kPitch * 4.5f + kPitch * 6.0f - kKey / 2.0f;
  const float roomRight = kPitch * 4.5f + kKey / 2.0f;
  constexpr float kGap = 12.0f;
  const float wide = (roomRight - roomLeft - 2.0f * kGap) / 3.0f;
  const auto wideAt = [&](int i) {
    return Vector2(roomLeft + wide / 2.0f + float(i) * (wide + kGap), y);
  };
  Button* space = MenuButton(grid->transform(), "Key Space", "Space", wideAt(0), Vector2(wide, 74));
  space->onClick.AddListener([keyboard] { keyboard->Type(' '); });
  Button* del = MenuButton(grid->transform(), "Key Delete", "Delete", wideAt(1), Vector2(wide, 74));
  del->onClick.AddListener(keyboard, &game::OnScreenKeyboard::Delete);
  Button* done = MenuButton(grid->transform(), "Key Done", "Done", wideAt(2), Vector2(wide, 74));
  for (Button* b : {space, del, done})
    if (Text* label = b->GetComponentInChildren<Text>(true)) label->fontSize = 26;
  done->onClick.AddListener(keyboard, &game::OnScreenKeyboard::Done);
  // B on the keyboard means "finished typing", never leaving the screen.
  done->isBack = true;
  grid->gameObject()->SetActive(false);
  return {grid->gameObject(), first};
}

Screen NamePanel(Transform* root, game::SplashController* splash) {
  // The card hangs from its top edge: it grows down when the pad's keyboard
  // shows and shrinks back when it hides, with Next along its bottom.
  constexpr float kWithKeys = 700.0f, kWithoutKeys = 470.0f;
  Screen s = MakeScreen(root, "NamePanel", Vector2(1160, kWithKeys), Color::clear, Vector2(0, 250));
  auto* cardRect = s.card->GetComponent<RectTransform>();
  cardRect->pivot = Vector2(0.5f, 1.0f);
  const Vector2 top(0.5f, 1.0f);
  Text* heading = Label(s.card, "Heading", "What should we call you?", 52, Vector2(0, 0),
                        Vector2(1060, 80), Color::white, true);
  Place(heading, top, Vector2(0, -40), Vector2(1060, 80), top);
  InputField* field =
      UiFactory::CreateInputField(s.card, "NameField", "Your name", Vector2(760, 96));
  Place(field, top, Vector2(0, -140), Vector2(760, 96), top);
  field->characterLimit = kNameLimit;
  field->contentType = InputField::ContentType::Name;
  // Light enough that the typed name stays easy to read.
  field->colors.selectedColor = Color(1.0f, 0.86f, 0.68f, 1.0f);

  auto* keyboard = s.root->AddComponent<game::OnScreenKeyboard>();
  const Keyboard grid = KeyGrid(s.card, keyboard);
  Place(grid.root->GetComponent<RectTransform>(), top, Vector2(0, -270), Vector2(1000, 260), top);
  Text* hint = Label(s.card, "TypingHint", "Type your name, then press Return or click Next.", 34,
                     Vector2(0, 0), Vector2(1000, 60), kDim);
  Place(hint, top, Vector2(0, -262), Vector2(1000, 60), top);

  Button* next = MenuButton(s.card, "NextButton", "Next", Vector2(0, 0), Vector2(440, 96), true);
  Place(next, Vector2(0.5f, 0.0f), Vector2(0, 36), Vector2(440, 96), Vector2(0.5f, 0.0f));
  next->interactable = false;  // clickable once a name is typed
  next->onClick.AddListener(splash, &game::SplashController::NextBtn);
  // Return in the field moves on to Next, so a second Return starts.
  field->onEndEdit.AddListener([next](const std::string&) {
    if (next->IsInteractable()) next->Select();
  });

  keyboard->target = field;
  keyboard->keys = grid.root;
  keyboard->hint = hint->gameObject();
  keyboard->afterDone = next;
  keyboard->firstKey = grid.first;
  keyboard->card = cardRect;
  keyboard->heightWithKeys = kWithKeys;
  keyboard->heightWithoutKeys = kWithoutKeys;
  s.scope->defaultFocus = field;
  splash->next = next;
  splash->nameField = field;
  return s;
}

Screen LoadingPanel(Transform* root, game::SplashController* splash) {
  // Opaque over the whole screen: it covers the name card it follows.
  Screen s = MakeScreen(root, "LoadingPanel", Vector2(1160, 360), Color(0.05f, 0.06f, 0.09f, 1.0f),
                        Vector2(0, -120));
  Title(s.root->transform(), Vector2(0, -150));
  Label(s.card, "Heading", "Loading", 52, Vector2(0, 100), Vector2(1000, 80), Color::white, true);
  splash->loadingBar = LoadingBar(s.card, Vector2(0, 0), Vector2(900, 36));
  Label(s.card, "Tip", "Tip: nitro is worth most on the straights.", 34, Vector2(0, -100),
        Vector2(1000, 60), kDim);
  return s;
}

}  // namespace

void BuildSplashScene(Scene&) {
  // The music starts here and plays on into the menus; the ads start with
  // the run's first scene.
  GameObject::Create("MenuAudio")->AddComponent<game::MenuSceneAudio>();
  GameObject::Create("AdsStartup")->AddComponent<game::InitializeAdsManager>();

  Transform* root = MakeBackdrop("SplashCanvas");
  Title(root, Vector2(0, -50));
  Text* strap = Label(root, "Strapline", "Seven ways to race. One grid.", 40, Vector2(0, 0),
                      Vector2(1200, 60), kDim);
  Place(strap, Vector2(0.5f, 1.0f), Vector2(0, -205), Vector2(1200, 60), Vector2(0.5f, 1.0f));

  GameObject* controllerObject = GameObject::Create("SplashController");
  auto* splash = controllerObject->AddComponent<game::SplashController>();
  splash->panels = {PrivacyPanel(root, splash).root, NamePanel(root, splash).root,
                    LoadingPanel(root, splash).root};
}

}  // namespace content
