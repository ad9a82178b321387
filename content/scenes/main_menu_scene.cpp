// The main menu's layout: the game's name, the coin wallet in the top
// corner, the main card with Play, and the cards it opens.
#include "content/scenes/main_menu_scene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/scenes/menu_style.h"
#include "content/scenes/rewards_panels.h"
#include "content/scenes/touch_settings_screen.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/focus_scope.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_factory.h"
#include "src/control/control_bindings.h"
#include "src/menus/checkinternet.h"
#include "src/menus/controls_panel.h"
#include "src/menus/main_menu_manager.h"
#include "src/menus/menu_music.h"
#include "src/menus/settings_panel.h"
#include "src/menus/stored_keys.h"

namespace content {
namespace {

using namespace engine;
using namespace content::menu;
using game::MainMenuManager;

// The cross-promoted games, in the order of the build's four store pages.
const char* const kOtherGames[MainMenuManager::kCrossPromotionCount] = {"Rally Cross", "Truck Hill",
                                                                        "Moto Sprint", "City Taxi"};

// The coin wallet: a rounded badge with a gold disc and the number.
Text* CoinBadge(Transform* parent, const std::string& name, Vector2 anchor, Vector2 at,
                Vector2 pivot) {
  // Card, coin and number all take `raycastTarget = false` or no handler, since the badge is
  // display only. With anchor and pivot both at (1, 1) and `at` of (-36, -36), as both callers
  // pass, the badge's top right corner sits 36 units in from the corner of its parent.
  Image* badge = UiFactory::CreateImage(parent, name + "Badge", Vector2(300, 84), kCard);
  badge->sprite = Sprite::RoundedRect();
  badge->type = Image::Type::Sliced;
  badge->raycastTarget = false;
  Place(badge, anchor, at, Vector2(300, 84), pivot);
  Image* coin = UiFactory::CreateImage(badge->transform(), "Coin", Vector2(52, 52),
                                       Color(1.0f, 0.80f, 0.20f, 1.0f));
  coin->sprite = Sprite::Circle();
  coin->raycastTarget = false;
  Place(coin, Vector2(0, 0.5f), Vector2(46, 0), Vector2(52, 52));
  Text* text = UiFactory::CreateText(badge->transform(), name, "0", 44, Vector2(200, 70));
  text->alignment = TextAnchor::MiddleLeft;
  text->fontStyle = FontStyle::Bold;
  // The pivot's x of 0 puts the box's left edge, not its centre, at 90, so the number starts
  // beside the coin and grows to the right. The 200-wide box ends at 290, inside the badge's 300.
  Place(text, Vector2(0, 0.5f), Vector2(90, 0), Vector2(200, 70), Vector2(0, 0.5f));
  // Only the number is returned; the caller has to keep it in `menu->coinText`, as nothing here
  // updates the "0" it starts with.
  return text;
}

// A full-screen button that takes the pad's B and Escape on a screen without
// a back button of its own, so they do not reach the main panel under it.
void SwallowBack(Transform* parent) {
  // The button has no listener, so taking the back press is all it does. It needs no real size: it
  // is found through `isBack`, not by pointing at it or by moving the focus to it.
  Button* b = UiFactory::CreateButton(parent, "BackCatcher", "", Vector2(10, 10));
  b->focusMode = FocusMode::None;
  b->isBack = true;
  if (Image* image = b->GetComponent<Image>()) {
    // The face is made clear and stops catching rays, so the 10 by 10 square is neither seen nor
    // in the way of a pointer.
    image->color = Color::clear;
    image->raycastTarget = false;
  }
}

// Builds the main card and the free-coins card beside it, wiring each button straight to the
// manager. `video` is handed back through the reference because BuildMainMenuScene later chains it
// with the reward buttons placed under it.
Screen MainPanel(Transform* root, MainMenuManager* menu, Button*& video) {
  Screen s = MakeScreen(root, "MainPanel", Vector2(620, 680), Color::clear, Vector2(0, -120));
  const std::string name = game::stored::PlayerName.Get();
  // The stored name is read once, while the scene is being built, so a name changed later does not
  // reach this label until the menu is built again. An empty name gives "Ready to race?" rather
  // than a greeting with nothing after the comma.
  Label(s.card, "Greeting", name.empty() ? "Ready to race?" : "Welcome, " + name, 40,
        Vector2(0, 275), Vector2(560, 60), kDim);
  Button* play = MenuButton(s.card, "PlayButton", "Play", Vector2(0, 170), Vector2(500, 110), true);
  play->onClick.AddListener(menu, &MainMenuManager::PlayBtn);
  Button* settings =
      MenuButton(s.card, "SettingsButton", "Settings", Vector2(0, 50), Vector2(500, 86));
  settings->onClick.AddListener(menu, &MainMenuManager::SettingBtn);
  Button* more =
      MenuButton(s.card, "MoreGamesButton", "More games", Vector2(0, -50), Vector2(500, 86));
  more->onClick.AddListener(menu, &MainMenuManager::MoreGamesBtn1);
  // Rate and Privacy share one row: their positions are 254 apart and each is 246 wide, which
  // leaves a gap of 8 and makes the pair 500 wide in all, the same as the buttons above and below.
  Button* rate = MenuButton(s.card, "RateButton", "Rate us", Vector2(-127, -150), Vector2(246, 86));
  rate->onClick.AddListener(menu, &MainMenuManager::RateUsBtn);
  Button* privacy =
      MenuButton(s.card, "PrivacyButton", "Privacy", Vector2(127, -150), Vector2(246, 86));
  privacy->onClick.AddListener(menu, &MainMenuManager::PrivacyPlocyBtn);
  Button* exit = MenuButton(s.card, "ExitButton", "Exit", Vector2(0, -255), Vector2(500, 76));
  exit->onClick.AddListener(menu, &MainMenuManager::PowerOffBtn);
  // Back on the main menu asks before leaving; it never quits by itself.
  exit->isBack = true;
  s.scope->defaultFocus = play;

  // Beside the card: a video for coins, hidden when offline.
  Image* offer =
      UiFactory::CreateImage(s.root->transform(), "VideoOffer", Vector2(420, 250), kCard);
  offer->sprite = Sprite::RoundedRect();
  offer->type = Image::Type::Sliced;
  Place(offer, Vector2(0.5f, 0.5f), Vector2(600, 40), Vector2(420, 250));
  // The component goes on the offer card's own object, so label and button, being its children,
  // disappear and return together with the card.
  offer->gameObject()->AddComponent<game::Checkinternet>();
  Label(offer->transform(), "OfferText", "Free coins", 40, Vector2(0, 70), Vector2(380, 60),
        Color::white, true);
  video = MenuButton(offer->transform(), "VideoButton", "Watch +200", Vector2(0, -40),
                             Vector2(340, 90));
  video->onClick.AddListener(menu, &MainMenuManager::Rewardedvideoadd);
  // Right from the card's column goes to the video, left from it back to Play.
  for (Button* b : {play, settings, more, privacy})
    b->focusNeighbours[int(MoveDirection::Right)] = video;
  // The link back is set apart from the loop because links are one-way. Four buttons lead to the
  // video but it can lead back to only one, Play. Rate gets no link to the right here, as Privacy
  // stands on that side of it.
  video->focusNeighbours[int(MoveDirection::Left)] = play;
  return s;
}

// The settings: sound and driving on the left, display and pad on the right,
// and a button to the comforts' page beside Back.
Screen SettingsPanel(Transform* root, MainMenuManager* menu, Button*& controls, Button*& touch,
                     Button*& comforts) {
  // Widgets are split between two owners: the note and the music slider go to the manager, the
  // rest to the SettingsPanel component on this screen's root. The three buttons returned by
  // reference get no listener here, since the screens they open are built later;
  // BuildMainMenuScene connects them.
  Screen s =
      MakeScreen(root, "SettingsPanel", Vector2(1560, 800), Color(0, 0, 0, 0.55f), Vector2(0, -90));
  Transform* c = s.card;
  Label(c, "Heading", "Settings", 56, Vector2(0, 330), Vector2(1000, 80), Color::white, true);
  auto* panel = s.root->AddComponent<game::SettingsPanel>();
  menu->settingText = Label(c, "Note", "Changes apply at once and are kept.", 30, Vector2(0, 265),
                            Vector2(1200, 50), kDim);

  // Both columns use the same five heights, 100 apart, so a row index means the same line left and
  // right; the focus links below count on that. Buttons add 130 to the widget column's x, half of
  // their 260 width, to turn a left edge into a centre.
  constexpr float kLeft = -720, kLeftWidget = -290, kRight = 60, kRightWidget = 470;
  const float rows[] = {170, 70, -30, -130, -230};
  Label(c, "SoundHeading", "SOUND AND DRIVING", 30, Vector2(-420, 225), Vector2(600, 40), kAccent,
        true);
  Label(c, "DisplayHeading", "DISPLAY AND PAD", 30, Vector2(360, 225), Vector2(600, 40), kAccent,
        true);

  RowLabel(c, "MusicLabel", "Music volume", Vector2(kLeft, rows[0]), 400);
  menu->musicSlider = MenuSlider(c, "MusicSlider", Vector2(kLeftWidget, rows[0]), Vector2(300, 44));
  RowLabel(c, "AutoAccelerationLabel", "Auto accelerate", Vector2(kLeft, rows[1]), 400);
  panel->autoAcceleration = MenuToggle(c, "AutoAccelerationToggle", Vector2(kLeftWidget, rows[1]));
  RowLabel(c, "PauseLabel", "Pause when unfocused", Vector2(kLeft, rows[2]), 400);
  panel->pauseOnFocusLoss = MenuToggle(c, "PauseOnFocusLossToggle", Vector2(kLeftWidget, rows[2]));
  RowLabel(c, "ControlsLabel", "Driving keys", Vector2(kLeft, rows[3]), 400);
  controls = MenuButton(c, "ControlsButton", "Change", Vector2(kLeftWidget + 130, rows[3]),
                        Vector2(260, 70));
  RowLabel(c, "TouchLabel", "Touch controls", Vector2(kLeft, rows[4]), 400);
  touch = MenuButton(c, "TouchButton", "Change", Vector2(kLeftWidget + 130, rows[4]), Vector2(260, 70));

  RowLabel(c, "FullscreenLabel", "Fullscreen", Vector2(kRight, rows[0]), 380);
  panel->fullscreen = MenuToggle(c, "FullscreenToggle", Vector2(kRightWidget, rows[0]));
  RowLabel(c, "VSyncLabel", "Vertical sync", Vector2(kRight, rows[1]), 380);
  panel->vsync = MenuToggle(c, "VSyncToggle", Vector2(kRightWidget, rows[1]));
  RowLabel(c, "FrameCapLabel", "Frame cap", Vector2(kRight, rows[2]), 380);
  // The button is made without a caption; its text object is passed to the panel as
  // `frameCapText`, so the panel can write the current choice into it.
  Button* cap =
      MenuButton(c, "FrameCapButton", "", Vector2(kRightWidget + 130, rows[2]), Vector2(260, 70));
  panel->frameCap = cap;
  panel->frameCapText = cap->GetComponentInChildren<Text>(true);
  RowLabel(c, "PadSensitivityLabel", "Pad steering", Vector2(kRight, rows[3]), 380);
  // These sliders are 180 wide against the music slider's 300, which leaves room for the value
  // label placed 245 units to the right of the column's x. The label starts empty and is the
  // panel's to fill.
  panel->padSensitivity =
      MenuSlider(c, "PadSensitivitySlider", Vector2(kRightWidget, rows[3]), Vector2(180, 44));
  panel->padSensitivityText =
      Label(c, "PadSensitivityValue", "", 32, Vector2(kRightWidget + 245, rows[3]),
            Vector2(100, 50), Color::white);
  RowLabel(c, "PadDeadZoneLabel", "Stick dead zone", Vector2(kRight, rows[4]), 380);
  panel->padDeadZone =
      MenuSlider(c, "PadDeadZoneSlider", Vector2(kRightWidget, rows[4]), Vector2(180, 44));
  panel->padDeadZoneText =
      Label(c, "PadDeadZoneValue", "", 32, Vector2(kRightWidget + 245, rows[4]), Vector2(100, 50),
            Color::white);

  comforts = MenuButton(c, "ComfortsButton", "More settings", Vector2(-230, -330), Vector2(420, 86));
  Button* back = MenuButton(c, "SettingsBack", "Back", Vector2(230, -330), Vector2(420, 86), true);
  back->onClick.AddListener(menu, &MainMenuManager::BackFromSetting);
  back->isBack = true;
  // This must come after the slider is made and stored in the manager, as must the two lists
  // below, which read the widgets back from the fields they were assigned to.
  s.scope->defaultFocus = menu->musicSlider.get();

  // Rows and columns by hand: the nearest widget that way is not always the
  // one beside it (a long slider reaches into the next row's column).
  const std::vector<Selectable*> left = {menu->musicSlider.get(), panel->autoAcceleration.get(),
                                         panel->pauseOnFocusLoss.get(), controls, touch};
  // Both lists run from top to bottom in the order of `rows`. A new row has to be added at the
  // matching place here, or the focus would jump past it or go to the wrong side.
  const std::vector<Selectable*> right = {panel->fullscreen.get(), panel->vsync.get(),
                                          panel->frameCap.get(), panel->padSensitivity.get(),
                                          panel->padDeadZone.get()};
  // Sets one direction only, so each path that should work both ways needs two calls.
  const auto link = [](Selectable* from, MoveDirection way, Selectable* to) {
    from->focusNeighbours[int(way)] = to;
  };
  // Chains each column up and down. The first entry stores null for Up; the last goes down to the
  // bottom button on its own side. So with five rows, `touch` (i = 4) leads down to `comforts`,
  // while the stick dead zone slider leads down to `back`.
  for (const auto* column : {&left, &right}) {
    for (size_t i = 0; i < column->size(); ++i) {
      link((*column)[i], MoveDirection::Up, i == 0 ? nullptr : (*column)[i - 1]);
      link((*column)[i], MoveDirection::Down,
           i + 1 < column->size() ? (*column)[i + 1] : column == &left ? comforts : back);
    }
  }
  // Pairs the rows across. With five entries on each side every row links to its twin both ways.
  // The `min` and the size test matter once the lengths differ: a sixth right-hand row would lead
  // left to the last left-hand one, and nothing would lead back to it.
  for (size_t i = 0; i < right.size(); ++i) {
    link(right[i], MoveDirection::Left, left[std::min(i, left.size() - 1)]);
    if (i < left.size()) link(left[i], MoveDirection::Right, right[i]);
  }
  // Closes the ring at the bottom: up from each button returns to the last row of its column, the
  // reverse of the Down links set in the loop, and the two buttons lead to each other sideways.
  link(comforts, MoveDirection::Up, left.back());
  link(comforts, MoveDirection::Right, back);
  link(back, MoveDirection::Up, right.back());
  link(back, MoveDirection::Left, comforts);
  return s;
}

// The comforts: the pad's rumble, the size of menus and HUD, and the HUD's
// colour-blind-safe palette.
Screen ComfortsPanel(Transform* root, Button*& back) {
  // This screen has a SettingsPanel component of its own, holding just the widgets made here,
  // apart from the instance on the settings screen. A widget added to this card must be assigned
  // to this instance. `back` leaves through the reference, as its listener needs the settings'
  // root.
  Screen s = MakeScreen(root, "ComfortsPanel", Vector2(1200, 640), Color(0, 0, 0, 0.55f), Vector2(0, -90));
  Transform* c = s.card;
  auto* panel = s.root->AddComponent<game::SettingsPanel>();
  Label(c, "Heading", "More settings", 56, Vector2(0, 250), Vector2(1000, 80), Color::white, true);
  Label(c, "Note", "Changes apply at once and are kept.", 30, Vector2(0, 185), Vector2(1000, 50), kDim);
  constexpr float kLabel = -540, kWidget = 80;
  const float rows[] = {90, -10, -110};
  RowLabel(c, "PadRumbleLabel", "Pad rumble", Vector2(kLabel, rows[0]), 560);
  panel->padRumble = MenuToggle(c, "PadRumbleToggle", Vector2(kWidget, rows[0]));
  RowLabel(c, "InterfaceScaleLabel", "UI and HUD scale", Vector2(kLabel, rows[1]), 560);
  panel->interfaceScale =
      MenuSlider(c, "InterfaceScaleSlider", Vector2(kWidget, rows[1]), Vector2(300, 44));
  panel->interfaceScaleText = Label(c, "InterfaceScaleValue", "", 32, Vector2(kWidget + 390, rows[1]),
                                    Vector2(120, 50), Color::white);
  RowLabel(c, "ColourSafeHudLabel", "Colour-blind-safe HUD", Vector2(kLabel, rows[2]), 560);
  panel->colourSafeHud = MenuToggle(c, "ColourSafeHudToggle", Vector2(kWidget, rows[2]));
  back = MenuButton(c, "ComfortsBack", "Back", Vector2(0, -230), Vector2(420, 86), true);
  back->isBack = true;
  s.scope->defaultFocus = panel->padRumble.get();
  // Back is part of the column, so it can be reached by going down from the last toggle and needs
  // no separate links.
  const std::vector<Selectable*> column = {panel->padRumble.get(), panel->interfaceScale.get(),
                                           panel->colourSafeHud.get(), back};
  // Links neighbours both ways and stores null at the ends: the rumble toggle has nothing above
  // it, Back nothing below, so the focus does not wrap around.
  for (size_t i = 0; i < column.size(); ++i) {
    column[i]->focusNeighbours[int(MoveDirection::Up)] = i == 0 ? nullptr : column[i - 1];
    column[i]->focusNeighbours[int(MoveDirection::Down)] = i + 1 < column.size() ? column[i + 1] : nullptr;
  }
  return s;
}

// Reached from the main panel and left through the manager, which also opens the policy. The focus
// starts on Back, so a confirm pressed as the card appears closes it instead of opening the
// policy.
Screen PrivacyPanel(Transform* root, MainMenuManager* menu) {
  Screen s =
      MakeScreen(root, "PrivacyPanel", Vector2(1160, 600), Color(0, 0, 0, 0.55f), Vector2(0, -90));
  Label(s.card, "Heading", "Privacy policy", 56, Vector2(0, 220), Vector2(1000, 80), Color::white,
        true);
  Text* body = Label(s.card, "Body",
                     "Grid Rush keeps your name, coins, cars and settings on this device only. "
                     "Ads are shown by our ad partners. The whole policy is on our web site.",
                     36, Vector2(0, 70), Vector2(1000, 190), kDim);
  // The text is far longer than one line of the 1000-wide box; without wrapping it would run out
  // past the card's sides.
  body->horizontalOverflow = HorizontalWrapMode::Wrap;
  Button* read = MenuButton(s.card, "ReadPolicyButton", "Open the policy", Vector2(-250, -180),
                            Vector2(440, 96));
  read->onClick.AddListener(menu, &MainMenuManager::ReadPrivacyPolicy);
  Button* back =
      MenuButton(s.card, "PrivacyBack", "Back", Vector2(250, -180), Vector2(440, 96), true);
  back->onClick.AddListener(menu, &MainMenuManager::PrivacyPlocyBtnBack);
  back->isBack = true;
  s.scope->defaultFocus = back;
  return s;
}

// A screen with no visible button: the manager gets the bar to fill through `menu->loadingBar`.
// Its backdrop has an alpha of 1, unlike the 0.55 shade of the other cards, so nothing beneath
// shows through while the garage loads.
Screen LoadingPanel(Transform* root, MainMenuManager* menu) {
  Screen s = MakeScreen(root, "LoadingPanel", Vector2(1160, 360), Color(0.05f, 0.06f, 0.09f, 1.0f),
                        Vector2(0, -120));
  Title(s.root->transform(), Vector2(0, -150));
  Label(s.card, "Heading", "Off to the garage", 52, Vector2(0, 100), Vector2(1000, 80),
        Color::white, true);
  menu->loadingBar = LoadingBar(s.card, Vector2(0, 0), Vector2(900, 36));
  Label(s.card, "Tip", "Tip: upgrades in the garage make every car faster.", 34, Vector2(0, -100),
        Vector2(1000, 60), kDim);
  // Without this the back press would fall to the main panel's Exit button, which has `isBack`
  // set, and would ask about leaving in the middle of loading.
  SwallowBack(s.root->transform());
  return s;
}

// Staying is the easy answer: "Keep racing" has both the first focus and the back press, so a
// repeated Escape or a hasty confirm returns to the menu. Only the Leave button calls `ExitBtn`.
Screen ExitPanel(Transform* root, MainMenuManager* menu) {
  Screen s =
      MakeScreen(root, "ExitPanel", Vector2(900, 420), Color(0, 0, 0, 0.55f), Vector2(0, -90));
  Label(s.card, "Heading", "Leave Grid Rush?", 56, Vector2(0, 110), Vector2(820, 80), Color::white,
        true);
  Label(s.card, "Body", "Your coins and cars are saved.", 36, Vector2(0, 30), Vector2(820, 60),
        kDim);
  Button* yes = MenuButton(s.card, "ExitYes", "Leave", Vector2(-200, -110), Vector2(340, 96));
  yes->onClick.AddListener(menu, &MainMenuManager::ExitBtn);
  Button* no =
      MenuButton(s.card, "ExitNo", "Keep racing", Vector2(200, -110), Vector2(340, 96), true);
  no->onClick.AddListener(menu, &MainMenuManager::BackToMainMenu);
  no->isBack = true;
  s.scope->defaultFocus = no;
  return s;
}

// The driving keys: one row per action, its key and its pad button.
Screen ControlsPanel(Transform* root, Button*& back) {
  Screen s = MakeScreen(root, "ControlsPanel", Vector2(1300, 800), Color(0, 0, 0, 0.55f),
                        Vector2(0, -100));
  Transform* c = s.card;
  auto* panel = s.root->AddComponent<game::ControlsPanel>();
  Label(c, "Heading", "Driving keys", 56, Vector2(0, 345), Vector2(1000, 80), Color::white, true);
  panel->hint = Label(c, "Hint", "", 30, Vector2(0, 290), Vector2(1200, 50), kDim);
  // Row i sits at 185 - 56 * i: 185, 129, 73 and so on. With buttons 48 high that leaves 8 between
  // rows. Nine rows fit, the ninth being at -263; a tenth, at -319, would run into the buttons at
  // -340.
  constexpr float kKeyX = 70, kPadX = 410, kTop = 185, kPitch = 56;
  Label(c, "KeysHeading", "KEYBOARD", 30, Vector2(kKeyX, 238), Vector2(300, 40), kAccent, true);
  Label(c, "PadHeading", "PAD", 30, Vector2(kPadX, 238), Vector2(300, 40), kAccent, true);
  for (size_t i = 0; i < game::kDriveActions.size(); ++i) {
    const game::DriveAction action = game::kDriveActions[i];
    const float y = kTop - kPitch * float(i);
    const std::string name(game::ControlBindings::ActionName(action));
    RowLabel(c, name + "Label", std::string(game::ControlBindings::ActionLabel(action)),
             Vector2(-600, y), 420);
    Button* key = MenuButton(c, name + "Key", "", Vector2(kKeyX, y), Vector2(300, 48));
    Button* pad = MenuButton(c, name + "Pad", "", Vector2(kPadX, y), Vector2(300, 48));
    // The smaller type is for these 48-high buttons. Their captions start empty, and the panel is
    // given both buttons below so that it can fill them.
    for (Button* b : {key, pad})
      if (Text* label = b->GetComponentInChildren<Text>(true)) label->fontSize = 28;
    // The listeners run long after the loop has ended, so they hold their own copy of the row
    // number and of the panel pointer. The flag tells the panel which column was pressed: false
    // for the key, true for the pad button.
    const int row = int(i);
    key->onClick.AddListener([panel, row] { panel->Listen(row, false); });
    pad->onClick.AddListener([panel, row] { panel->Listen(row, true); });
    // One entry is pushed on each turn, in the order of `kDriveActions`, so that the number passed
    // to `Listen` matches the entry's place. Skipping an action or pushing in another order would
    // break that match.
    panel->rows.push_back({action, key, pad});
    if (i == 0) s.scope->defaultFocus = key;
  }
  Button* reset =
      MenuButton(c, "ControlsReset", "Reset to defaults", Vector2(-230, -340), Vector2(420, 76));
  reset->onClick.AddListener(panel, &game::ControlsPanel::ResetBtn);
  back = MenuButton(c, "ControlsBack", "Back", Vector2(230, -340), Vector2(420, 76), true);
  back->isBack = true;
  // Back is known in two places: the panel keeps a pointer to it, and the caller, through the
  // reference, adds the listener that returns to the settings.
  panel->backButton = back;
  return s;
}

Screen MoreGamesPanel(Transform* root, MainMenuManager* menu) {
  // The cross-promoted games show only when the stored choice asks for them
  // (read again when the menu starts); without them the card is a short one.
  const bool promoted = game::stored::SpecialPanelCustomAds.IsSet();
  // Heading and text hang from the card's top edge and the two lower buttons stand on its bottom
  // edge, so one set of offsets serves both heights. In the short card the text ends 185 below the
  // top, 275 above the bottom, clear of the upper button's top at 240.
  const float height = promoted ? 700.0f : 460.0f;
  Screen s = MakeScreen(root, "MoreGamesPanel", Vector2(1000, height), Color(0, 0, 0, 0.55f),
                        Vector2(0, -90));
  const Vector2 top(0.5f, 1.0f), bottom(0.5f, 0.0f);
  Text* heading = Label(s.card, "Heading", "More games", 56, Vector2(0, 0), Vector2(900, 80),
                        Color::white, true);
  Place(heading, top, Vector2(0, -40), Vector2(900, 80), top);
  Text* line = Label(s.card, "Body", "Racing, rally and more from the Grid Rush team.", 34,
                     Vector2(0, 0), Vector2(900, 60), kDim);
  Place(line, top, Vector2(0, -125), Vector2(900, 60), top);
  // The buttons are made whatever `promoted` says and are handed to the manager, which can then
  // show or hide them. They are pushed in index order, so entry i of `Customads` is the button
  // that calls `CustomeAds(i)`.
  for (int i = 0; i < MainMenuManager::kCrossPromotionCount; ++i) {
    Button* game = MenuButton(s.card, std::string("OtherGame") + std::to_string(i), kOtherGames[i],
                              Vector2(0, 0), Vector2(400, 90));
    // Even indices go left and odd ones right; the first two form the upper row. So 0 is at (-215,
    // -215) and 3 at (215, -320). The grid holds four: a fifth would land on top of index 2. The
    // two columns span 830, the width of the button below.
    Place(game, top, Vector2(i % 2 == 0 ? -215.0f : 215.0f, i < 2 ? -215.0f : -320.0f),
          Vector2(400, 90), top);
    // `i` is captured by value; a reference would dangle once the loop is over and the button is
    // pressed.
    game->onClick.AddListener([menu, i] { menu->CustomeAds(i); });
    menu->Customads.push_back(game->gameObject());
  }
  Button* all =
      MenuButton(s.card, "AllGamesButton", "All our games", Vector2(0, 0), Vector2(830, 90));
  Place(all, bottom, Vector2(0, 150), Vector2(830, 90), bottom);
  all->onClick.AddListener(menu, &MainMenuManager::MoreGamesBtn);
  Button* back = MenuButton(s.card, "MoreGamesBack", "Back", Vector2(0, 0), Vector2(420, 90), true);
  Place(back, bottom, Vector2(0, 40), Vector2(420, 90), bottom);
  back->onClick.AddListener(menu, &MainMenuManager::BackToMainMenu);
  back->isBack = true;
  s.scope->defaultFocus = all;
  return s;
}

}  // namespace

// Builds the whole menu in an order that matters: the manager first, since the panel builders
// write into its fields; then the screens; then the rewards, which need both wallet labels and the
// main panel; last the links between screens, which need the roots of both sides.
void BuildMainMenuScene(Scene& scene) {
  GameObject::Create("MenuAudio")->AddComponent<game::MenuSceneAudio>();
  Transform* root = MakeBackdrop("MenuCanvas");
  // Below the top banner's strip.
  Title(root, Vector2(0, -85), 110);

  GameObject* menuObject = GameObject::Create("MainMenu");
  auto* menu = menuObject->AddComponent<MainMenuManager>();
  // Pushed first, so this label is `coinText[0]`; the one on the loading screen becomes
  // `coinText[1]`. The rewards call below reads both by index and must stay after both pushes.
  menu->coinText.push_back(
      CoinBadge(root, "CoinText", Vector2(1, 1), Vector2(-36, -36), Vector2(1, 1)));

  // These start as null and are filled in through reference parameters by the builders. Each is
  // dereferenced further down without a test, so a builder that takes one has to set it.
  Button* video = nullptr;
  const Screen main = MainPanel(root, menu, video);
  Button* openControls = nullptr;
  Button* controlsBack = nullptr;
  Button* openTouch = nullptr;
  Button* touchBack = nullptr;
  Button* openComforts = nullptr;
  Button* comfortsBack = nullptr;
  const Screen settings = SettingsPanel(root, menu, openControls, openTouch, openComforts);
  const Screen comforts = ComfortsPanel(root, comfortsBack);
  const Screen touch = TouchControlsScreen(root, touchBack);
  const Screen privacy = PrivacyPanel(root, menu);
  const Screen exit = ExitPanel(root, menu);
  const Screen more = MoreGamesPanel(root, menu);
  const Screen controls = ControlsPanel(root, controlsBack);
  const Screen loading = LoadingPanel(root, menu);
  // The loading screen shows the wallet too.
  menu->coinText.push_back(CoinBadge(loading.root->transform(), "CoinText2", Vector2(1, 1),
                                     Vector2(-36, -36), Vector2(1, 1)));
  // The share button and the daily and timed rewards sit on the main panel;
  // a daily claim rewrites both wallet labels.
  const RewardsPanels rewards =
      AddShareAndRewards(scene, main.root, {menu->coinText[0].get(), menu->coinText[1].get()});
  // In a column under the free coins, where the focus goes on down from the video.
  Button* column[] = {video, rewards.dailyButton, rewards.timedButton, rewards.shareButton};
  // Starts at 1 because the video button keeps its place on the offer card and only heads the
  // focus chain. The other three are moved to x = 600, in line with that card, at y = -160, -252
  // and -344; being 78 high, they stand 14 apart.
  for (int i = 1; i < 4; ++i) {
    auto* rt = column[i]->GetComponent<RectTransform>();
    // Anchors and pivot are replaced along with position and size, since the position is measured
    // from the anchors: whatever placement the buttons were built with would otherwise shift the
    // column.
    rt->SetAnchors(Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f));
    rt->pivot = Vector2(0.5f, 0.5f);
    rt->anchoredPosition = Vector2(600, -160 - 92.0f * float(i - 1));
    rt->sizeDelta = Vector2(340, 78);
    // Each turn ties a button to the one above it in both directions. Up from the video and Down
    // from the share button are not touched here.
    column[i]->focusNeighbours[int(MoveDirection::Up)] = column[i - 1];
    column[i - 1]->focusNeighbours[int(MoveDirection::Down)] = column[i];
  }
  // The main panel is the only screen switched on in this function; the others appear through the
  // manager or the listeners below.
  main.root->SetActive(true);
  // The list is not in the order of building: loading comes fourth though it is built last, and
  // touch and comforts stand at the end. Code that reads it by index depends on these places, so a
  // new screen is best appended.
  menu->panel = {main.root,     settings.root, privacy.root, loading.root,
                 controls.root, exit.root,     more.root, touch.root, comforts.root};
  // The driving keys open from the settings and go back to them.
  GameObject* settingsRoot = settings.root;
  GameObject* controlsRoot = controls.root;
  // The listeners capture copies of the root pointers, not the `Screen` locals, which are gone
  // when this function returns. They hide one root before showing the other, so the two screens
  // are never active together.
  openControls->onClick.AddListener([settingsRoot, controlsRoot] {
    settingsRoot->SetActive(false);
    controlsRoot->SetActive(true);
  });
  // This is also the path of the pad's B and Escape, as the button has `isBack` set: it leads one
  // step back to the settings, not to the main panel.
  controlsBack->onClick.AddListener([settingsRoot, controlsRoot] {
    controlsRoot->SetActive(false);
    settingsRoot->SetActive(true);
  });
  // So do the touch controls.
  GameObject* touchRoot = touch.root;
  openTouch->onClick.AddListener([settingsRoot, touchRoot] {
    settingsRoot->SetActive(false);
    touchRoot->SetActive(true);
  });
  // `touchBack` comes from TouchControlsScreen, which is given no pointer to the settings; the way
  // back is therefore tied here, where both roots are known.
  touchBack->onClick.AddListener([settingsRoot, touchRoot] {
    touchRoot->SetActive(false);
    settingsRoot->SetActive(true);
  });
  // And the comforts.
  GameObject* comfortsRoot = comforts.root;
  openComforts->onClick.AddListener([settingsRoot, comfortsRoot] {
    settingsRoot->SetActive(false);
    comfortsRoot->SetActive(true);
  });
  // The same pair of switches as for the driving keys: whoever adds another page under the
  // settings needs both listeners, and its root in `menu->panel`.
  comfortsBack->onClick.AddListener([settingsRoot, comfortsRoot] {
    comfortsRoot->SetActive(false);
    settingsRoot->SetActive(true);
  });
}

}  // namespace content
