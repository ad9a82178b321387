// The garage's mode, level, free-race and loading screens.
#include "content/scenes/garage_screens.h"

#include <map>
#include <memory>
#include <string>

#include "content/scenes/garage_scene.h"
#include "content/scenes/garage_track_map.h"
#include "content/scenes/garage_widgets.h"
#include "content/scenes/records_screen.h"
#include "content/tracks/track_catalog.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/focus_scope.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "src/menus/garage_menu_controller.h"
#include "src/menus/menu_manager.h"

namespace content::garage {
namespace {

using namespace engine;

// Builds the garage's panels under one canvas and wires their buttons to the garage controller and
// the race launcher. BuildModeScreens calls the builders in turn; each writes the objects it makes
// into fields of those two, and the panels with a way back also add their back button to a list.
// The four panels built here are left inactive, so which one shows is up to the controllers. The
// level and free-race panels both read GarageTracks() and depend on its order: the levels of each
// mode first, then the free races.
const Vector2 kCentre(0.5f, 0.5f);
const Vector2 kTopLeft(0, 1), kTopRight(1, 1), kTop(0.5f, 1);

// What each mode asks of the player, by mode name.
std::string ModeLine(const std::string& mode) {
  static const std::map<std::string, std::string> lines = {
      {"LapKnockout", "The last car over the line is knocked out. Survive to win."},
      {"Elimination", "The car in last place drops out every time the clock runs down."},
      {"Checkpoints", "Reach every checkpoint before your time runs out."},
  };
  // A mode without an entry gets an empty line and no error, so a name added to GarageModes()
  // needs its own text here.
  const auto found = lines.find(mode);
  return found == lines.end() ? std::string() : found->second;
}

// A screen's heading: its back button at the top left, the title in the
// middle and, when `coins` is given, the wallet at the top right.
void Heading(Transform* screen, const std::string& title, Button*& back, Text** coins) {
  // The button is handed back without a listener, since each screen leads back to a different
  // place.
  back = DarkButton(screen, "Back", "BACK", kTopLeft, Vector2(28, -28), Vector2(200, 84), kTopLeft);
  Label(screen, "Title", title, 64, kTop, Vector2(0, -96), Vector2(1100, 84), TextAnchor::UpperCenter, Color::white,
        true);
  // The caller has to put the wallet into garageTexts itself. The free-race panel passes null and
  // shows no wallet.
  if (coins) *coins = CoinCounter(screen, "Wallet", kTopRight, Vector2(-28, -28), kTopRight);
}

// Gives the panel its own focus scope, starting on the first button the caller made. That pointer
// is null if its loop made none.
FocusScope* Screen(GameObject* panel, Selectable* first) {
  auto* scope = panel->AddComponent<FocusScope>();
  scope->defaultFocus = first;
  return scope;
}

// "LapKnockout" -> "Lap Knockout".
std::string ModeName(const std::string& mode) {
  std::string name;
  for (char c : mode) {
    // A space goes before each capital but the first character, so a run of capitals is split
    // letter by letter: "ABTest" would give "A B Test".
    if (!name.empty() && c >= 'A' && c <= 'Z') name.push_back(' ');
    name.push_back(c);
  }
  return name;
}

// The singular is used for exactly 1, so zero reads "0 LEVELS".
std::string Plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// Lays out one button per mode, a lock over each mode after the first, and the free-race button
// below. The first mode has no lock, so the two lists are offset by one: the lock for
// modeButtons[i] is modeLockeBtn[i - 1].
void BuildModePanel(Transform* canvas, game::GarageMenuController& garage, game::MenuManager& launcher,
                    std::vector<Button*>& backs) {
  GameObject* panel = Group(canvas, "ModeSelectionPanel");
  garage.modeSelectionPanel = panel;
  Transform* p = panel->transform();
  Button* back = nullptr;
  Text* coins = nullptr;
  Heading(p, "CHOOSE A MODE", back, &coins);
  garage.garageTexts.push_back(coins);
  back->onClick.AddListener(&garage, &game::GarageMenuController::BackToCarSelection);
  backs.push_back(back);

  const std::vector<std::string>& modes = GarageModes();
  // modeNames and modeButtons are filled in the same order, so one index means the same mode in
  // both.
  garage.modeNames = modes;
  Button* first = nullptr;
  for (size_t i = 0; i < modes.size(); ++i) {
    // Centred for three modes: x is -540, 0 and 540, which leaves 40 units between buttons 500
    // wide. A fourth would land at 1080 and pull the row off centre.
    const float x = (float(i) - 1.0f) * 540.0f;
    Button* mode = DarkButton(p, "Mode" + std::to_string(i + 1), "", kCentre, Vector2(x, 60), Vector2(500, 540), kCentre);
    Transform* m = mode->transform();
    Card(m, "Stripe", kAccent, kTop, Vector2(0, -26), Vector2(120, 10), Vector2(0.5f, 1));
    Label(m, "Name", game::GarageMenuController::ModeTitle(modes[i]), 50, kTop, Vector2(0, -70), Vector2(460, 64),
          TextAnchor::UpperCenter, Color::white, true);
    Text* line = Label(m, "Line", ModeLine(modes[i]), 32, kTop, Vector2(0, -170), Vector2(420, 200),
                       TextAnchor::UpperCenter, kSoft);
    line->horizontalOverflow = HorizontalWrapMode::Wrap;
    Label(m, "Levels", Plural(GarageLevelsPerMode(), "LEVEL", "LEVELS"), 34, Vector2(0.5f, 0), Vector2(0, 40),
          Vector2(460, 50), TextAnchor::LowerCenter, kAccent, true);
    // The mode's name is bound, not its index, so the second button passes "Elimination".
    mode->onClick.AddListener(&garage, &game::GarageMenuController::ModeSelection, modes[i]);
    garage.modeButtons.push_back(mode);
    if (!first) first = mode;

    if (i == 0) continue;
    // The lock over the second and third mode is itself the button that buys it.
    const int price = i == 1 ? game::GarageMenuController::kMode2Price : game::GarageMenuController::kMode3Price;
    // Has the same place and size as the mode button so that it covers it completely; a change to
    // one has to be made to the other.
    Button* lock = UiFactory::CreateButton(p, "ModeLock" + std::to_string(i), "", Vector2(500, 540));
    Place(lock, kCentre, Vector2(x, 60), Vector2(500, 540), kCentre);
    lock->GetComponent<Image>()->color = Color::white;
    lock->colors.normalColor = Color(0.07f, 0.08f, 0.10f, 1.0f);
    lock->colors.highlightedColor = Color(0.12f, 0.13f, 0.16f, 1.0f);
    lock->colors.pressedColor = Color(0.30f, 0.17f, 0.04f, 1.0f);
    lock->colors.selectedColor = Color(0.42f, 0.22f, 0.04f, 1.0f);
    Transform* l = lock->transform();
    Label(l, "Name", game::GarageMenuController::ModeTitle(modes[i]), 46, kTop, Vector2(0, -60), Vector2(460, 60),
          TextAnchor::UpperCenter, kDim, true);
    Padlock(l, Vector2(0, 70), 110, kDim);
    // Names the mode before this one: the lock over Elimination reads "Finish all Lap Knockout
    // levels".
    Text* how = Label(l, "How", "Finish all " + ModeName(modes[i - 1]) + " levels",
                      30, kCentre, Vector2(0, -50), Vector2(440, 90), TextAnchor::UpperCenter, kDim);
    how->horizontalOverflow = HorizontalWrapMode::Wrap;
    Label(l, "Or", "or unlock now", 30, Vector2(0.5f, 0), Vector2(0, 120), Vector2(440, 40), TextAnchor::LowerCenter,
          kDim);
    Coin(l, Vector2(0.5f, 0), Vector2(-70, 44), 52, Vector2(0.5f, 0));
    Label(l, "Price", std::to_string(price), 46, Vector2(0.5f, 0), Vector2(-30, 44), Vector2(200, 56),
          TextAnchor::LowerLeft, kGold, true);
    // This choice has to agree with the price picked above, or the lock would show one mode's
    // price and call the other mode's unlock.
    lock->onClick.AddListener(&garage, i == 1 ? &game::GarageMenuController::UnlockMode2
                                              : &game::GarageMenuController::UnlockMode3);
    garage.modeLockeBtn.push_back(lock->gameObject());
  }

  // The width matches the row above: three buttons of 500 and two gaps of 40 make 1580.
  Button* free = DarkButton(p, "FreeRace", "FREE RACE", kCentre, Vector2(0, -370), Vector2(1580, 120), kCentre, 46);
  Label(free->transform(), "Line", "every race type on every track", 30, Vector2(1, 0.5f), Vector2(-40, 0),
        Vector2(600, 50), TextAnchor::MiddleRight, kSoft);
  free->onClick.AddListener(&launcher, &game::MenuManager::OpenTrackSelect);
  Screen(panel, first);
  panel->SetActive(false);
}

// Builds a single panel of levels that serves all modes. Its title is only a starting text, and
// the Text is handed to the controller as levelTitle.
void BuildLevelPanel(Transform* canvas, game::GarageMenuController& garage, std::vector<Button*>& backs) {
  GameObject* panel = Group(canvas, "LevelSelectionPanel");
  garage.levelSelectionPanel = panel;
  Transform* p = panel->transform();
  Button* back = nullptr;
  Text* coins = nullptr;
  Heading(p, "LAP KNOCKOUT", back, &coins);
  // Relies on the name "Title" that Heading gives its label; renaming it there breaks this lookup.
  garage.levelTitle = p->Find("Title")->gameObject()->GetComponent<Text>();
  garage.garageTexts.push_back(coins);
  back->onClick.AddListener(&garage, &game::GarageMenuController::BackToCarModeSelection);
  backs.push_back(back);
  Label(p, "Subtitle", "CHOOSE A LEVEL", 32, kTop, Vector2(0, -176), Vector2(800, 44), TextAnchor::UpperCenter, kDim);

  const std::vector<game::MenuTrack> entries = GarageTracks();
  Button* first = nullptr;
  for (int i = 0; i < GarageLevelsPerMode(); ++i) {
    // The first entries are the first mode's levels, but they describe the other modes too:
    // GarageTracks() works out name, length, picture and opponents from the track alone, whatever
    // the mode.
    const game::MenuTrack& track = entries[size_t(i)];
    // Centred for five levels: x runs from -712 to 712 in steps of 356, leaving 20 units between
    // buttons 336 wide. Another number of tracks would put the row off centre.
    const float x = (float(i) - 2.0f) * 356.0f;
    Button* level = DarkButton(p, "Level" + std::to_string(i + 1), "", kCentre, Vector2(x, -30), Vector2(336, 560),
                               kCentre);
    Transform* l = level->transform();
    Label(l, "Number", "LEVEL " + std::to_string(i + 1), 42, kTop, Vector2(0, -28), Vector2(320, 56),
          TextAnchor::UpperCenter, Color::white, true);
    RawImage* map = UiFactory::CreateRawImage(l, "Map", Vector2(270, 270));
    map->texture = track.image;
    map->raycastTarget = false;
    Place(map, kTop, Vector2(0, -100), Vector2(270, 270), Vector2(0.5f, 1));
    Label(l, "Track", track.name, 32, Vector2(0.5f, 0), Vector2(0, 96), Vector2(320, 44), TextAnchor::LowerCenter,
          Color::white, true);
    Label(l, "Grid", Plural(track.aiCount, "opponent", "opponents") + "  ·  " + track.trackLength, 26,
          Vector2(0.5f, 0), Vector2(0, 50), Vector2(320, 36), TextAnchor::LowerCenter, kSoft);
    // Binds the level's index counted from 0, while the label shows i + 1. The index says nothing
    // of the mode, which the controller has to know by itself.
    level->onClick.AddListener(&garage, &game::GarageMenuController::LevelBtn, i);
    garage.levelButtons.push_back(level);
    if (!first) first = level;

    // Unlike the modes, each level gets a lock, the first included, so levelButtons and
    // levelLockeBtn share their indices. This lock is a plain card with no listener: a level can't
    // be bought here.
    Image* lock = Card(p, "LevelLock" + std::to_string(i + 1), Color(0.07f, 0.08f, 0.10f, 1.0f), kCentre,
                       Vector2(x, -30), Vector2(336, 560), kCentre, true);
    Padlock(lock->transform(), Vector2(0, 40), 100, kDim);
    Label(lock->transform(), "Locked", "LOCKED", 36, kCentre, Vector2(0, -60), Vector2(320, 50),
          TextAnchor::UpperCenter, kDim, true);
    // The first level has no earlier one to name. Since labels count from 1, the lock at index 1
    // rightly reads "Finish level 1 to open".
    if (i > 0)
      Label(lock->transform(), "How", "Finish level " + std::to_string(i) + " to open", 26, kCentre,
            Vector2(0, -112), Vector2(320, 40), TextAnchor::UpperCenter, kDim);
    garage.levelLockeBtn.push_back(lock->gameObject());
  }
  Screen(panel, first);
  panel->SetActive(false);
}

// Lays the free races out as a table, a row per track and a button per race type, by walking the
// tail of GarageTracks(). Its back button goes to the launcher, which owns this panel as
// trackSelectPanel, and not to the garage controller.
void BuildTrackPanel(Transform* canvas, game::GarageMenuController& garage, game::MenuManager& launcher,
                     std::vector<Button*>& backs) {
  GameObject* panel = Group(canvas, "FreeRacePanel");
  launcher.trackSelectPanel = panel;
  Transform* p = panel->transform();
  Button* back = nullptr;
  Heading(p, "FREE RACE", back, nullptr);
  back->onClick.AddListener(&launcher, &game::MenuManager::GoBack);
  backs.push_back(back);
  Label(p, "Subtitle", "Pick a track and a race type", 32, kTop, Vector2(0, -176), Vector2(800, 44),
        TextAnchor::UpperCenter, kDim);

  const std::vector<game::MenuTrack> entries = GarageTracks();
  // Skips the mode levels at the front of the list. With three modes and five tracks that is 15
  // entries, so the first row starts at index 15 and, with seven race types, the second at 22. A
  // change of order in GarageTracks() has to be followed here.
  const size_t firstFree = GarageModes().size() * size_t(GarageLevelsPerMode());
  const size_t perTrack = FreeRaceTypes().size();
  Button* first = nullptr;
  for (size_t row = 0; firstFree + row * perTrack < entries.size(); ++row) {
    // All entries of a row share the track's name, length and picture, so the first one stands for
    // the row.
    const game::MenuTrack& head = entries[firstFree + row * perTrack];
    // Rows are 160 apart and 146 high, which leaves a gap of 14: they start at -236, -396, -556
    // and so on.
    Image* strip = Card(p, "Track" + std::to_string(row + 1), kCard, kTop, Vector2(0, -236.0f - 160.0f * float(row)),
                        Vector2(1860, 146), Vector2(0.5f, 1));
    Transform* s = strip->transform();
    RawImage* map = UiFactory::CreateRawImage(s, "Map", Vector2(128, 128));
    map->texture = head.image;
    map->raycastTarget = false;
    Place(map, Vector2(0, 0.5f), Vector2(14, 0), Vector2(128, 128), Vector2(0, 0.5f));
    Label(s, "Name", head.name, 40, Vector2(0, 0.5f), Vector2(160, 24), Vector2(380, 50), TextAnchor::MiddleLeft,
          Color::white, true);
    Label(s, "Length", head.trackLength, 28, Vector2(0, 0.5f), Vector2(160, -28), Vector2(380, 40),
          TextAnchor::MiddleLeft, kDim);
    // The seventh button starts at 546 + 6 * 187 = 1668 and ends at 1848, just inside the strip's
    // 1860. An eighth race type would run over the edge.
    for (size_t column = 0; column < perTrack; ++column) {
      const size_t index = firstFree + row * perTrack + column;
      // Keeps a last row with fewer entries than race types from reading past the end.
      if (index >= entries.size()) break;
      const game::MenuTrack& entry = entries[index];
      // Seven race types side by side right of the track's name.
      Button* race = DarkButton(s, "Race" + std::to_string(column + 1), "", Vector2(0, 0.5f),
                                Vector2(546.0f + 187.0f * float(column), 0), Vector2(180, 118), Vector2(0, 0.5f));
      Label(race->transform(), "Type", game::GarageMenuController::ModeTitle(RaceTypeName(entry.raceType)), 23,
            kCentre, Vector2(0, 18), Vector2(176, 36), TextAnchor::MiddleCenter, Color::white, true);
      const std::string grid = entry.aiCount == 0 ? std::string("alone") : Plural(entry.aiCount, "rival", "rivals");
      // A time trial runs lap after lap against the clock.
      const std::string laps =
          entry.raceType == game::RaceType::TimeTrial ? std::string("laps") : Plural(entry.laps, "lap", "laps");
      Label(race->transform(), "Grid", laps + "  ·  " + grid, 22, kCentre, Vector2(0, -22), Vector2(176, 30),
            TextAnchor::MiddleCenter, kSoft);
      // Binds the position in the whole list, mode levels included, not the one within the row. It
      // fits the launcher's menuTracks, which BuildGarageScene fills from the same GarageTracks().
      race->onClick.AddListener(&garage, &game::GarageMenuController::FreeRaceBtn, int(index));
      if (!first) first = race;
    }
  }
  Screen(panel, first);
  panel->SetActive(false);
}

// The controller and the launcher are given the same panel and the same bar, so either can drive
// the loading screen; the caption goes to the launcher alone. There is no back button, so no list
// is passed in.
void BuildLoadingPanel(Transform* canvas, game::GarageMenuController& garage, game::MenuManager& launcher) {
  RectTransform* screen = UiFactory::CreatePanel(canvas, "LoadingPanel", Color(0.04f, 0.05f, 0.07f, 1.0f));
  screen->GetComponent<Image>()->sprite = nullptr;
  Transform* p = screen->transform();
  Label(p, "Title", "LOADING", 84, kCentre, Vector2(0, 150), Vector2(900, 100), TextAnchor::MiddleCenter, kAccent,
        true);
  Text* caption = Label(p, "Caption", "", 42, kCentre, Vector2(0, 50), Vector2(1200, 60), TextAnchor::MiddleCenter,
                        Color::white, true);
  Image* back = Card(p, "BarBack", kBarBack, kCentre, Vector2(0, -50), Vector2(920, 30), kCentre);
  Image* bar = UiFactory::CreateImage(back->transform(), "Bar", Vector2(920, 30), kAccent);
  bar->sprite = back->sprite;
  // The bar keeps the full size of its background, and progress shows through fillAmount, growing
  // from the left. At 0.5 its left half is drawn.
  bar->GetComponent<RectTransform>()->Stretch();
  bar->type = Image::Type::Filled;
  bar->fillMethod = Image::FillMethod::Horizontal;
  bar->fillOrigin = Image::Left;
  bar->fillAmount = 0.0f;
  bar->raycastTarget = false;
  Label(p, "Tip", "Tip: hold the nitro for the straights, not the corners.", 30, kCentre, Vector2(0, -140),
        Vector2(1200, 44), TextAnchor::MiddleCenter, kDim);
  // Keys and pad belong to the loading screen while it shows: nothing under it moves.
  screen->gameObject()->AddComponent<FocusScope>();
  garage.loadingPanel = screen->gameObject();
  garage.loadingBar = bar;
  launcher.loadingScreen = screen->gameObject();
  launcher.loadingBar = bar;
  launcher.loadingText = caption;
  screen->gameObject()->SetActive(false);
}

}  // namespace

void BuildModeScreens(Transform* canvas, game::GarageMenuController& garage, game::MenuManager& launcher,
                      const Notices&, std::vector<Button*>& backButtons) {
  // The showroom stays drawn behind the mode screens, darkened, and takes no pointer.
  RectTransform* backdrop = UiFactory::CreatePanel(canvas, "Backdrop", kBackdrop);
  backdrop->GetComponent<Image>()->sprite = nullptr;
  launcher.mainPanel = nullptr;
  // Kept apart because the panels are built in one order and their back buttons listed in another.
  std::vector<Button*> track, level, mode;
  BuildModePanel(canvas, garage, launcher, mode);
  BuildLevelPanel(canvas, garage, level);
  BuildTrackPanel(canvas, garage, launcher, track);
  // Shares the free-race list, so any back button it adds there also comes before those of the
  // levels and modes.
  BuildRecordsScreen(canvas, garage, launcher, track);
  // Has to wait until BuildModePanel has set modeSelectionPanel. The launcher's main panel and the
  // garage's mode panel are the same object.
  launcher.mainPanel = garage.modeSelectionPanel;
  BuildLoadingPanel(canvas, garage, launcher);
  // The order counts: the caller copies it into the controller's backButtons, where the front-most
  // screen has to come first. Free race therefore precedes levels, and levels precede modes.
  // Buttons already in the list are kept in front.
  for (auto* list : {&track, &level, &mode}) backButtons.insert(backButtons.end(), list->begin(), list->end());
}

}  // namespace content::garage
