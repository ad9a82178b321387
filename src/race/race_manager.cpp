// RaceManager: configuration, spawning and naming of the racers (first half),
// and the running race: countdown, start, eliminations, pause, knockouts,
// respawns, the end of the player's race with its rewards, the ghost (second half).
#include "src/race/race_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/mathf.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "src/core/tags_and_layers.h"
#include "src/menus/player_data.h"
#include "src/menus/stored_keys.h"
#include "src/race/data_loader.h"
#include "src/race/race_ads.h"
#include "src/race/race_hooks.h"
#include "src/race/race_scene.h"
#include "src/race/race_text.h"
#include "src/race/rank_manager.h"
#include "src/race/record_keeper.h"
#include "src/race/sound_manager.h"
#include "src/race/statistics.h"
#include "src/vehicles/vehicle_controller.h"

namespace game {

// Sets up one race and carries it through to its rewards. Start applies the race type's settings,
// turns the path nodes and spawns the racers, after which either the starting grid is shown or the
// countdown routine runs and ends in StartRace. From then on Update drives the elimination clock,
// while KnockoutRacer and EndRace take racers out or close the race. The flags raceStarted and
// raceCompleted and the race state decide which calls still have an effect. HUD, cameras, replay
// and sound are looked up at each use and skipped when absent.
engine::Ref<RaceManager> RaceManager::instance;

namespace {

constexpr char kFinishedWord[] = "RACE COMPLETED";
constexpr char kGoText[] = "GO!";
constexpr float kEndRoutineSeconds = 6.0f;
constexpr float kKnockoutMessageSeconds = 6.0f;
constexpr float kRespawnHeight = 0.1f;
constexpr int kFinishCoins = 500;

// What a knockout says, by race type.
struct KnockoutTexts {
  const char* title;
  const char* reason;
  const char* suffix;
};

// Race types without a case of their own, such as Checkpoints or Drift, read as a timeout. Each
// suffix starts with a space because it is joined straight onto the racer's name.
KnockoutTexts TextsFor(RaceType type) {
  switch (type) {
    case RaceType::Elimination:
      return {"ELIMINATED", "You were eliminated from the race.", " eliminated."};
    case RaceType::LapKnockout:
      return {"KNOCKED OUT", "You were knocked out of the race.", " knocked out."};
    default:
      return {"TIMED OUT", "You ran out of time.", " timed out."};
  }
}

SoundManager* Sounds() { return SoundManager::instance.get(); }

// Appends `value` with two digits at least and the sign in front: 5 -> "05",
// -1 -> "-01", 125 -> "125". Every racer formats two clocks a frame, so this
// stays clear of the stream and printf machinery.
void AppendTwoDigits(std::string& out, int value) {
  // Widened before the sign is turned, because the smallest int has no positive counterpart in an
  // int.
  long long v = value;
  if (v < 0) {
    out.push_back('-');
    v = -v;
  }
  char digits[24];
  int n = 0;
  // Digits come out lowest first, 125 as 5, 2, 1, and are written back to front below. The body
  // runs once even for 0, which therefore still gets a digit.
  do {
    digits[n++] = char('0' + v % 10);
    v /= 10;
  } while (v > 0);
  // The padding zero is stored last and so printed first: 5 is held as 5, 0 and comes out as "05".
  if (n < 2) digits[n++] = '0';
  while (n > 0) out.push_back(digits[--n]);
}

}  // namespace

// ---- Lifecycle -----------------------------------------------------------------

void RaceManager::Awake() {
  // Set before the loader runs, so that code reached from there can already find the race through
  // the instance.
  instance = this;
  if (!loadRacePreferences) return;
  if (DataLoader* loader = engine::FindObjectOfType<DataLoader>())
    loader->LoadRacePreferences();
  else
    engine::Log::Warning("Add a DataLoader component to your scene to load race preferences!");
}

// The race type's settings must come before SpawnRacers, which reads the racer count and the
// starting grid flag they may change.
void RaceManager::Start() {
  if (SoundManager* sounds = Sounds()) sounds->SetVolume();
  ApplyRaceTypeSettings();
  ConfigureNodes();
  SpawnRacers();
  RaceAds::HidePrimaryBannerTop();
}

void RaceManager::Update() { UpdateEliminationClock(); }

void RaceManager::OnDestroy() {
  // Another manager may have taken the instance in its own Awake; only this one's entry is
  // cleared.
  if (instance.get() == this) instance = nullptr;
}

// ---- Set-up ----------------------------------------------------------------------

void RaceManager::ApplyRaceTypeSettings() {
  switch (_raceType) {
    case RaceType::Circuit:
      timerType = TimerType::CountUp;
      break;
    case RaceType::LapKnockout:
      // A knockout needs someone to lose to, hence two racers at least. SpawnRacers can still
      // lower the number to the spawn points available.
      if (totalRacers < 2) totalRacers = 2;
      timerType = TimerType::CountUp;
      totalLaps = 1;
      break;
    case RaceType::TimeTrial:
      enableReplay = false;
      showStartingGrid = false;
      totalRacers = 1;
      timerType = TimerType::CountUp;
      // CountdownRoutine leaves at once in a time trial, so music meant to play before the
      // countdown would not be started there. Moving it to after the countdown leaves it to
      // StartRace.
      if (SoundManager* sounds = Sounds();
          sounds && sounds->musicStart == SoundManager::MusicStart::BeforeCountdown)
        sounds->musicStart = SoundManager::MusicStart::AfterCountdown;
      break;
    case RaceType::SpeedTrap:
      break;
    case RaceType::Checkpoints:
      timerType = TimerType::CountDown;
      break;
    case RaceType::Elimination:
      if (totalRacers < 2) totalRacers = 2;
      timerType = TimerType::CountDown;
      // Loads a full interval, so the first elimination comes eliminationTime seconds after the
      // race has started, not after the scene has loaded.
      eliminationCounter = eliminationTime;
      break;
    case RaceType::Drift:
      totalRacers = 1;
      showStartingGrid = false;
      timerType = timeLimit ? TimerType::CountDown : TimerType::CountUp;
      break;
  }
}

void RaceManager::ConfigureNodes() {
  std::vector<engine::GameObject*> nodes = ObjectsBelow(pathContainer.get());
  const std::size_t count = nodes.size();
  for (std::size_t i = 0; i < count; ++i) {
    engine::Transform* node = nodes[i]->transform();
    // The remainder closes the path into a ring: of four nodes, node 3 looks at node 0. A lone
    // node would be its own successor and is left unturned. Without nodes the loop body, and with
    // it the division by zero, is not reached.
    engine::Transform* next = nodes[(i + 1) % count]->transform();
    if (next != node) node->LookAt(next->position());
  }
}

void RaceManager::SpawnRacers() {
  if (!playerCar) {
    engine::Log::Error("Please add a player vehicle!");
    return;
  }

  spawnpoints.clear();
  for (engine::GameObject* slot : ObjectsBelow(spawnpointContainer.get()))
    spawnpoints.emplace_back(slot);

  totalLaps = 1;
  // The racer count is settled first because the player's rank is limited by it: 8 racers on 6
  // spawn points become 6, and a start rank of 7 then becomes 6.
  totalRacers = SetValue(totalRacers, int(spawnpoints.size()));
  playerStartRank = SetValue(playerStartRank, totalRacers);
  if (_playerSpawnPosition == PlayerSpawnPosition::Randomized)
    playerStartRank = totalRacers <= 1 ? 1 : engine::Random::Range(1, totalRacers);

  // Five opponents cannot be drawn from three templates if each is used once, so a short list
  // switches to random picks that stay in the list.
  if (int(opponentCars.size()) < totalRacers - 1) {
    _aiSpawnType = AISpawnType::Randomized;
    allowDuplicateRacers = true;
  }

  // Templates destroyed since the scene was built are useless: drop them.
  std::erase_if(opponentCars, [](const engine::Ref<engine::GameObject>& t) { return !t; });

  for (int i = 0; i < totalRacers; ++i) {
    engine::GameObject* slot = spawnpoints[std::size_t(i)].get();
    if (!slot) continue;
    // Ranks count from 1 and slots from 0, so rank 1 starts on slot 0.
    const bool playerSlot = i == playerStartRank - 1;
    if (!playerSlot) {
      // Without templates the opponent slots stay empty, but the loop goes on so that the player's
      // slot is still reached.
      if (opponentCars.empty()) continue;
      std::size_t pick = 0;
      if (_aiSpawnType == AISpawnType::Randomized)
        pick = std::size_t(engine::Random::Range(0, int(opponentCars.size())));
      // Fetched before the erase below, which moves the following entries down and would leave the
      // index pointing at another template.
      engine::GameObject* opponentTemplate = opponentCars[pick].get();
      // In list order the pick is always 0, and removing the used entry is what brings the next
      // template to the front. Random picks are removed only when duplicates are not allowed.
      if (_aiSpawnType == AISpawnType::Order || !allowDuplicateRacers)
        opponentCars.erase(opponentCars.begin() + std::ptrdiff_t(pick));
      engine::Instantiate(opponentTemplate, slot->transform()->position(),
                          slot->transform()->rotation());
      continue;
    }

    engine::Transform* start = slot->transform();
    // A time trial may start away from the grid; without a start point of its own the player keeps
    // the slot.
    if (_raceType == RaceType::TimeTrial && timeTrialStartPoint)
      start = timeTrialStartPoint->transform();
    engine::GameObject* player =
        engine::Instantiate(playerCar.get(), start->position(), start->rotation());
    if (!player) continue;
    if (RaceAdditions::playerVehicle) RaceAdditions::playerVehicle(*player);
    if (_raceType == RaceType::TimeTrial) {
      if (RaceAdditions::timeTrialConfig) RaceAdditions::timeTrialConfig(*player);
      if (enableGhostVehicle && RaceAdditions::ghostVehicle) RaceAdditions::ghostVehicle(*player);
    }
    if (_raceType == RaceType::Drift && !FindHookOn<DriftScore>(player) &&
        RaceAdditions::driftPointController)
      RaceAdditions::driftPointController(*player);
  }

  // Refreshed after the loop, once the racers exist, so that the count and the standings rows
  // cover the whole field.
  if (RankManager* ranks = RankManager::instance.get()) ranks->RefreshRacerCount();
  if (RaceHud* hud = FindHook<RaceHud>()) hud->RefreshInRaceStandings();

  SetRacerPreferences();

  // With the grid on show no countdown is started here; it has to be started by a later call to
  // Countdown.
  if (showStartingGrid) {
    if (RaceCameras* cameras = FindHook<RaceCameras>()) cameras->ActivateStartingGridCamera();
  } else {
    Countdown(countdownDelay);
  }
}

void RaceManager::SetRacerPreferences() {
  // A list that already has names is used as it is; the text resource only fills an empty one.
  if (opponentNamesList.empty()) LoadRacerNames();

  int unnamedOpponents = 0;
  for (Statistics* racer : AllRacers()) {
    engine::GameObject* vehicle = racer->gameObject();
    vehicle->name = ReplaceString(vehicle->name, "(Clone)");

    // The player is done after this block: no name label, no random name and no AI difficulty.
    if (vehicle->CompareTag(tags::Player)) {
      if (assignPlayerName) racer->racerDetails.racerName = playerName;
      if (showRacerPointers && playerPointer) CreateMarker(playerPointer.get(), vehicle, false);
      continue;
    }

    if (assignAiRacerNames) {
      if (!opponentNamesList.empty()) {
        const int index = engine::Random::Range(0, int(opponentNamesList.size()));
        racer->racerDetails.racerName = opponentNamesList[std::size_t(index)];
        // A drawn name leaves the list, so no entry is handed out twice.
        opponentNamesList.erase(opponentNamesList.begin() + index);
      } else {
        // The names ran out (or there were none): number the rest, so that
        // names stay unique.
        racer->racerDetails.racerName = "Racer " + std::to_string(++unnamedOpponents);
      }
    }
    if (showRacerNames && racerName) CreateMarker(racerName.get(), vehicle, true);
    if (showRacerPointers && opponentPointer) CreateMarker(opponentPointer.get(), vehicle, false);
    if (AiDriver* driver = FindHookOn<AiDriver>(vehicle)) driver->SetDifficulty(aiDifficulty);
  }
}

// Makes one label or pointer and ties it to the racer. A copy without a RacerMarker stays in the
// scene but follows nobody.
void RaceManager::CreateMarker(const engine::GameObject* markerTemplate,
                               engine::GameObject* racer, bool initialize) {
  engine::GameObject* marker = engine::Instantiate(markerTemplate);
  if (!marker) return;
  RacerMarker* hook = marker->GetComponentInChildren<RacerMarker>(true);
  if (!hook) return;
  hook->SetTarget(racer->transform());
  if (initialize) hook->Initialize();
}

void RaceManager::LoadRacerNames() {
  std::optional<engine::TextAsset> text = engine::Resources::LoadText("RacerNames");
  if (!text) {
    engine::Log::Warning(
        "Names not found! Please add a .txt file named 'RacerNames' with a list of names to "
        "/Resources folder.");
    return;
  }
  opponentNames = *text;
  nameReader.emplace(text->text);
  // The loop tests whether there is a line, not whether it has text, so a blank line in the middle
  // does not end the reading.
  while (std::optional<std::string> line = nameReader->ReadLine())
    opponentNamesList.push_back(std::move(*line));
}

// Removes every occurrence, searching from the front again after each cut, so a match formed by
// the cut goes too: "((Clone)Clone)" becomes empty.
std::string RaceManager::ReplaceString(std::string stringValue, std::string_view toRemove) const {
  // An empty search text is found at position 0 for ever and the loop would not end.
  if (toRemove.empty()) return stringValue;
  std::size_t at;
  while ((at = stringValue.find(toRemove)) != std::string::npos)
    stringValue.erase(at, toRemove.size());
  return stringValue;
}

// Limits val to the range 1 to otherVal, with the upper limit tested first: (8, 6) gives 6 and (0,
// 6) gives 1, but (3, 0) gives 0, so a scene without spawn points gets no racers.
int RaceManager::SetValue(int val, int otherVal) const {
  if (otherVal < val) return otherVal;
  if (val < 2) return 1;
  return val;
}

// ---- The running race ----------------------------------------------------------------

engine::RoutineHandle RaceManager::Countdown(float delay) {
  return StartRoutine(CountdownRoutine(delay), "Countdown");
}

engine::Routine RaceManager::CountdownRoutine(float delay) {
  // A time trial has no countdown: state, camera and music are left untouched here.
  if (_raceType == RaceType::TimeTrial) co_return;

  SwitchRaceState(RaceState::Racing);
  if (RaceCameras* cameras = FindHook<RaceCameras>()) cameras->ActivatePlayerCamera();
  if (SoundManager* sounds = Sounds();
      sounds && sounds->musicStart == SoundManager::MusicStart::BeforeCountdown)
    sounds->StartMusic();

  co_await engine::WaitForSeconds(delay);

  startCountdown = true;
  // One too high on purpose, as the loop lowers the count before showing it. From 3 it starts at
  // 4, shows 3, 2 and 1 a second apart, and reaches 0 without a text.
  currentCountdownTime = countdownFrom + 1;
  // The flag is a member, so clearing it from elsewhere ends the countdown at the next frame
  // without starting the race.
  while (startCountdown) {
    countdownTimer -= engine::Time::deltaTime();
    // Tested ahead of the timer step, so "GO!" appears on the frame after the count has reached 0,
    // about a second after the "1".
    if (currentCountdownTime <= 0) {
      startCountdown = false;
      if (RaceHud* hud = FindHook<RaceHud>()) hud->SetCountDownText(kGoText);
      if (SoundManager* sounds = Sounds())
        sounds->PlayDefaultSound(sounds->defaultSounds.startRaceSound);
      // The race starts before the wait below, which only keeps "GO!" on the screen for a second.
      StartRace();
      co_await engine::WaitForSeconds(1.0f);
      if (RaceHud* hud = FindHook<RaceHud>()) hud->SetCountDownText("");
      co_return;
    }
    if (countdownTimer < 0.01f) {
      --currentCountdownTime;
      countdownTimer = 1.0f;
      if (currentCountdownTime > 0) {
        if (RaceHud* hud = FindHook<RaceHud>())
          hud->SetCountDownText(std::to_string(currentCountdownTime));
        if (SoundManager* sounds = Sounds())
          sounds->PlayDefaultSound(sounds->defaultSounds.countdownSound);
      }
    }
    co_await engine::NextFrame();
  }
}

void RaceManager::StartRace() {
  std::vector<Statistics*> racers = AllRacers();
  for (Statistics* racer : racers) {
    VehicleController::Find(racer->gameObject()).SetCanDrive(true);
    // Kept as references, so that AllOpponentsEliminated can drop racers destroyed in the
    // meantime.
    if (_raceType == RaceType::Elimination) eliminationList.emplace_back(racer);
  }
  if (enableReplay)
    if (RaceReplay* replay = FindHookOn<RaceReplay>(gameObject()))
      replay->GetRacersAndStartRecording(racers);
  if (SoundManager* sounds = Sounds();
      sounds && sounds->musicStart == SoundManager::MusicStart::AfterCountdown)
    sounds->StartMusic();
  // Opens the elimination clock and RespawnRacer, both of which do nothing until the race has
  // started.
  raceStarted = true;
}

void RaceManager::SwitchRaceState(RaceState state) {
  // Stored before the HUD is called, because UpdateUIPanels gets no argument and has to find the
  // new state already in place.
  _raceState = state;
  if (RaceHud* hud = FindHook<RaceHud>()) hud->UpdateUIPanels();
}

void RaceManager::PauseRace() {
  // EndRace sets raceCompleted at once, so pausing is already blocked during the seconds before
  // the state turns to Complete.
  if (raceCompleted || _raceState == RaceState::StartingGrid) return;
  if (_raceState == RaceState::Paused) {
    SwitchRaceState(RaceState::Racing);
    engine::Time::SetTimeScale(1.0f);
    // Pausing mutes the master volume even without a sound manager, so resuming needs a way to
    // restore the stored volume in that case too.
    if (SoundManager* sounds = Sounds())
      sounds->SetVolume();
    else
      SoundManager::ApplyStoredVolume();
    RaceAds::HidePrimaryBannerRectangle();
    RaceAds::HideAdaptiveBannerTop();
  } else {
    SwitchRaceState(RaceState::Paused);
    engine::Time::SetTimeScale(0.0f);
    SoundManager::SetMasterVolume(0.0f);
    RaceAds::HidePrimaryBannerTop();
    RaceAds::ShowBannerRectangle();
  }
}

void RaceManager::UpdateEliminationClock() {
  if (_raceType != RaceType::Elimination || !raceStarted || _raceState == RaceState::Complete)
    return;
  eliminationCounter -= engine::Time::deltaTime();
  if (eliminationCounter > 0.0f) return;
  // Restarts from the full interval and drops the overshoot: a clock that ran to -0.02 gets
  // eliminationTime again, not 0.02 less.
  eliminationCounter = eliminationTime;
  RankManager* ranks = RankManager::instance.get();
  // The last racer left is not knocked out. KnockoutRacer sets its flag before returning, so the
  // check below already sees the shorter field in the same frame.
  if (ranks && ranks->currentRacers > 1) KnockoutRacer(GetLastPlace());
  AllOpponentsEliminated();
}

void RaceManager::AllOpponentsEliminated() {
  std::erase_if(eliminationList,
                [](const engine::Ref<Statistics>& racer) { return !racer || racer->knockedOut; });
  // Only the player wins by being the last one standing; when an opponent is left alone, nothing
  // happens here.
  if (eliminationList.size() == 1 && eliminationList.front()->IsPlayer())
    eliminationList.front()->FinishRace();
}

Statistics* RaceManager::GetLastPlace() const {
  RankManager* ranks = RankManager::instance.get();
  if (!ranks) return nullptr;
  // Places count from 0 here: with 4 racers still in, the last is at 3. Without a rank manager the
  // result is null, which KnockoutRacer ignores.
  return ranks->RacerAt(ranks->currentRacers - 1);
}

void RaceManager::KnockoutRacer(Statistics* racer) {
  if (!racer) return;
  // Set first, since the count refreshed at the end, the respawn routine and the progress tracker
  // all go by this flag or run after it.
  racer->knockedOut = true;
  const KnockoutTexts texts = TextsFor(_raceType);

  if (racer->IsPlayer()) {
    RecordKeeper::PlayerKnockedOut(*this, *racer);
    SwitchRaceState(RaceState::KnockedOut);
    racer->AIMode();
    if (RaceHud* hud = FindHook<RaceHud>()) hud->SetFailRace(texts.title, texts.reason);
    if (RaceReplay* replay = FindHookOn<RaceReplay>(gameObject())) replay->StopRecording();
  }
  if (showRaceInfoMessages)
    if (RaceHud* hud = FindHook<RaceHud>())
      hud->RaceInfo(racer->racerDetails.racerName + texts.suffix, kKnockoutMessageSeconds,
                    engine::Color::white);
  // Moves the vehicle out of the others' way; RespawnRoutine does not put a knocked-out racer back
  // on the default layer.
  ChangeLayer(racer->gameObject(), layers::IgnoreCollision);
  if (RankManager* ranks = RankManager::instance.get()) ranks->RefreshRacerCount();
}

void RaceManager::EndRace(int rank) {
  // These coins are paid at any rank and on each call, apart from the rewards by position below.
  stored::UserCoins.Set(stored::UserCoins.Get() + kFinishCoins);
  StartRoutine(EndRaceRoutine(), "EndRace");
  raceCompleted = true;
  CalculateRaceRewards(rank);
  // Fixes the recorded frame count, which AutoStartReplay checks when the end routine has waited
  // its six seconds.
  if (RaceReplay* replay = FindHookOn<RaceReplay>(gameObject())) replay->StopRecording();
}

engine::Routine RaceManager::EndRaceRoutine() {
  if (RaceHud* hud = FindHook<RaceHud>()) {
    hud->DisableRacePanelChildren();
    hud->SetFinishedText(kFinishedWord);
  }
  co_await engine::WaitForSeconds(kEndRoutineSeconds);
  if (autoStartReplay) AutoStartReplay();
  SwitchRaceState(RaceState::Complete);
}

void RaceManager::CalculateRaceRewards(int pos) {
  // Positions count from 1: with three rewards, position 3 reads entry 2, while positions 0 and 4
  // earn nothing.
  if (pos < 1 || int(raceRewards.size()) < pos) return;
  const RaceRewards reward = raceRewards[std::size_t(pos - 1)];
  RaceHud* hud = FindHook<RaceHud>();
  if (reward.currency > 0) {
    PlayerData::AddCurrency(reward.currency);
    if (hud) hud->SetRewardText(FormatThousands(reward.currency), "", "");
  }
  // An unlock already stored is passed over, so it is neither granted nor announced a second time.
  if (!reward.vehicleUnlock.empty() && !stored::RewardUnlock(reward.vehicleUnlock).Has()) {
    PlayerData::Unlock(reward.vehicleUnlock);
    if (hud) hud->SetRewardText("", reward.vehicleUnlock, "");
  }
  if (!reward.trackUnlock.empty() && !stored::RewardUnlock(reward.trackUnlock).Has()) {
    PlayerData::Unlock(reward.trackUnlock);
    if (hud) hud->SetRewardText("", "", reward.trackUnlock);
  }
}

void RaceManager::AutoStartReplay() {
  RaceReplay* replay = FindHookOn<RaceReplay>(gameObject());
  // Nothing recorded means nothing to play: screen, state and camera stay as they are.
  if (!replay || replay->RecordedFrameCount() <= 0) return;
  if (RaceHud* hud = FindHook<RaceHud>()) hud->ScreenFadeOut(0.5f);
  _raceState = RaceState::Replay;
  replay->StartPlaying();
  if (RaceCameras* cameras = FindHook<RaceCameras>()) cameras->ActivateCinematicCamera();
  // Neither the player nor the AI may drive the vehicles while the replay plays.
  for (engine::GameObject* racer : replay->RecordedRacers()) DisableRacerInput(racer);
}

// ---- Respawn, layers, input, ghost ---------------------------------------------------------

void RaceManager::RespawnRacer(engine::GameObject* racer, engine::GameObject* node,
                               float ignoreCollisionTime) {
  if (!raceStarted || !racer || !node) return;
  if (auto* body = racer->GetComponent<engine::Rigidbody>()) {
    // Both velocities are cleared, or the vehicle would carry its old motion and spin on from the
    // new place.
    body->SetVelocity(engine::Vector3::zero);
    body->SetAngularVelocity(engine::Vector3::zero);
  }
  // Path nodes were turned by ConfigureNodes to face the next one, so a vehicle taking over such a
  // node's rotation looks along the route. The small lift keeps it from being set down at the
  // node's exact height.
  racer->transform()->SetPositionAndRotation(
      node->transform()->position() + engine::Vector3::up * kRespawnHeight,
      node->transform()->rotation());
  StartRoutine(RespawnRoutine(racer, ignoreCollisionTime));
}

// Takes a reference, not a bare pointer, because the racer may be destroyed during the wait and
// has to be tested again afterwards.
engine::Routine RaceManager::RespawnRoutine(engine::Ref<engine::GameObject> racer,
                                            float ignoreCollisionTime) {
  ChangeLayer(racer.get(), layers::IgnoreCollision);
  co_await engine::WaitForSeconds(ignoreCollisionTime);
  if (!racer) co_return;
  // A racer out of the race (before the respawn or during it) stays out of
  // the others' way for good.
  if (const Statistics* stats = racer->GetComponent<Statistics>(); stats && stats->knockedOut)
    co_return;
  // Puts the vehicle on the default layer, whatever layer it had before the respawn.
  ChangeLayer(racer.get(), layers::Default);
}

void RaceManager::ChangeLayer(engine::GameObject* racer, std::string_view LayerName) {
  for (engine::GameObject* object : AllObjectsBelow(racer)) object->SetLayer(LayerName);
}

void RaceManager::DisableRacerInput(engine::GameObject* racer) {
  if (!racer) return;
  if (engine::Behaviour* player = AsBehaviour(FindHookOn<PlayerDriver>(racer)))
    player->SetEnabled(false);
  if (engine::Behaviour* ai = AsBehaviour(FindHookOn<AiDriver>(racer))) ai->SetEnabled(false);
  // Marking the race finished also makes ProgressTracker report 100 percent for this vehicle.
  if (Statistics* stats = racer->GetComponent<Statistics>()) stats->finishedRace = true;
  VehicleController::FindKind(racer, ControllerKind::SecondCar).SetCanDrive(false);
}

void RaceManager::CreateGhostVehicle(engine::GameObject* racer) {
  if (!racer) return;
  // Only one ghost is kept: the earlier one goes before its successor is made.
  if (activeGhostCar) engine::Destroy(activeGhostCar.get());
  engine::GameObject* ghost =
      engine::Instantiate(racer, engine::Vector3::zero, engine::Quaternion::identity);
  if (!ghost) return;
  ghost->name = "Ghost";
  // The copy of a player's vehicle would carry the player's tag too, and RaceFinishController
  // would take it for the player.
  ghost->tag = tags::Untagged;
  activeGhostCar = ghost;
  ChangeLayer(ghost, layers::IgnoreCollision);
  ChangeMaterial(ghost);
  DisableRacerInput(ghost);
  // Comes last, when the copy no longer collides and its drivers are off, so nothing else steers
  // it while it replays its frames.
  if (LapGhost* lapGhost = FindHookOn<LapGhost>(ghost)) lapGhost->StartGhost();
}

void RaceManager::ChangeMaterial(engine::GameObject* racer) {
  if (!racer) return;
  for (engine::Renderer* renderer : racer->GetComponentsInChildren<engine::Renderer>(true)) {
    // Either each slot gets the ghost material, or the vehicle keeps its own materials and these
    // are made see-through one by one.
    if (useGhostMaterial) {
      for (auto& slot : renderer->sharedMaterials) slot = ghostMaterial;
      continue;
    }
    const std::string_view shaderName = ghostShader ? std::string_view(ghostShader->name())
                                                    : std::string_view("Transparent/Diffuse");
    for (engine::Material* material : renderer->materials()) {
      if (!material) continue;
      material->SetShader(shaderName);
      engine::Color color = material->color();
      // Only the alpha changes, so the ghost keeps the vehicle's colours.
      color.a = ghostAlpha;
      material->SetColor(color);
    }
  }
}

// Cuts off instead of rounding: 83.456 gives "01:23:45". Minutes are not carried into hours, so
// 3725 seconds read "62:05:00".
std::string RaceManager::FormatTime(float time) {
  const int minutes = int(std::floor(time / 60.0f));
  const int seconds = int(time) % 60;
  const int hundredths = int(time * 100.0f) % 100;
  std::string text;
  text.reserve(12);
  AppendTwoDigits(text, minutes);
  text.push_back(':');
  AppendTwoDigits(text, seconds);
  text.push_back(':');
  AppendTwoDigits(text, hundredths);
  return text;
}

}  // namespace game
