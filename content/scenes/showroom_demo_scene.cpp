// The showroom demo: the stage, a car at a time, and the reward panels.
#include "content/scenes/showroom_demo_scene.h"

#include <string>
#include <vector>

#include "content/scenes/rewards_panels.h"
#include "content/scenes/showroom_stage.h"
#include "content/vehicles/vehicle_catalog.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "src/menus/stored_keys.h"

namespace content {
namespace {

using namespace engine;

// Builds a canvas, the showroom stage and a director that keeps one car visible. The arrow buttons
// call the director, which wraps round the car list, switches the cars on and off and writes the
// name between the arrows. The stage comes first because the director takes its cars from it, and
// the coin labels come before the reward panels, which are given them to update.
const Color kAccent{1.0f, 0.55f, 0.10f, 1.0f};

// Shows one car at a time and names it.
class ShowroomDemoDirector final : public Behaviour {
 public:
  // In the stage's order. An entry may be null, so each is checked before use.
  std::vector<Ref<GameObject>> cars;
  Ref<Text> carName;
  int shown = 0;

  // The early return also keeps the remainder below from dividing by zero. C++ remainders keep the
  // sign, hence the added size: with 5 cars, Show(-1) gives -1 + 5 = 4, the last car, and Show(5)
  // gives 0.
  void Show(int index) {
    if (cars.empty()) return;
    shown = (index % int(cars.size()) + int(cars.size())) % int(cars.size());
    for (size_t i = 0; i < cars.size(); ++i)
      if (cars[i]) cars[i]->SetActive(int(i) == shown);
    // A missing car's empty stand carries the car's name too, so the label still changes when
    // nothing stands on the turntable.
    if (carName && cars[size_t(shown)]) carName->text = cars[size_t(shown)]->name;
  }
  void Next() { Show(shown + 1); }
  void Previous() { Show(shown - 1); }

 protected:
  // The stage hides each car it builds, so without this call the turntable would stay empty until
  // a button is pressed.
  void Start() override { Show(shown); }
};

Button* DemoButton(Transform* parent, const char* name, const char* label, Vector2 at) {
  Button* b = UiFactory::CreateButton(parent, name, label, {200, 90});
  auto* rt = b->GetComponent<RectTransform>();
  rt->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  rt->pivot = {0.5f, 1.0f};
  rt->anchoredPosition = at;
  b->colors.selectedColor = kAccent;
  return b;
}

// The anchor doubles as the pivot, so the offset runs from a canvas corner to the same corner of
// the label. The wallet is read once, here; later changes have to be written into the text.
Text* CoinLabel(Transform* parent, const char* name, Vector2 anchor, Vector2 at) {
  Text* t = UiFactory::CreateText(parent, name, std::to_string(game::stored::UserCoins.Get()), 44,
                                  {360, 70});
  t->alignment = TextAnchor::MiddleLeft;
  t->color = kAccent;
  t->fontStyle = FontStyle::Bold;
  auto* rt = t->GetComponent<RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->pivot = anchor;
  rt->anchoredPosition = at;
  return t;
}

}  // namespace

void BuildShowroomDemoScene(Scene& scene) {
  Canvas* canvas = UiFactory::CreateCanvas("Canvas");
  canvas->matchWidthOrHeight = 1.0f;
  // The stage puts its drag surface on this canvas as the first sibling, so the buttons added
  // below lie over it and still get their presses.
  const ShowroomStage stage = BuildShowroomStage(scene, ShowroomCarNames(), canvas->gameObject());

  Transform* root = canvas->transform();
  auto* director = GameObject::Create("ShowroomDemoDirector")->AddComponent<ShowroomDemoDirector>();
  for (GameObject* car : stage.cars) director->cars.push_back(car);
  Button* previous = DemoButton(root, "PreviousCar", "<", {-300, -40});
  Button* next = DemoButton(root, "NextCar", ">", {300, -40});
  // At 400 wide it spans -200 to 200 about the centre, exactly the gap between the two 200-wide
  // arrows centred at -300 and 300.
  Text* name = UiFactory::CreateText(root, "CarName", "", 64, {400, 90});
  name->alignment = TextAnchor::MiddleCenter;
  name->fontStyle = FontStyle::Bold;
  auto* rt = name->GetComponent<RectTransform>();
  rt->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  rt->pivot = {0.5f, 1.0f};
  rt->anchoredPosition = {0, -40};
  director->carName = name;
  previous->onClick.AddListener(director, &ShowroomDemoDirector::Previous);
  next->onClick.AddListener(director, &ShowroomDemoDirector::Next);

  // The main menu shows the wallet twice; so does the demo.
  Text* top = CoinLabel(root, "CoinsTop", {0, 1}, {40, -40});
  Text* bottom = CoinLabel(root, "CoinsBottom", {0, 0}, {40, 40});
  AddShareAndRewards(scene, canvas->gameObject(), {top, bottom});
}

}  // namespace content
