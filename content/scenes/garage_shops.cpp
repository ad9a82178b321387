// The showroom's home panel (arrows, stat bars, purchase, continue, wallet,
// video and music) and the three upgrade shops with their level models: an
// engine block that grows cylinders and a turbo, a gear train that grows
// gears, a rack of nitro bottles, each over a five-step meter.
#include <string>

#include "content/scenes/garage_screens.h"
#include "content/scenes/garage_widgets.h"
#include "content/scenes/menu_style.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/platform/platform.h"
#include "engine/ui/focus_scope.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_factory.h"
#include "settings/build_settings.h"
#include "src/menus/car_manager.h"
#include "src/menus/garage_menu_controller.h"
#include "src/menus/stored_keys.h"
#include "src/menus/upgrade_shop.h"
#include "src/menus/upgrade_tuning_toggle.h"

namespace content::garage {
namespace {

using namespace engine;
namespace stored = game::stored;

// Anchors and pivots are fractions of a rectangle measured from its bottom left corner with y
// growing upwards, so (0, 1) is the top left. Offsets follow the same axes, which is why widgets
// hung from the top take a negative y.
const Vector2 kCentre(0.5f, 0.5f);
const Vector2 kTopLeft(0, 1), kTopRight(1, 1), kTop(0.5f, 1), kBottom(0.5f, 0);
// Indexed by the zero-based level, so level 0 reads STREET. The array takes its length from
// kUpgradeLevelCount: a larger count would leave null entries at the end, and LevelModel appends
// the entry to a std::string, which must not be given null. Add a name whenever a level is added.
const char* const kStageNames[stored::kUpgradeLevelCount] = {"STREET", "SPORT", "RACE", "PRO", "ELITE"};

// Shows its child `shown` while the watched object is hidden: the shop's
// "INSTALLED" line takes the place of the purchase widgets.
class ShownWhileHidden : public Behaviour {
 public:
  Ref<GameObject> watched, shown;

 protected:
  // Equal flags mean that both objects are shown or both are hidden, so one call to SetActive puts
  // the pair right and later frames do nothing. It compares each object's own flag, not whether
  // its parents are shown, so closing the whole panel does not flip the line.
  void Update() override {
    if (watched && shown && shown->activeSelf() == watched->activeSelf()) shown->SetActive(!watched->activeSelf());
  }
};

// Linear mix of all four channels, giving `a` at t = 0 and `b` at t = 1. t is not clamped, so
// callers keep it within that range, as level / 4 does for levels 0 to 4.
Color Blend(Color a, Color b, float t) {
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

// Places one piece of a drawing by its centre, measured from the parent's centre, so the models
// can use coordinates around (0, 0). Pieces ignore the pointer and cannot take clicks meant for
// the shop's buttons.
Image* Shape(Transform* parent, const std::string& name, const std::shared_ptr<Sprite>& sprite, Color colour,
             Vector2 at, Vector2 size) {
  Image* image = UiFactory::CreateImage(parent, name, size, colour);
  image->sprite = sprite;
  // Rounded blocks keep their corners at any size.
  if (sprite && sprite->border.x > 0.0f) image->type = Image::Type::Sliced;
  image->raycastTarget = false;
  Place(image, kCentre, at, size, kCentre);
  return image;
}

// Level 0 has 2 cylinders and a block 152 wide, level 4 has 6 and a block 376 wide. With 56
// between centres and 48 before the first one, the row stays centred: at level 0 the cylinders
// stand at -28 and 28.
void EngineModel(Transform* m, int level) {
  const Color metal = Blend(Color(0.55f, 0.57f, 0.62f), kAccent, float(level) / 4.0f);
  const int cylinders = level + 2;
  const float width = 56.0f * float(cylinders) + 40.0f;
  for (int c = 0; c < cylinders; ++c)
    Shape(m, "Cylinder", Sprite::RoundedRect(), Color(0.78f, 0.80f, 0.84f),
          Vector2(-width * 0.5f + 48.0f + 56.0f * float(c), 95), Vector2(42, 70));
  // Created after the cylinders so that it covers their feet: they reach down to y = 60 while the
  // block's top is at 75. The sump overlaps the block's lower edge in the same way, by 5 units.
  Shape(m, "Block", Sprite::RoundedRect(), metal, Vector2(0, 0), Vector2(width, 150));
  Shape(m, "Sump", Sprite::RoundedRect(), Color(0.30f, 0.31f, 0.35f), Vector2(0, -95), Vector2(width * 0.7f, 50));
  // The turbo joins at the third stage. Its centre lies 40 beyond the block's edge and its radius
  // is 38, leaving a gap of 2. At level 4 it ends at 188 + 40 + 38 = 266, still inside half of the
  // 600-wide model area.
  if (level >= 2) {
    Shape(m, "Turbo", Sprite::Circle(), Color(0.30f, 0.31f, 0.35f), Vector2(width * 0.5f + 40, -10), Vector2(76, 76));
    Shape(m, "TurboRing", Sprite::Ring(), kAccent, Vector2(width * 0.5f + 40, -10), Vector2(76, 76));
  }
}

// Draws level + 1 gears, large and small in turn, in a row centred on zero: five gears run from x
// = -192 to 192. Neighbours' centres are about 104 apart (96 across, 40 down) while their radii
// add up to 130, so the rings overlap and look meshed.
void GearModel(Transform* m, int level) {
  const int gears = level + 1;
  const float step = 96.0f;
  for (int g = 0; g < gears; ++g) {
    const float size = g % 2 == 0 ? 150.0f : 110.0f;
    const Vector2 at(-step * float(gears - 1) * 0.5f + step * float(g), g % 2 == 0 ? 10.0f : -30.0f);
    // The tint follows the gear's own place in the row, not the level, so the gears already drawn
    // keep their colours from stage to stage and each added one is closer to the accent.
    const Color c = Blend(Color(0.62f, 0.64f, 0.70f), kAccent, float(g) / 4.0f);
    Shape(m, "Gear", Sprite::Ring(), c, at, Vector2(size, size));
    Shape(m, "Hub", Sprite::Circle(), Color(0.30f, 0.31f, 0.35f), at, Vector2(size * 0.32f, size * 0.32f));
  }
}

// Draws level + 1 bottles in a centred row, 84 apart and 62 wide, which leaves gaps of 22. The
// valve stands exactly on the bottle: the body ends at -10 + 95 = 85 and the valve starts at 100 -
// 15 = 85.
void NitroModel(Transform* m, int level) {
  const int bottles = level + 1;
  const float step = 84.0f;
  for (int b = 0; b < bottles; ++b) {
    const float x = -step * float(bottles - 1) * 0.5f + step * float(b);
    Shape(m, "Bottle", Sprite::RoundedRect(), Color(0.20f, 0.55f, 1.0f), Vector2(x, -10), Vector2(62, 190));
    Shape(m, "Band", Sprite::RoundedRect(), Color(0.92f, 0.94f, 0.98f), Vector2(x, -10), Vector2(62, 30));
    Shape(m, "Valve", Sprite::RoundedRect(), Color(0.62f, 0.64f, 0.70f), Vector2(x, 100), Vector2(30, 30));
  }
}

// The level model: the drawing, its stage name and a five-step meter.
GameObject* LevelModel(Transform* area, stored::UpgradeKind kind, int level) {
  GameObject* model = Group(area, "Level" + std::to_string(level + 1));
  Transform* m = model->transform();
  GameObject* drawing = Group(m, "Drawing");
  // The group serves as an origin for the drawing, so its 10 by 10 size does not limit the pieces,
  // which are placed from its centre. It is raised by 50 to make room for the stage name and the
  // meter below.
  Place(drawing->GetComponent<RectTransform>(), kCentre, Vector2(0, 50), Vector2(10, 10), kCentre);
  if (kind == stored::UpgradeKind::Engine) EngineModel(drawing->transform(), level);
  if (kind == stored::UpgradeKind::Gear) GearModel(drawing->transform(), level);
  if (kind == stored::UpgradeKind::Nitro) NitroModel(drawing->transform(), level);
  Label(m, "Stage", "STAGE " + std::to_string(level + 1) + "  ·  " + kStageNames[level], 38, kBottom, Vector2(0, 70),
        Vector2(560, 50), TextAnchor::LowerCenter, Color::white, true);
  // The meter fills up to and including the current level: level 0 lights one step and level 4
  // lights five. Steps are 100 apart from x = -200, so five of them are centred, with gaps of 14
  // between the 86-wide bars.
  for (int s = 0; s < stored::kUpgradeLevelCount; ++s)
    Card(m, "Step", s <= level ? kAccent : kBarBack, kBottom, Vector2(-200.0f + 100.0f * float(s), 24), Vector2(86, 18),
         kBottom);
  return model;
}

// Lets BuildShops fill the three shop classes in the same way although their fields have different
// names. The pointers lead straight into the shop object, which keeps ownership and must stay
// alive while they are used.
struct ShopFields {
  std::vector<Ref<GameObject>>* models;
  Ref<Text>* price;
  const char* title;
  const char* line;
};

// The switch that lets bought levels tune the car in races, on a card of its
// own beside the shop's card, level with its DONE button.
Toggle* TuningSwitch(Transform* panel, Button* done) {
  // The offsets follow from the shop's card in BuildShops. That card is 760 wide and 28 from the
  // right, so it starts 788 from the edge, and 812 leaves a gap of 24. Its bottom lies at 540 - 66
  // - 440 = 34 in the 1080-high layout, the height used here. Move both cards together.
  Image* card = Card(panel, "Tuning", kCard, Vector2(1, 0), Vector2(-812, 34), Vector2(660, 132), Vector2(1, 0), true);
  Transform* t = card->transform();
  Toggle* toggle = content::menu::MenuToggle(t, "TuningToggle", Vector2(-306, 0));
  // The garage's widgets turn the accent colour while they hold the focus.
  toggle->colors.selectedColor = kAccent;
  toggle->colors.highlightedColor = kAccent;
  Label(t, "Title", "TUNE IN RACES", 32, Vector2(0, 0.5f), Vector2(118, 24), Vector2(520, 44), TextAnchor::MiddleLeft,
        Color::white, true);
  Label(t, "Line", game::UpgradeTuningToggle::kExplanation, 27, Vector2(0, 0.5f), Vector2(118, -24), Vector2(520, 40),
        TextAnchor::MiddleLeft, kDim);
  auto* setting = card->gameObject()->AddComponent<game::UpgradeTuningToggle>();
  setting->toggle = toggle;
  // Linked in both directions because the switch and DONE sit on different cards: right from the
  // switch reaches DONE, and left from DONE comes back.
  toggle->focusNeighbours[int(MoveDirection::Right)] = done;
  done->focusNeighbours[int(MoveDirection::Left)] = toggle;
  return toggle;
}

// Finds the concrete shop by dynamic_cast and returns pointers to its own model list and price
// text, with the words for its card. `shop` must not be null.
ShopFields FieldsOf(game::UpgradeShop* shop) {
  if (auto* e = dynamic_cast<game::EngineManager*>(shop))
    return {&e->carEngines, &e->enginePrice, "ENGINE", "More power on the straights"};
  if (auto* g = dynamic_cast<game::GearBoxManager*>(shop))
    return {&g->gearBoxed, &g->gearPrice, "GEARBOX", "Quicker, closer shifts"};
  // Whatever is neither an engine nor a gearbox shop is taken to be the nitro shop without a
  // check. A new kind of shop needs its own branch above this line, or the cast is undefined
  // behaviour.
  auto* n = static_cast<game::NitroManager*>(shop);
  return {&n->nitroModel, &n->gearPrice, "NITRO", "A longer, stronger boost"};
}

}  // namespace

// Creates the widgets and stores them in the fields of `cars` and `garage`, which are then able to
// update them, while button presses call back into those two objects and the shops. The notices
// must already exist, since one is handed to the car manager here.
GameObject* BuildShowroomHome(Transform* canvas, game::CarManager& cars, game::GarageMenuController& garage,
                              game::UpgradeShop* shops[3], const Notices& notices, std::vector<Button*>& backButtons) {
  GameObject* home = Group(canvas, "GarageHome");
  Transform* h = home->transform();

  Button* back = DarkButton(h, "Back", "BACK", kTopLeft, Vector2(28, -28), Vector2(200, 84), kTopLeft);
  back->onClick.AddListener(&garage, &game::GarageMenuController::BackToMainMenu);
  backButtons.push_back(back);
  Label(h, "Title", "GARAGE", 60, kTopLeft, Vector2(256, -32), Vector2(400, 76), TextAnchor::UpperLeft, kAccent, true);

  garage.garageTexts.push_back(CoinCounter(h, "Wallet", kTopRight, Vector2(-28, -28), kTopRight));
  Button* video = DarkButton(h, "Video", "", kTopRight, Vector2(-344, -28), Vector2(300, 84), kTopRight);
  Label(video->transform(), "Text2", "WATCH", 32, Vector2(0, 0.5f), Vector2(24, 0), Vector2(120, 50),
        TextAnchor::MiddleLeft, Color::white, true);
  Coin(video->transform(), Vector2(1, 0.5f), Vector2(-118, 0), 40, Vector2(1, 0.5f));
  // The amount is only text and is not passed to RewardedVideo, so a change of the reward has to
  // be made here as well.
  Label(video->transform(), "Reward", "+200", 32, Vector2(1, 0.5f), Vector2(-20, 0), Vector2(96, 50),
        TextAnchor::MiddleRight, kGold, true);
  video->onClick.AddListener(&garage, &game::GarageMenuController::RewardedVideo);

  Image* music = Card(h, "Music", kCard, kTopRight, Vector2(-28, -128), Vector2(616, 70), kTopRight);
  Label(music->transform(), "Caption", "MUSIC", 30, Vector2(0, 0.5f), Vector2(22, 0), Vector2(140, 44),
        TextAnchor::MiddleLeft, kDim, true);
  Slider* slider = UiFactory::CreateSlider(music->transform(), "MusicSlider", Vector2(420, 40));
  Place(slider, Vector2(1, 0.5f), Vector2(-24, 0), Vector2(420, 40), Vector2(1, 0.5f));
  garage.musicSlider = slider;

  // Cross-promotion: shown only when the game was told to.
  const auto& pages = game::BuildSettings::Get().web.crossPromotion;
  Button* more = DarkButton(h, "MoreGames", "MORE GAMES", kTopLeft, Vector2(28, -128), Vector2(300, 70), kTopLeft, 30);
  // front() must not be called on an empty list, so no configured page becomes an empty string and
  // pressing the button then does nothing. The listener captures the string by value because it
  // runs long after this function has returned.
  const std::string page = pages.empty() ? std::string() : pages.front();
  more->onClick.AddListener([page] {
    if (!page.empty()) Platform::OpenURL(page);
  });
  garage.Customads.push_back(more->gameObject());

  cars.carNameText = Label(h, "CarName", "", 88, kTop, Vector2(0, -130), Vector2(900, 100), TextAnchor::UpperCenter,
                           Color::white, true);

  Button* previous = DarkButton(h, "PreviousCar", "<", Vector2(0, 0.5f), Vector2(40, 40), Vector2(120, 170),
                                Vector2(0, 0.5f), 80);
  previous->onClick.AddListener(&cars, &game::CarManager::ShowPerviousCar);
  Button* next = DarkButton(h, "NextCar", ">", Vector2(1, 0.5f), Vector2(-40, 40), Vector2(120, 170),
                            Vector2(1, 0.5f), 80);
  next->onClick.AddListener(&cars, &game::CarManager::ShowNextCar);

  // The stat bars.
  Image* stats = Card(h, "Stats", kCard, Vector2(0, 0), Vector2(28, 28), Vector2(640, 250), Vector2(0, 0));
  const char* names[3] = {"SPEED", "HANDLING", "BRAKES"};
  // Paired with `names` by index, so both lists must keep the same order. The field for BRAKES is
  // spelled `breaks`.
  Ref<Image>* bars[3] = {&cars.speed, &cars.handling, &cars.breaks};
  for (int i = 0; i < 3; ++i) {
    // The centre line of row i: -44, -114 and -184 from the card's top. The track is centred on it
    // by its pivot, while the caption hangs from its top left corner and so starts 18 higher.
    const float y = -44.0f - 70.0f * float(i);
    Label(stats->transform(), names[i], names[i], 32, kTopLeft, Vector2(28, y + 18), Vector2(220, 40),
          TextAnchor::UpperLeft, kDim, true);
    Image* track = Card(stats->transform(), std::string(names[i]) + "Back", kBarBack, kTopLeft, Vector2(250, y),
                        Vector2(360, 26), Vector2(0, 0.5f));
    Image* fill = UiFactory::CreateImage(track->transform(), "Fill", Vector2(360, 26), kAccent);
    fill->sprite = Sprite::RoundedRect();
    fill->GetComponent<RectTransform>()->Stretch();
    // A filled image draws only a share of itself, here from the left edge. A stat can therefore
    // be shown by changing that share, while the rectangle stays stretched over the whole track.
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillOrigin = Image::Left;
    fill->raycastTarget = false;
    *bars[i] = fill;
  }

  // The purchase of a locked car: its price, and the buy button.
  GameObject* never = Group(h, "PurchaseHidden");
  never->SetActive(false);
  Image* price = Card(h, "CarPrice", kCard, kBottom, Vector2(0, 148), Vector2(440, 96), kBottom);
  Padlock(price->transform(), Vector2(-170, 0), 56, kDim);
  Coin(price->transform(), Vector2(0.5f, 0.5f), Vector2(-90, 0), 54, Vector2(0, 0.5f));
  cars.carsPrice = Label(price->transform(), "Price", "", 50, Vector2(0.5f, 0.5f), Vector2(-24, 0), Vector2(220, 60),
                         TextAnchor::MiddleLeft, kGold, true);
  Button* buy = DarkButton(h, "BuyCar", "BUY CAR", kBottom, Vector2(0, 28), Vector2(440, 104), kBottom, 44);
  buy->onClick.AddListener(&cars, &game::CarManager::BuyCar);
  // The first entry is an empty group with nothing to draw, so switching it on or off changes
  // nothing on screen. The price card and the buy button are the entries the player sees.
  cars.buyBtn = {never, price->gameObject(), buy->gameObject()};
  cars.lessCoinsPanel = notices.notEnoughCoins;

  // The way on: the upgrades and the mode screen.
  Label(h, "Upgrades", "UPGRADES", 28, Vector2(1, 0), Vector2(-498, 248), Vector2(470, 36), TextAnchor::LowerLeft, kDim,
        true);
  const char* shopNames[3] = {"ENGINE", "GEARBOX", "NITRO"};
  Button* first = nullptr;
  for (int i = 0; i < 3; ++i) {
    // Right edges fall at -348, -188 and -28, so the three 150-wide buttons stand 10 apart and
    // together span 470, the width of CONTINUE below. Their common left edge is -498, where the
    // UPGRADES heading starts.
    Button* open = DarkButton(h, std::string("Open") + shopNames[i], shopNames[i], Vector2(1, 0),
                              Vector2(-28.0f - 160.0f * float(2 - i), 146), Vector2(150, 92), Vector2(1, 0), 28);
    // The listener is chosen by the shop's real type, but the caption comes from the index.
    // `shops` must therefore hold engine, gearbox and nitro in that order, or a caption would open
    // a different shop.
    if (auto* e = dynamic_cast<game::EngineManager*>(shops[i])) open->onClick.AddListener(e, &game::EngineManager::UpGradeEngineBtn);
    if (auto* g = dynamic_cast<game::GearBoxManager*>(shops[i])) open->onClick.AddListener(g, &game::GearBoxManager::GearBoxBtn);
    if (auto* n = dynamic_cast<game::NitroManager*>(shops[i])) open->onClick.AddListener(n, &game::NitroManager::NitroBtn);
    if (!first) first = open;
  }
  Button* go = DarkButton(h, "Continue", "CONTINUE", Vector2(1, 0), Vector2(-28, 28), Vector2(470, 104), Vector2(1, 0),
                          46);
  go->onClick.AddListener(&garage, &game::GarageMenuController::PlayBtn);
  cars.startBtn = go;
  // Code that changes this button's interactable flag need not touch the label, which follows the
  // flag by itself.
  DimWhenLocked(go);
  // The keys' way between the cars, the purchase and the way on (a hidden
  // purchase falls back to the nearest widget).
  auto link = [](Button* from, MoveDirection way, Button* to) { from->focusNeighbours[int(way)] = to; };
  link(previous, MoveDirection::Down, buy);
  link(next, MoveDirection::Down, buy);
  link(buy, MoveDirection::Right, go);
  link(buy, MoveDirection::Up, next);
  link(go, MoveDirection::Left, buy);
  // The arrows stand at opposite sides of the screen with other widgets between them, so they are
  // linked directly to let left and right jump from one to the other.
  link(previous, MoveDirection::Right, next);
  link(next, MoveDirection::Left, previous);

  home->AddComponent<FocusScope>()->defaultFocus = go;
  return home;
}

// Builds each panel completely, wires it to its shop and leaves it closed. It appends to the
// shops' model lists as well as to `backButtons` and `wallets`, so it is meant to run once for a
// set of shops; a second run would add every model again.
void BuildShops(Transform* canvas, GameObject* home, game::UpgradeShop* shops[3], const Notices& notices,
                std::vector<Button*>& backButtons, std::vector<Text*>& wallets) {
  for (int i = 0; i < 3; ++i) {
    game::UpgradeShop* shop = shops[i];
    ShopFields f = FieldsOf(shop);
    GameObject* panel = Group(canvas, std::string(f.title) + "Shop");
    // Hung on the panel rather than on the card, at the same offset as the home panel's wallet, so
    // the coins stay in one place when the player moves between the screens.
    wallets.push_back(CoinCounter(panel->transform(), "Wallet", kTopRight, Vector2(-28, -28), kTopRight));
    Image* card = Card(panel->transform(), "Card", kModal, Vector2(1, 0.5f), Vector2(-28, -66), Vector2(760, 880),
                       Vector2(1, 0.5f), true);
    Transform* c = card->transform();
    Label(c, "Title", f.title, 64, kTop, Vector2(0, -34), Vector2(700, 76), TextAnchor::UpperCenter, kAccent, true);
    Label(c, "Line", f.line, 32, kTop, Vector2(0, -112), Vector2(700, 44), TextAnchor::UpperCenter, kDim);

    GameObject* area = Group(c, "Models");
    Place(area->GetComponent<RectTransform>(), kTop, Vector2(0, -170), Vector2(600, 450), Vector2(0.5f, 1));
    // Models are added from the lowest level up, so for a list that starts empty the index equals
    // the level.
    for (int level = 0; level < stored::kUpgradeLevelCount; ++level)
      f.models->push_back(LevelModel(area->transform(), shop->kind(), level));

    Button* previous = DarkButton(c, "Previous", "<", Vector2(0, 1), Vector2(24, -330), Vector2(90, 150),
                                  Vector2(0, 0.5f), 64);
    Button* next = DarkButton(c, "Next", ">", Vector2(1, 1), Vector2(-24, -330), Vector2(90, 150), Vector2(1, 0.5f), 64);

    Text* installed = Label(c, "Installed", "INSTALLED", 44, kBottom, Vector2(0, 176), Vector2(600, 60),
                            TextAnchor::MiddleCenter, Color(0.45f, 0.85f, 0.45f, 1.0f), true);
    // Price and BUY share one row: the price spans -345 to -15 and BUY spans 15 to 345, together
    // as wide as the 690 of DONE below. The INSTALLED line lies across the same row, so the two
    // must not be visible at once.
    Image* price = Card(c, "Price", kCard, kBottom, Vector2(-180, 150), Vector2(330, 100), kBottom);
    Coin(price->transform(), Vector2(0, 0.5f), Vector2(24, 0), 54, Vector2(0, 0.5f));
    *f.price = Label(price->transform(), "Price", "", 50, Vector2(1, 0.5f), Vector2(-24, 0), Vector2(220, 60),
                     TextAnchor::MiddleRight, kGold, true);
    Button* buy = DarkButton(c, "Buy", "BUY", kBottom, Vector2(180, 150), Vector2(330, 100), kBottom, 44);
    Button* done = DarkButton(c, "Done", "DONE", kBottom, Vector2(0, 30), Vector2(690, 96), kBottom, 42);
    // Price and BUY are handed over as one group. The mirror below watches only BUY, so the
    // INSTALLED line is right only as long as both are shown and hidden together.
    shop->buyBtn = {price->gameObject(), buy->gameObject()};
    // The order is the home panel first, then the shop's own panel. Both are given so that the
    // shop can swap one for the other.
    shop->panels = {home, panel};
    shop->lessMoney = notices.notEnoughCoins;

    // Sits on the card and not on BUY or the INSTALLED line, because it has to keep updating while
    // either of them is hidden.
    auto* mirror = card->gameObject()->AddComponent<ShownWhileHidden>();
    mirror->watched = buy->gameObject();
    mirror->shown = installed->gameObject();

    // The handlers have different names in each shop class, so the wiring needs the concrete type.
    // A new kind of shop needs a branch here, in FieldsOf and among the open buttons of the home
    // panel.
    if (auto* e = dynamic_cast<game::EngineManager*>(shop)) {
      previous->onClick.AddListener(e, &game::EngineManager::ShowPerviousEngine);
      next->onClick.AddListener(e, &game::EngineManager::ShowNextEngine);
      buy->onClick.AddListener(e, &game::EngineManager::BuyEngine);
      done->onClick.AddListener(e, &game::EngineManager::AddEngineToCar);
    } else if (auto* g = dynamic_cast<game::GearBoxManager*>(shop)) {
      previous->onClick.AddListener(g, &game::GearBoxManager::ShowPerviousGearBox);
      next->onClick.AddListener(g, &game::GearBoxManager::ShowNextGearBox);
      buy->onClick.AddListener(g, &game::GearBoxManager::BuyGearBox);
      done->onClick.AddListener(g, &game::GearBoxManager::AddGearBoxToCar);
    } else if (auto* n = dynamic_cast<game::NitroManager*>(shop)) {
      previous->onClick.AddListener(n, &game::NitroManager::ShowPerviousNitro);
      next->onClick.AddListener(n, &game::NitroManager::ShowNextNitro);
      buy->onClick.AddListener(n, &game::NitroManager::BuyNitro);
      done->onClick.AddListener(n, &game::NitroManager::AddNitroToCar);
    }
    TuningSwitch(panel->transform(), done);
    // Going back from a shop uses the same button as DONE, so it also runs the shop's Add...ToCar
    // handler and not a separate cancel.
    backButtons.push_back(done);
    panel->AddComponent<FocusScope>()->defaultFocus = next;
    // Closed until opened: a shown shop would take the keys' focus first.
    panel->SetActive(false);
  }
}

}  // namespace content::garage
