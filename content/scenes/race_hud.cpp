// The race HUD's layout. Canvas units are 1080 to the screen's height at any
// window size; corners are anchored so a wider or narrower screen keeps each
// block in its corner.
#include "content/scenes/race_hud.h"

#include <algorithm>
#include <string>

#include "content/scenes/boost_button_hud.h"
#include "content/scenes/ui_layout.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/vector.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus_scope.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "src/core/hud_palette.h"
#include "src/menus/game_settings.h"
#include "src/race/race_manager.h"
#include "src/race_ui/race_ui.h"
#include "src/race_ui/text_alpha.h"
#include "src/replay/replay_manager.h"
#include "src/cameras/camera_manager.h"

namespace content {
namespace {

using namespace engine;

// Builds the race HUD's object tree in code and stores the widgets in the fields of a RaceUI
// component, which can then fill and switch them. BuildRaceHud picks the palette, makes the canvas
// and turns it off, adds RaceUI, runs the panel builders and turns the canvas on again once the
// fields are set. Siblings are drawn in the order they are made, so the order of the builders is
// also the stacking order. Two small behaviours rescale cards and standings each frame to fit the
// canvas. Buttons call RaceUI, or look up the race, replay or camera manager at the moment of the
// click.
const Color kPanel{0.06f, 0.07f, 0.09f, 0.62f};
const Color kModal{0.06f, 0.07f, 0.09f, 0.95f};
const Color kShade{0.0f, 0.0f, 0.0f, 0.45f};
const Color kAccent{1.0f, 0.55f, 0.10f, 1.0f};
const Color kDim{0.80f, 0.82f, 0.86f, 1.0f};
const Color kGold{1.0f, 0.80f, 0.20f, 1.0f};
const Color kSilver{0.78f, 0.80f, 0.84f, 1.0f};
const Color kBronze{0.80f, 0.52f, 0.30f, 1.0f};

Image* Box(Transform* parent, const std::string& name, Color colour, Vector2 anchor, Vector2 at, Vector2 size,
           Vector2 pivot) {
  Image* image = UiFactory::CreateImage(parent, name, size, colour);
  image->sprite = Sprite::RoundedRect();
  image->type = Image::Type::Sliced;
  // Boxes let clicks through by default; MakeModal turns this on again for its card.
  image->raycastTarget = false;
  Place(image, anchor, at, size, pivot);
  return image;
}

Text* Label(Transform* parent, const std::string& name, const std::string& text, int size, Vector2 anchor,
            Vector2 at, Vector2 box, TextAnchor align, Color colour = Color::white, bool bold = false) {
  Text* t = UiFactory::CreateText(parent, name, text, size, box);
  t->alignment = align;
  t->color = colour;
  t->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  t->verticalOverflow = VerticalWrapMode::Overflow;
  // The pivot follows the alignment, so `at` places the corner or edge that the text is aligned
  // to. An UpperRight text on anchor (1, 1) at (-24, -12) has its top right corner 24 in and 12
  // down from the parent's corner, however long the text gets.
  Place(t, anchor, at, box, Vector2(HorizontalFraction(align), 1.0f - VerticalFraction(align)));
  return t;
}

// Keeps a card whole on the canvas: where a large interface scale leaves the
// screen too small for it, the card shrinks about its pivot to what fits
// and (a card centred on the screen) moves in from the edges.
class FitOnCanvas final : public Behaviour {
 public:
  FitOnCanvas() = default;
  FitOnCanvas(const FitOnCanvas&) = default;

  // Canvas units kept free on each of the four sides.
  float margin = 16.0f;
  // A card anchored to an edge keeps its place there and only shrinks.
  bool centred = true;

 protected:
  void Start() override {
    // The place the builder asked for is kept once, because LateUpdate overwrites
    // anchoredPosition. Clamping the current value instead would leave a card near the centre
    // after the window had been small for a moment. A later move from elsewhere is overwritten as
    // well, so a card has to be placed before Start.
    if (auto* rt = GetComponent<RectTransform>()) place_ = rt->anchoredPosition;
  }
  void LateUpdate() override {
    auto* rt = GetComponent<RectTransform>();
    const Canvas* canvas = GetComponentInParent<Canvas>();
    if (!rt || !canvas) return;
    // The margin counts on both sides: a canvas of 1920 x 1080 leaves 1888 x 1048.
    const Vector2 room = canvas->size() - Vector2(2 * margin, 2 * margin);
    const Vector2 size = rt->sizeDelta;
    // Guards the divisions below; a rect stretched by its anchors can have a sizeDelta of 0 or
    // less.
    if (size.x <= 0 || size.y <= 0) return;
    // The tighter direction decides, and the 1.0 stops a card from growing. A card of 1560 x 820
    // on a canvas of 1440 x 810 has room for 1408 x 778, so k is the smaller of 0.903 and 0.949.
    const float k = std::min({1.0f, room.x / size.x, room.y / size.y});
    // The scale changes and sizeDelta does not, so the next frame measures the card's full size
    // again and it can grow back.
    transform()->SetLocalScale(Vector3(k, k, 1));
    if (!centred) return;
    // The offset keeps the shrunk card inside the room.
    const Vector2 slack((room.x - size.x * k) / 2, (room.y - size.y * k) / 2);
    // The card may move from the centre by half the free room at most. The results card asks for y
    // = -60: a canvas 1080 high has a slack of 114 and keeps it, while one 900 high with width to
    // spare has 24 and brings it to -24. The max with 0 keeps the lower bound from passing the
    // upper one, which std::clamp requires, when the slack rounds to just below 0.
    rt->anchoredPosition = Vector2(std::clamp(place_.x, -std::max(slack.x, 0.0f), std::max(slack.x, 0.0f)),
                                   std::clamp(place_.y, -std::max(slack.y, 0.0f), std::max(slack.y, 0.0f)));
  }

 private:
  Vector2 place_{};
};

// The live standings under the position: at a large interface scale the
// strips shrink together so the shown ones end above the minimap.
class FitStandings final : public Behaviour {
 public:
  FitStandings() = default;
  FitStandings(const FitStandings&) = default;

  // These defaults repeat the -236 and the 54 that BuildRacingPanel lays the strips out with;
  // change them together.
  float top = 236.0f;    // canvas units from the top of the screen
  float pitch = 54.0f;   // one strip and its gap
  float gap = 12.0f;     // kept clear above the minimap

 protected:
  void LateUpdate() override {
    const Canvas* canvas = GetComponentInParent<Canvas>();
    if (!canvas) return;
    int shown = 0;
    for (int i = 0; i < transform()->childCount(); ++i)
      shown += transform()->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
    // kMinimapTop is a fraction of the height counted from the bottom, as the frame's anchors use
    // it, so 1 minus it is the share above the map. The standings' own start and the gap come off
    // that.
    const float room = canvas->size().y * (1.0f - kMinimapTop) - top - gap;
    // Hidden strips take no room, and with none shown the scale is 1, which also avoids dividing
    // by 0. With 400 units of room and eight strips, k is 400 / 432, about 0.93. Below 0.4 the
    // strips shrink no further, so on a very small canvas they can still reach the map.
    const float k = shown > 0 ? std::clamp(room / (pitch * float(shown)), 0.4f, 1.0f) : 1.0f;
    // The group's pivot is its top left corner, so shrinking pulls the strips up and to the left
    // and leaves the first one in place.
    transform()->SetLocalScale(Vector3(k, k, 1));
  }
};

// A panel button: keys and pad reach it, and its focus shows in the accent colour.
Button* PanelButton(Transform* parent, const std::string& name, const std::string& label, Vector2 at,
                    Vector2 size = {360, 84}) {
  Button* b = UiFactory::CreateButton(parent, name, label, size);
  // Anchor and pivot are both the bottom centre, so y is the gap between the card's lower edge and
  // the button's.
  Place(b, Vector2(0.5f, 0.0f), at, size, Vector2(0.5f, 0.0f));
  b->colors.selectedColor = kAccent;
  b->colors.highlightedColor = Color(1.0f, 0.80f, 0.55f, 1.0f);
  return b;
}

// A modal panel: a shade over the whole screen and a rounded card in the
// middle; keys and pad stay inside it while it shows.
struct Modal {
  // The root is the shade, so switching it also switches the card and the focus scope.
  GameObject* root;
  Transform* card;
  FocusScope* scope;
};
// The modal is left active and without a default focus. The callers set the focus, and
// BuildFailPanel also turns its panel off itself.
Modal MakeModal(Transform* parent, const std::string& name, Vector2 size) {
  RectTransform* shade = UiFactory::CreatePanel(parent, name, kShade);
  shade->GetComponent<Image>()->sprite = nullptr;  // the shade is square
  Image* card = Box(shade->transform(), "Card", kModal, Vector2(0.5f, 0.5f), Vector2(0, 0), size, Vector2(0.5f, 0.5f));
  card->raycastTarget = true;  // clicks on the card do not reach the HUD
  card->gameObject()->AddComponent<FitOnCanvas>();
  auto* scope = shade->gameObject()->AddComponent<FocusScope>();
  return {shade->gameObject(), card->transform(), scope};
}

// A racer row: its container (what the standings show and hide) with the
// place number and the name, and optionally the results' columns.
game::RacerInfoUI Row(Transform* parent, const std::string& name, Vector2 anchor, Vector2 at, float width,
                      int fontSize, bool background, bool results) {
  // The row is a little lower than the step between rows, which leaves the gap: size 34 gives 49.3
  // in a step of 54, and size 32 gives 46.4 in a step of 50.
  const float height = float(fontSize) * 1.45f;
  GameObject* row = Group(parent, name);
  Place(row->GetComponent<RectTransform>(), anchor, at, Vector2(width, height), Vector2(0.0f, 1.0f));
  if (background) {
    Image* strip = row->AddComponent<Image>();
    strip->sprite = Sprite::RoundedRect();
    strip->type = Image::Type::Sliced;
    strip->color = kPanel;
    strip->raycastTarget = false;
  }
  game::RacerInfoUI info;
  const Vector2 left(0.0f, 0.5f);
  // x counts from the row's left edge and the text is centred on the row's height. The texts start
  // empty.
  auto column = [&](const std::string& n, float x, float w, TextAnchor align) {
    return Label(row->transform(), n, "", fontSize, left, Vector2(x, 0), Vector2(w, height), align);
  };
  info.position = column("Position", 12, 56, TextAnchor::MiddleLeft);
  // A short row ends here and its vehicle and time fields stay unset; BuildStartingGrid adds its
  // own vehicle text. At width 440 the name runs from 70 to 430.
  if (!results) {
    info.name = column("Name", 70, width - 80, TextAnchor::MiddleLeft);
    return info;
  }
  info.name = column("Name", 80, 400, TextAnchor::MiddleLeft);
  info.vehicleName = column("Vehicle", 490, 230, TextAnchor::MiddleLeft);
  info.bestLapTime = column("BestLap", 730, 200, TextAnchor::MiddleLeft);
  info.totalTime = column("Time", 940, width - 950, TextAnchor::MiddleLeft);
  return info;
}

// Lays the blocks out from the screen's corners and fills the racing, drift and vehicle parts of
// RaceUI. The standings and the drift box have the same place under the position box, so showing
// both at once would put one over the other.
void BuildRacingPanel(game::RaceUI& ui, Transform* root) {
  GameObject* panel = Group(root, "RacePanel");
  ui.racePanel = panel;
  Transform* p = panel->transform();
  game::RacingUI& r = ui.racingUI;

  // Top left: position in big numbers, lap or checkpoint counter.
  Image* position = Box(p, "Position", kPanel, Vector2(0, 1), Vector2(28, -28), Vector2(440, 190), Vector2(0, 1));
  r.rank = Label(position->transform(), "Rank", "", 92, Vector2(0, 1), Vector2(24, -8), Vector2(400, 110),
                 TextAnchor::UpperLeft, Color::white, true);
  r.lap = Label(position->transform(), "Lap", "", 52, Vector2(0, 0), Vector2(26, 12), Vector2(400, 64),
                TextAnchor::LowerLeft, kAccent, true);

  // Under it the live standings, one strip per racer.
  GameObject* standings = Group(p, "Standings");
  // 236 is the position box's offset of 28 plus its height of 190 and a gap of 18.
  Place(standings->GetComponent<RectTransform>(), Vector2(0, 1), Vector2(28, -236), Vector2(440, 54.0f * kRacerRows),
        Vector2(0, 1));
  standings->AddComponent<FitStandings>();
  for (int i = 0; i < kRacerRows; ++i)
    r.inRaceStandings.push_back(Row(standings->transform(), "Standing" + std::to_string(i + 1), Vector2(0, 1),
                                    Vector2(0, -54.0f * float(i)), 440, 34, true, false));

  // Drift events: under the position the points, the slide in progress and
  // its multiplier, with the medal thresholds; the status of each slide in
  // the middle of the screen.
  GameObject* drift = Group(p, "DriftPanel");
  ui.driftUI.driftPanel = drift;
  Image* driftBox = Box(drift->transform(), "DriftBox", kPanel, Vector2(0, 1), Vector2(28, -236), Vector2(440, 318),
                        Vector2(0, 1));
  Transform* db = driftBox->transform();
  game::DriftingUI& du = ui.driftUI;
  du.totalDriftPoints = Label(db, "TotalDriftPoints", "", 54, Vector2(0, 1), Vector2(24, -12), Vector2(400, 64),
                              TextAnchor::UpperLeft, Color::white, true);
  du.currentDriftPoints = Label(db, "CurrentDriftPoints", "", 40, Vector2(0, 1), Vector2(24, -82), Vector2(300, 50),
                                TextAnchor::UpperLeft, kAccent, true);
  du.driftMultiplier = Label(db, "DriftMultiplier", "", 40, Vector2(1, 1), Vector2(-24, -82), Vector2(110, 50),
                             TextAnchor::UpperRight, kAccent, true);
  // The table pairs a medal's look with the address of the RaceUI field that is to hold its text,
  // so one loop can make the labels and store them.
  struct Medal { const char* name; Color colour; engine::Ref<Text>* text; };
  const Medal medals[] = {{"Gold", kGold, &du.goldPoints},
                          {"Silver", kSilver, &du.silverPoints},
                          {"Bronze", kBronze, &du.bronzePoints}};
  for (int i = 0; i < 3; ++i) {
    // The lines start 150, 202 and 254 below the top of the box. The last one is 44 high and ends
    // at 298, inside the box's 318.
    const float y = -150.0f - 52.0f * float(i);
    Image* dot = Box(db, std::string(medals[i].name) + "Dot", medals[i].colour, Vector2(0, 1), Vector2(28, y - 6),
                     Vector2(30, 30), Vector2(0, 1));
    // Box has set a sliced rounded rectangle; a circle has to be drawn whole, so the sprite and
    // the type are both replaced.
    dot->sprite = Sprite::Circle();
    dot->type = Image::Type::Simple;
    *medals[i].text = Label(db, std::string(medals[i].name) + "Points", "", 34, Vector2(0, 1),
                                          Vector2(74, y), Vector2(320, 44), TextAnchor::UpperLeft, kDim);
  }
  // The parent is the panel and not the drift box, so the text is centred on the panel's width.
  du.driftStatus = Label(drift->transform(), "DriftStatus", "", 64, Vector2(0.5f, 1), Vector2(0, -290),
                         Vector2(900, 80), TextAnchor::UpperCenter, Color::green, true);

  // Top right: the times.
  Image* times = Box(p, "Times", kPanel, Vector2(1, 1), Vector2(-28, -28), Vector2(470, 236), Vector2(1, 1));
  Transform* t = times->transform();
  r.currentLapTime = Label(t, "Current", "", 46, Vector2(1, 1), Vector2(-24, -12), Vector2(430, 60),
                           TextAnchor::UpperRight, Color::white, true);
  r.previousLapTime = Label(t, "Last", "", 36, Vector2(1, 1), Vector2(-24, -78), Vector2(430, 48),
                            TextAnchor::UpperRight, kDim);
  r.bestLapTime = Label(t, "Best", "", 36, Vector2(1, 1), Vector2(-24, -124), Vector2(430, 48),
                        TextAnchor::UpperRight, kAccent);
  r.totalTime = Label(t, "Total", "", 36, Vector2(1, 1), Vector2(-24, -170), Vector2(430, 48),
                      TextAnchor::UpperRight, kDim);

  // A small pause button left of the times: pointer and touch only, so the
  // driving keys never press it.
  Button* pause = UiFactory::CreateButton(p, "Pause", "II", Vector2(96, 96));
  // The times block takes up 28 to 498 units from the right edge, so a button that ends at 520
  // leaves a gap of 22.
  Place(pause, Vector2(1, 1), Vector2(-520, -28), Vector2(96, 96), Vector2(1, 1));
  pause->focusMode = FocusMode::None;
  pause->GetComponent<Image>()->color = kPanel;
  if (auto* label = pause->transform()->Find("Text")) {
    label->gameObject()->GetComponent<Text>()->color = Color::white;
    label->gameObject()->GetComponent<Text>()->fontStyle = FontStyle::Bold;
  }
  pause->onClick.AddListener(&ui, &game::RaceUI::PauseResume);

  // The wrong-way sign in the middle, above the car: clear of the corner
  // blocks however large the interface.
  Image* sign = Box(p, "WrongWay", game::HudColours().wrongWay, Vector2(0.5f, 0.5f), Vector2(0, 20),
                    Vector2(460, 120), Vector2(0.5f, 0.5f));
  // This turns off the image and not its object, so the child text stays active; it shows nothing
  // because it starts empty.
  sign->SetEnabled(false);
  r.wrongwayImage = sign;
  r.wrongwayText = Label(sign->transform(), "Text", "", 64, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(440, 100),
                         TextAnchor::MiddleCenter, Color::white, true);

  // Bottom right: the speedometer.
  GameObject* dial = Group(p, "Speedometer");
  Place(dial->GetComponent<RectTransform>(), Vector2(1, 0), Vector2(-28, 28), Vector2(380, 380), Vector2(1, 0));
  Transform* d = dial->transform();
  // The parts are stacked in the order they are made: face, ring, needle, then the hub over the
  // needle's inner end, and the speed on top.
  Image* face = UiFactory::CreateImage(d, "Face", Vector2(380, 380), kPanel);
  face->sprite = Sprite::Circle();
  face->raycastTarget = false;
  Image* ring = UiFactory::CreateImage(d, "Ring", Vector2(340, 340), Color(1, 1, 1, 0.22f));
  ring->sprite = Sprite::Ring();
  ring->raycastTarget = false;
  // The needle turns about the dial's centre; at 0 degrees it points left.
  Image* needle = UiFactory::CreateImage(d, "Needle", Vector2(150, 10), kAccent);
  // The pivot is the middle of the needle's right end and sits on the dial's centre, so a rotation
  // swings the tip. At 150 long it stays inside the ring, whose outer radius is 170.
  Place(needle, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(150, 10), Vector2(1.0f, 0.5f));
  needle->raycastTarget = false;
  ui.vehicleUI.needle = needle->GetComponent<RectTransform>();
  Image* hub = UiFactory::CreateImage(d, "Hub", Vector2(34, 34), kAccent);
  hub->sprite = Sprite::Circle();
  hub->raycastTarget = false;
  // The speed sits in the dial's lower half, which the needle never sweeps.
  ui.vehicleUI.currentSpeed = Label(d, "Speed", "", 50, Vector2(0.5f, 0.5f), Vector2(0, -66), Vector2(300, 64),
                                    TextAnchor::MiddleCenter, Color::white, true);
  // Gear and nitro in boxes left of the dial.
  Image* gearBox = Box(d, "GearBox", kPanel, Vector2(0, 0), Vector2(-14, 0), Vector2(128, 128), Vector2(1, 0));
  Label(gearBox->transform(), "Caption", "GEAR", 26, Vector2(0.5f, 1), Vector2(0, -8), Vector2(120, 30),
        TextAnchor::UpperCenter, kDim);
  ui.vehicleUI.currentGear = Label(gearBox->transform(), "Gear", "", 72, Vector2(0.5f, 0), Vector2(0, 6),
                                   Vector2(120, 84), TextAnchor::LowerCenter, kAccent, true);
  // The box stands on the gear box with a gap of 14, as 142 is 128 + 14. The pivot at the bottom
  // right makes both boxes grow to the left, away from the dial.
  Image* nitroBox = Box(d, "NitroBox", kPanel, Vector2(0, 0), Vector2(-14, 142), Vector2(128, 64), Vector2(1, 0));
  Label(nitroBox->transform(), "Caption", "NITRO", 26, Vector2(0.5f, 1), Vector2(0, -6), Vector2(120, 28),
        TextAnchor::UpperCenter, kDim);
  Image* nitroTrack = Box(nitroBox->transform(), "NitroTrack", Color(1, 1, 1, 0.18f), Vector2(0.5f, 0),
                          Vector2(0, 10), Vector2(104, 16), Vector2(0.5f, 0));
  Image* nitro = UiFactory::CreateImage(nitroTrack->transform(), "Nitro", Vector2(104, 16),
                                        game::HudColours().nitro);
  // Stretching ties the fill to its track, in place of the size given when it was made.
  nitro->GetComponent<RectTransform>()->Stretch();
  nitro->type = Image::Type::Filled;
  nitro->fillMethod = Image::FillMethod::Horizontal;
  nitro->fillOrigin = Image::Left;
  nitro->fillAmount = 0.0f;
  nitro->raycastTarget = false;
  ui.vehicleUI.nitroBar = nitro;
  BuildBoostButton(p);

  // A thin frame round the minimap's corner (the map itself is a camera view).
  GameObject* frame = Group(p, "MinimapFrame");
  auto* frameRect = frame->GetComponent<RectTransform>();
  // The anchors are the minimap's own fractions of the screen and sizeDelta is 0, so the frame
  // follows the map's corner at any window size.
  frameRect->SetAnchors(Vector2(kMinimapLeft, kMinimapBottom), Vector2(kMinimapRight, kMinimapTop));
  frameRect->sizeDelta = Vector2(0, 0);
  const float w = 4.0f;
  struct Edge { const char* name; Vector2 min, max, size; };
  for (const Edge& e : {Edge{"Top", {0, 1}, {1, 1}, {2 * w, w}}, Edge{"Bottom", {0, 0}, {1, 0}, {2 * w, w}},
                        Edge{"Left", {0, 0}, {0, 1}, {w, 2 * w}}, Edge{"Right", {1, 0}, {1, 1}, {w, 2 * w}}}) {
    Image* edge = UiFactory::CreateImage(frame->transform(), e.name, Vector2(), Color(1, 1, 1, 0.75f));
    auto* rt = edge->GetComponent<RectTransform>();
    rt->SetAnchors(e.min, e.max);
    // Along its side an edge is stretched by its anchors, and sizeDelta is added to that length.
    // The 2 * w makes it 8 units longer, 4 past each end, so that the edges meet at the corners.
    rt->sizeDelta = e.size;
    edge->raycastTarget = false;
  }
}

void BuildInfoPanel(game::RaceUI& ui, Transform* root) {
  GameObject* info = Group(root, "InfoPanel");
  ui.infoPanel = info;
  ui.racingUI.countdown = Label(info->transform(), "Countdown", "", 240, Vector2(0.5f, 0.5f), Vector2(0, 40),
                                Vector2(900, 280), TextAnchor::MiddleCenter, Color::white, true);
  // The line clears the countdown: the countdown's box reaches 180 above the centre and this one
  // begins at 210.
  ui.racingUI.raceInfo = Label(info->transform(), "RaceInfo", "", 54, Vector2(0.5f, 0.5f), Vector2(0, 250),
                               Vector2(1400, 80), TextAnchor::MiddleCenter, Color::white, true);
}

// Nine rows fit between the title and the Start button: the ninth ends about 630 below the card's
// top and the button begins at 640. A kRacerRows above nine needs a taller card.
void BuildStartingGrid(game::RaceUI& ui, Transform* root) {
  Modal m = MakeModal(root, "StartingGridPanel", Vector2(900, 760));
  ui.startingGridPanel = m.root;
  Label(m.card, "Title", "Starting grid", 60, Vector2(0.5f, 1), Vector2(0, -28), Vector2(800, 80),
        TextAnchor::UpperCenter, kAccent, true);
  for (int i = 0; i < kRacerRows; ++i) {
    game::RacerInfoUI row = Row(m.card, "Grid" + std::to_string(i + 1), Vector2(0, 1),
                                Vector2(60, -130.0f - 56.0f * float(i)), 780, 36, false, false);
    // The grid shows the vehicle beside the name.
    if (Text* name = row.name.get()) name->GetComponent<RectTransform>()->sizeDelta = Vector2(420, 52);
    // Row made no vehicle text, as results is false. The name, narrowed to 420, ends at 490, and
    // this begins at 520 and ends at 770 of the row's 780. Row does not return its container, so
    // it is reached through the position text's parent.
    row.vehicleName = Label(row.position->transform()->parent(), "Vehicle", "", 36, Vector2(0, 0.5f),
                            Vector2(520, 0), Vector2(250, 52), TextAnchor::MiddleLeft, kDim);
    // The vector stores a copy, so the vehicle text has to be set before this.
    ui.startingGrid.push_back(row);
  }
  Button* start = PanelButton(m.card, "Start", "Start", Vector2(0, 36));
  // The listener holds a Ref and tests it at the click. The delay is read then too, so a change to
  // the manager's value still counts; without a manager it is 3 seconds.
  start->onClick.AddListener([ref = Ref<game::RaceUI>(&ui)] {
    if (game::RaceUI* hud = ref.get())
      hud->StartCountDown(game::RaceManager::instance ? game::RaceManager::instance->countdownDelay : 3.0f);
  });
  m.scope->defaultFocus = start;
}

void BuildPausePanel(game::RaceUI& ui, Transform* root) {
  Modal m = MakeModal(root, "PausePanel", Vector2(620, 560));
  ui.pausePanel = m.root;
  Label(m.card, "Title", "PAUSED", 72, Vector2(0.5f, 1), Vector2(0, -36), Vector2(560, 90), TextAnchor::UpperCenter,
        Color::white, true);
  // The offsets count from the card's bottom and lie 112 apart: 84 for a button and 28 between
  // two.
  Button* resume = PanelButton(m.card, "Resume", "Resume", Vector2(0, 280));
  Button* restart = PanelButton(m.card, "Restart", "Restart", Vector2(0, 168));
  Button* exit = PanelButton(m.card, "Exit", "Exit", Vector2(0, 56));
  resume->onClick.AddListener(&ui, &game::RaceUI::PauseResume);
  restart->onClick.AddListener(&ui, &game::RaceUI::Restart);
  exit->onClick.AddListener(&ui, &game::RaceUI::Exit);
  m.scope->defaultFocus = resume;
}

void BuildFailPanel(game::RaceUI& ui, Transform* root) {
  Modal m = MakeModal(root, "FailPanel", Vector2(900, 520));
  ui.failRacePanel = m.root;
  ui.failTitle = Label(m.card, "Title", "", 68, Vector2(0.5f, 1), Vector2(0, -36), Vector2(840, 90),
                       TextAnchor::UpperCenter, kAccent, true);
  ui.failReason = Label(m.card, "Reason", "", 40, Vector2(0.5f, 1), Vector2(0, -150), Vector2(840, 120),
                        TextAnchor::UpperCenter, Color::white);
  // Label lets text run past its box; a reason can be a whole sentence, so here it has to break
  // within the 840 units.
  ui.failReason->horizontalOverflow = HorizontalWrapMode::Wrap;
  Button* restart = PanelButton(m.card, "Restart", "Restart", Vector2(-200, 48));
  Button* exit = PanelButton(m.card, "Exit", "Exit", Vector2(200, 48));
  restart->onClick.AddListener(&ui, &game::RaceUI::Restart);
  exit->onClick.AddListener(&ui, &game::RaceUI::Exit);
  m.scope->defaultFocus = restart;
  // Turned off after its children and its focus have been set up; BuildRaceHud activating the root
  // later does not turn it on.
  m.root->SetActive(false);
}

void BuildCompletePanel(game::RaceUI& ui, Transform* root) {
  Modal m = MakeModal(root, "RaceCompletePanel", Vector2(1560, 820));
  ui.raceCompletePanel = m.root;
  // Moves the card 60 down to make room for the finish word. On a canvas 1080 high the card then
  // starts 190 below the top, and the word's box ends at 156. This happens before FitOnCanvas
  // starts, so that is the place it keeps.
  Place(m.card->GetComponent<RectTransform>(), Vector2(0.5f, 0.5f), Vector2(0, -60), Vector2(1560, 820),
        Vector2(0.5f, 0.5f));
  Transform* c = m.card;
  // Rewards.
  ui.rewardTexts.rewardCurrency = Label(c, "RewardCurrency", "", 44, Vector2(0.5f, 1), Vector2(0, -24),
                                        Vector2(1400, 56), TextAnchor::UpperCenter, kAccent, true);
  ui.rewardTexts.rewardVehicle = Label(c, "RewardVehicle", "", 34, Vector2(0.5f, 1), Vector2(-360, -84),
                                       Vector2(680, 46), TextAnchor::UpperCenter, Color::white);
  ui.rewardTexts.rewardTrack = Label(c, "RewardTrack", "", 34, Vector2(0.5f, 1), Vector2(360, -84),
                                     Vector2(680, 46), TextAnchor::UpperCenter, Color::white);
  // Results: a header and one row per racer.
  GameObject* results = Group(c, "RaceResultsPanel");
  ui.raceResultsPanel = results;
  Transform* rp = results->transform();
  // The headers, the rows and the drift figures all start from these two, so the two kinds of
  // results line up.
  const float x0 = 60, top = -140;
  // The x values repeat the column offsets inside Row, and x0 is where the rows begin. Moving a
  // column means changing both places.
  struct Head { const char* text; float x; };
  for (const Head& h : {Head{"Pos", 12}, Head{"Name", 80}, Head{"Vehicle", 490}, Head{"Best lap", 730},
                        Head{"Time", 940}})
    Label(rp, std::string("Head") + h.text, h.text, 30, Vector2(0, 1), Vector2(x0 + h.x, top), Vector2(220, 40),
          TextAnchor::UpperLeft, kDim, true);
  // Row i starts 186 + 50 * i below the card's top. Eight rows end above the More games buttons,
  // which begin at 608; a ninth would reach about 632. Every second row has a strip behind it,
  // beginning with the first.
  for (int i = 0; i < kRacerRows; ++i)
    ui.raceResults.push_back(Row(rp, "Result" + std::to_string(i + 1), Vector2(0, 1),
                                 Vector2(x0, top - 46.0f - 50.0f * float(i)), 1440, 32, i % 2 == 0, true));
  // The drift results take this place in a drift event: the event's figures
  // on the left, the medal won on the right.
  GameObject* driftResults = Group(c, "DriftResultsPanel");
  ui.driftResultsPanel = driftResults;
  Transform* dr = driftResults->transform();
  game::DriftResults& d = ui.driftResults;
  // This array and the names below go by the same index and must keep the same order. Index 0, the
  // total, is the one drawn larger, bold and in the accent colour.
  engine::Ref<Text>* lines[] = {&d.totalPoints, &d.driftRaceTime, &d.bestDrift, &d.longestDrift};
  const char* lineNames[] = {"TotalPoints", "DriftRaceTime", "BestDrift", "LongestDrift"};
  for (int i = 0; i < 4; ++i)
    *lines[i] = Label(dr, lineNames[i], "", i == 0 ? 54 : 42, Vector2(0, 1), Vector2(x0 + 40, top - 70.0f * float(i)),
                      Vector2(900, 64), TextAnchor::UpperLeft, i == 0 ? kAccent : Color::white, i == 0);
  struct MedalImage { const char* name; Color colour; engine::Ref<Image>* image; };
  const MedalImage medalImages[] = {{"GoldMedal", kGold, &d.gold},
                                    {"SilverMedal", kSilver, &d.silver},
                                    {"BronzeMedal", kBronze, &d.bronze}};
  for (const MedalImage& m : medalImages) {
    // The three medals lie on the same spot and start disabled, so RaceUI has to enable just the
    // one that was won.
    Image* medal = Box(dr, m.name, m.colour, Vector2(1, 1), Vector2(-200, top - 10), Vector2(240, 240),
                       Vector2(0.5f, 1));
    medal->sprite = Sprite::Circle();
    medal->type = Image::Type::Simple;
    medal->SetEnabled(false);
    *m.image = medal;
  }

  // The row keeps clear of the card's bottom-left corner, where the results
  // show the rectangle banner (300 x 250 points at the bottom left of the
  // screen): over it, the banner hid the Next level button and its focus.
  Button* next = PanelButton(c, "NextLevel", "Next level", Vector2(-382, 40), Vector2(236, 84));
  // The five buttons are 252 apart, 236 wide with gaps of 16. The last ends 744 right of the
  // centre, which leaves 36 to the card's edge.
  Button* restart = PanelButton(c, "Restart", "Restart", Vector2(-130, 40), Vector2(236, 84));
  Button* replay = PanelButton(c, "Replay", "Replay", Vector2(122, 40), Vector2(236, 84));
  Button* home = PanelButton(c, "Home", "Home", Vector2(374, 40), Vector2(236, 84));
  Button* skip = PanelButton(c, "SkipLevel", "Skip level", Vector2(626, 40), Vector2(236, 84));
  // The manager is looked up at the click, so the HUD can be built before it exists; without one
  // the button does nothing.
  replay->onClick.AddListener([] {
    if (game::ReplayManager* r = game::ReplayManager::instance.get()) r->ViewReplay();
  });
  ui.replayButton = replay->gameObject();
  next->onClick.AddListener(&ui, &game::RaceUI::NextLevel);
  restart->onClick.AddListener(&ui, &game::RaceUI::Restart);
  home->onClick.AddListener(&ui, &game::RaceUI::GoToHome);
  skip->onClick.AddListener(&ui, &game::RaceUI::SkipLevel);
  m.scope->defaultFocus = next;
  // Other games of ours, shown only when switched on from outside.
  for (int i = 0; i < 4; ++i) {
    Button* more = PanelButton(c, "MoreGames" + std::to_string(i + 1), "More games " + std::to_string(i + 1),
                               Vector2(-510.0f + 340.0f * float(i), 148), Vector2(300, 64));
    // i is captured by value, because each button needs its own index after the loop has ended.
    more->onClick.AddListener([ref = Ref<game::RaceUI>(&ui), i] {
      if (game::RaceUI* hud = ref.get()) hud->CustomeAds(i);
    });
    ui.Customads.push_back(more->gameObject());
  }
}

// The replay's strip along the bottom: its progress and its controls. The
// speeds are frames per physics step; pressing one twice is normal speed again.
void BuildReplayPanel(game::RaceUI& ui, Transform* root) {
  GameObject* panel = Group(root, "ReplayPanel");
  ui.replayPanel = panel;
  Transform* p = panel->transform();
  Label(p, "ReplayTitle", "REPLAY", 48, Vector2(0, 1), Vector2(40, -32), Vector2(400, 64), TextAnchor::UpperLeft,
        kAccent, true)->gameObject()->AddComponent<game::TextAlpha>()->fadeSpeed = 1.0f;
  Image* strip = Box(p, "ReplayStrip", kPanel, Vector2(0.5f, 0), Vector2(0, 24), Vector2(1500, 190), Vector2(0.5f, 0));
  // The strip is anchored to the bottom edge, so it keeps its place and shrinks towards its bottom
  // centre.
  strip->gameObject()->AddComponent<FitOnCanvas>()->centred = false;
  Transform* s = strip->transform();
  Box(s, "ProgressBack", Color(1, 1, 1, 0.18f), Vector2(0.5f, 1), Vector2(0, -22), Vector2(1420, 16), Vector2(0.5f, 1));
  // Made after the dim back and given the same place and size, so the fill is drawn over it.
  Image* bar = UiFactory::CreateImage(s, "ProgressBar", Vector2(1420, 16), kAccent);
  bar->type = Image::Type::Filled;
  bar->fillMethod = Image::FillMethod::Horizontal;
  bar->fillAmount = 0.0f;
  bar->raycastTarget = false;
  Place(bar, Vector2(0.5f, 1), Vector2(0, -22), Vector2(1420, 16), Vector2(0.5f, 1));
  ui.progressBar = bar;

  auto* scope = panel->AddComponent<FocusScope>();
  using Action = void (*)(game::ReplayManager&);
  // The lambdas in the table capture nothing, so they convert to plain function pointers and a
  // control is just a row of data.
  struct Control {
    const char* name;
    const char* label;
    Action action;
  };
  const Control controls[] = {
      {"Rewind", "<< -4x", [](game::ReplayManager& r) { r.AdjustPlaybackSpeed(-4); }},
      {"SlowMotion", "0.5x", [](game::ReplayManager& r) { r.SlowMotion(); }},
      {"PauseReplay", "Pause", [](game::ReplayManager& r) { r.PauseReplay(); }},
      {"Speed2", "2x", [](game::ReplayManager& r) { r.AdjustPlaybackSpeed(2); }},
      {"Speed4", "4x >>", [](game::ReplayManager& r) { r.AdjustPlaybackSpeed(4); }},
  };
  // The five controls stand at -640 to 160 in steps of 200, and x is 360 after the loop. Camera is
  // then centred on 380 and Results on 610, whose right edge at 720 leaves 30 to the strip's end.
  float x = -640.0f;
  for (const Control& control : controls) {
    Button* b = PanelButton(s, control.name, control.label, Vector2(x, 24), Vector2(180, 84));
    // The pointer is copied into the listener because `control` refers to a local array that is
    // gone when this function returns.
    b->onClick.AddListener([action = control.action] {
      if (game::ReplayManager* r = game::ReplayManager::instance.get()) action(*r);
    });
    // The first control made, Rewind, becomes the default focus; the later ones find it already
    // set.
    if (!scope->defaultFocus) scope->defaultFocus = b;
    x += 200.0f;
  }
  Button* camera = PanelButton(s, "ReplayCamera", "Camera", Vector2(x + 20.0f, 24), Vector2(200, 84));
  camera->onClick.AddListener([] {
    if (game::CameraManager* cameras = game::CameraManager::instance.get()) cameras->SwicthBetweenReplayCameras();
  });
  Button* exit = PanelButton(s, "ExitReplay", "Results", Vector2(x + 250.0f, 24), Vector2(220, 84));
  exit->onClick.AddListener([] {
    if (game::ReplayManager* r = game::ReplayManager::instance.get()) r->ExitReplay();
  });
}

}  // namespace

game::RaceUI* BuildRaceHud() {
  // The palette has to be chosen first: the builders read HudColours() while they run and copy the
  // colours into the widgets. A later change of the setting therefore shows in the next HUD built,
  // not in this one.
  game::UseHudPalette(game::GameSettings::ColourSafeHud() ? game::HudPaletteKind::ColourSafe
                                                          : game::HudPaletteKind::Normal);
  Canvas* canvas = UiFactory::CreateCanvas("RaceUI", 10);
  canvas->matchWidthOrHeight = 1.0f;  // sizes follow the screen's height
  GameObject* root = canvas->gameObject();
  // Start-up runs when RaceUI is first enabled: wire everything first.
  root->SetActive(false);
  auto* ui = root->AddComponent<game::RaceUI>();
  Transform* r = root->transform();
  ui->racingUI.playerColor = game::HudColours().playerRow;
  ui->racingUI.normalColor = game::HudColours().otherRow;

  BuildRacingPanel(*ui, r);
  BuildInfoPanel(*ui, r);
  BuildStartingGrid(*ui, r);
  BuildPausePanel(*ui, r);
  BuildFailPanel(*ui, r);
  BuildCompletePanel(*ui, r);
  // The finish word stands above the results and the fail panel, drawn over
  // their shade.
  ui->racingUI.finishedText = Label(r, "FinishedText", "", 100, Vector2(0.5f, 1), Vector2(0, -36), Vector2(1500, 120),
                                    TextAnchor::UpperCenter, kAccent, true);
  // Made after the finish word, so the replay's strip and title are drawn over it.
  BuildReplayPanel(*ui, r);

  // The fade covers everything and lets clicks through.
  Image* fade = UiFactory::CreateImage(r, "ScreenFade", Vector2(), Color(0, 0, 0, 0));
  // The image was made with no size; stretching makes it cover the whole canvas.
  fade->GetComponent<RectTransform>()->Stretch();
  fade->raycastTarget = false;
  ui->screenFade = fade;

  // Components wake up here, with the panels, texts and lists in place. Fields set after this line
  // would come too late for RaceUI's start-up.
  root->SetActive(true);
  return ui;
}

}  // namespace content
