// The garage scene: the showroom stage, the race launcher with its track
// entries, the showroom, the shops and the garage's screens, on three
// canvases (the showroom and shops, the mode screens over them, the notices
// over everything).
#include "content/scenes/garage_scene.h"

#include <algorithm>
#include <map>

#include "content/scenes/garage_screens.h"
#include "content/scenes/garage_track_map.h"
#include "content/scenes/garage_widgets.h"
#include "content/scenes/showroom_stage.h"
#include "content/tracks/track_catalog.h"
#include "content/tracks/track_layout.h"
#include "content/vehicles/vehicle_catalog.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/light.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "src/ads/ads_manager.h"
#include "src/ads/initialize_ads_manager.h"
#include "src/menus/car_manager.h"
#include "src/menus/garage_menu_controller.h"
#include "src/menus/menu_manager.h"
#include "src/menus/menu_music.h"
#include "src/menus/upgrade_shop.h"

namespace content {
namespace {

using namespace engine;

// Level i of a mode races on track i with more opponents the higher it is.
constexpr int kFirstLevelOpponents = 3;

struct TrackFacts {
  std::string length;
  std::shared_ptr<Texture2D> picture;
};

// The pictures and lengths are worked out once per run: every garage visit
// shows the same tracks.
const std::vector<TrackFacts>& Facts() {
  static const std::vector<TrackFacts> facts = [] {
    std::vector<TrackFacts> all;
    for (const TrackDefinition& track : Tracks())
      all.push_back({TrackLengthText(TrackLayout(track, 4.0f).length()), DrawTrackMap(track)});
    return all;
  }();
  return facts;
}

game::MenuTrack Entry(const TrackDefinition& track, const TrackFacts& facts, game::RaceType type, int opponents) {
  game::MenuTrack entry;
  entry.name = track.name;
  entry.trackLength = facts.length;
  entry.sceneName = track.scene;
  entry.image = facts.picture;
  entry.raceType = type;
  entry.aiDifficulty = game::AiDifficulty::Hard;
  entry.laps = track.laps;
  entry.aiCount = opponents;
  return entry;
}

}  // namespace

const std::vector<std::string>& GarageModes() {
  static const std::vector<std::string> modes = {"LapKnockout", "Elimination", "Checkpoints"};
  return modes;
}

int GarageLevelsPerMode() { return int(Tracks().size()); }

const std::vector<game::RaceType>& FreeRaceTypes() {
  static const std::vector<game::RaceType> types = {
      game::RaceType::Circuit,     game::RaceType::LapKnockout, game::RaceType::TimeTrial, game::RaceType::SpeedTrap,
      game::RaceType::Checkpoints, game::RaceType::Elimination, game::RaceType::Drift};
  return types;
}

std::vector<game::MenuTrack> GarageTracks() {
  std::vector<game::MenuTrack> entries;
  const auto& tracks = Tracks();
  const auto& facts = Facts();
  for (const std::string& mode : GarageModes()) {
    const game::RaceType type = *game::ParseRaceType(mode);
    for (size_t i = 0; i < tracks.size(); ++i) {
      const int opponents = std::min(kFirstLevelOpponents + int(i), tracks[i].gridSlots - 1);
      entries.push_back(Entry(tracks[i], facts[i], type, opponents));
    }
  }
  for (size_t i = 0; i < tracks.size(); ++i)
    for (game::RaceType type : FreeRaceTypes())
      // A drift and a time trial are driven alone.
      entries.push_back(Entry(tracks[i], facts[i], type,
                              type == game::RaceType::Drift || type == game::RaceType::TimeTrial ? 0
                                                                                                 : tracks[i].opponents));
  return entries;
}

void BuildGarageScene(Scene& scene) {
  // A race leaves its sky and fog set; the garage starts from the defaults.
  RenderSettings::Reset();
  using namespace garage;

  // The ads start with the first scene of a run; a garage opened first starts them.
  if (!game::AdsManager::isInitialized) GameObject::Create("AdsStartup")->AddComponent<game::InitializeAdsManager>();

  // The menus' music (made when a run opens here) and the master volume a race left at 0.
  GameObject::Create("MenuAudio")->AddComponent<game::MenuSceneAudio>();

  Canvas* showroomCanvas = GarageCanvas("GarageCanvas", 0);
  const ShowroomStage stage = BuildShowroomStage(scene, ShowroomCarNames(), showroomCanvas->gameObject());

  // The garage's components, in the order they start: the launcher and the
  // showroom before the screens and shops that read them.
  GameObject* director = GameObject::Create("Garage");
  auto* launcher = director->AddComponent<game::MenuManager>();
  auto* cars = director->AddComponent<game::CarManager>();
  auto* menu = director->AddComponent<game::GarageMenuController>();
  game::UpgradeShop* shops[3] = {director->AddComponent<game::EngineManager>(),
                                 director->AddComponent<game::GearBoxManager>(),
                                 director->AddComponent<game::NitroManager>()};
  launcher->menuTracks = GarageTracks();
  for (GameObject* car : stage.cars) cars->cars.push_back(car);
  cars->carsName = ShowroomCarNames();

  Canvas* modeCanvas = GarageCanvas("ModeSelectionCanvas", 1);
  Canvas* noticeCanvas = GarageCanvas("NoticeCanvas", 2);

  Notices notices;
  Notice coins = MakeNotice(noticeCanvas->transform(), "NotEnoughCoins", "NOT ENOUGH COINS",
                            "Win races or watch a video to earn more coins.");
  const auto& modes = GarageModes();
  auto modeNotice = [&](size_t mode, int price) {
    return MakeNotice(noticeCanvas->transform(), "Unlock" + modes[mode], "NOT ENOUGH COINS",
                      game::GarageMenuController::ModeTitle(modes[mode]) + " costs " + std::to_string(price) +
                          " coins, or finish every " + game::GarageMenuController::ModeTitle(modes[mode - 1]) +
                          " level to open it.");
  };
  Notice mode2 = modeNotice(1, game::GarageMenuController::kMode2Price);
  Notice mode3 = modeNotice(2, game::GarageMenuController::kMode3Price);
  notices.notEnoughCoins = coins.root;
  notices.mode2Price = mode2.root;
  notices.mode3Price = mode3.root;
  notices.okButtons = {coins.ok, mode2.ok, mode3.ok};
  Image* offline = Card(noticeCanvas->transform(), "NoInternet", kModal, Vector2(0.5f, 1), Vector2(0, -140),
                        Vector2(720, 96), Vector2(0.5f, 1));
  Label(offline->transform(), "Text", "No internet connection", 40, Vector2(0.5f, 0.5f), Vector2(0, 0),
        Vector2(680, 60), TextAnchor::MiddleCenter, Color::white, true);
  offline->gameObject()->SetActive(false);
  notices.noInternet = offline->gameObject();

  // The pad's B presses the front-most shown back button: notices first.
  std::vector<Button*> backs(notices.okButtons.begin(), notices.okButtons.end());
  std::vector<Button*> shopBacks, screenBacks, homeBacks;
  GameObject* home = BuildShowroomHome(showroomCanvas->transform(), *cars, *menu, shops, notices, homeBacks);
  std::vector<Text*> shopWallets;
  BuildShops(showroomCanvas->transform(), home, shops, notices, shopBacks, shopWallets);
  for (Text* wallet : shopWallets) menu->garageTexts.push_back(wallet);
  BuildModeScreens(modeCanvas->transform(), *menu, *launcher, notices, screenBacks);
  for (auto* list : {&shopBacks, &screenBacks, &homeBacks}) backs.insert(backs.end(), list->begin(), list->end());
  for (Button* b : backs) menu->backButtons.push_back(b);

  menu->modeSelectionCanvas = modeCanvas->gameObject();
  menu->lessCoins = coins.root;
  menu->Enoughcoinspanel = {mode2.root, mode3.root};
  menu->Nointernet = offline->gameObject();
  menu->start = cars->startBtn;
}

}  // namespace content
