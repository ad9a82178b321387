// Headless races: stored choices, the race watcher, the results table and a
// whole race run in-process.
#include "app/race_runner.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <ostream>

#include "content/content.h"
#include "content/vehicles/vehicle_catalog.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_store.h"
#include "src/control/opponent_control.h"
#include "src/core/race_enums.h"
#include "src/menus/stored_keys.h"
#include "src/race/race_hooks.h"
#include "src/race/race_manager.h"
#include "src/race/race_scene.h"
#include "src/race/rank_manager.h"
#include "src/race/statistics.h"
#include "src/race/progress_tracker.h"
#include "src/replay/ghost_store.h"
#include "src/replay/replay_manager.h"

namespace app {
namespace {

constexpr char kNoPlayerVehicle[] = "Please add a player vehicle!";
// A racer below this speed counts as standing still (m/s).
constexpr float kStillSpeed = 0.8f;
// A move this far in one frame is a respawn, not driving (metres).
constexpr float kJump = 12.0f;

std::string KnockoutWord(game::RaceType type) {
  switch (type) {
    case game::RaceType::Elimination: return "Eliminated";
    case game::RaceType::LapKnockout: return "Knocked out";
    default: return "Timed out";
  }
}

// The column of the race type's own score, and each racer's score in it.
std::string ScoreName(game::RaceType type) {
  switch (type) {
    case game::RaceType::Drift: return "Drift points";
    case game::RaceType::SpeedTrap: return "Trap speeds";
    case game::RaceType::Checkpoints: return "Time left";
    // The racers out are ranked by when they went out.
    case game::RaceType::LapKnockout:
    case game::RaceType::Elimination: return "Out after";
    default: return {};
  }
}

// `outAt`: race seconds at the racer's knock-out (below 0: still in).
float Score(game::RaceType type, const game::Statistics& s, float outAt) {
  switch (type) {
    case game::RaceType::Drift:
      if (const auto* drift = game::FindHookOn<game::DriftScore>(s.gameObject())) return drift->TotalDriftPoints();
      return 0;
    case game::RaceType::SpeedTrap: return s.speedRecord;
    case game::RaceType::Checkpoints: return std::max(0.0f, s.lapClock());
    case game::RaceType::LapKnockout:
    case game::RaceType::Elimination: return s.knockedOut ? std::max(0.0f, outAt) : 0.0f;
    default: return 0;
  }
}

// The medal the drift results show for a drift place (1 to 4).
std::string DriftMedal(int rank, float bronzePoints) {
  if (rank == 1) return "Gold";
  if (rank == 2) return "Silver";
  if (rank == 3) return "Bronze";
  char text[96];
  std::snprintf(text, sizeof text, "Bronze (place %d: under the bronze mark of %.0f points)", rank,
                double(bronzePoints));
  return text;
}

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<std::string> PlayerVehicleNamed(std::string_view name) {
  for (const std::string& vehicle : content::PlayerVehicleNames())
    if (SameLetters(vehicle, name)) return vehicle;
  return std::nullopt;
}

std::vector<std::string> GridNotes(const RaceSetup& setup, int gridSlots) {
  std::vector<std::string> notes;
  const auto type = game::ParseRaceType(setup.raceType);
  const std::string asked = "--opponents " + std::to_string(setup.opponents);
  const bool vowel = !setup.raceType.empty() && std::string_view("AEIOU").find(setup.raceType[0]) != std::string_view::npos;
  const std::string aRace = std::string(vowel ? "an " : "a ") + setup.raceType + " race";
  if (setup.laps > 0 && type != game::RaceType::TimeTrial)
    notes.push_back("--laps " + std::to_string(setup.laps) + ": " + (type ? aRace : std::string("the race")) +
                    " is run over one lap; only a time trial times more");
  if (setup.opponents < 0) return notes;
  if (type == game::RaceType::TimeTrial || type == game::RaceType::Drift) {
    if (setup.opponents > 0)
      notes.push_back(asked + ": " + aRace + " is driven alone, without opponents");
    return notes;
  }
  const int room = std::max(0, gridSlots - 1);
  if (setup.opponents > room) {
    notes.push_back(asked + ": the grid of " + setup.scene + " has " + std::to_string(gridSlots) +
                    " slots, so " + std::to_string(room) + " opponents race");
  } else if (setup.opponents == 0 &&
             (type == game::RaceType::LapKnockout || type == game::RaceType::Elimination)) {
    notes.push_back(asked + ": " + aRace + " needs two racers, so 1 opponent races");
  }
  return notes;
}

std::string TableTime(float seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) return "-";
  // Cut to hundredths in float, as the HUD's clock is, so both show the same digits.
  const long hundredths = long(seconds * 100.0f);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
  return text;
}

void StoreRaceChoices(const RaceSetup& setup) {
  namespace keys = game::stored;
  auto text = [](const game::stored::StringKey& key, const std::string& value) {
    if (value.empty())
      engine::Prefs::DeleteKey(key.name());
    else
      engine::Prefs::SetString(key.name(), value);
  };
  text(keys::ChosenRaceType, setup.raceType);
  text(keys::PlayerVehicle, setup.vehicle);
  text(keys::ChosenAiDifficulty, setup.difficulty);
  text(keys::SceneToLoad, setup.scene);
  if (setup.opponents >= 0)
    engine::Prefs::SetInt(keys::Opponents.name(), setup.opponents);
  else
    engine::Prefs::DeleteKey(keys::Opponents.name());
}

RaceWatcher::RaceWatcher(bool waitForEveryone, float timeLimit, int timeTrialLaps)
    : waitForEveryone_(waitForEveryone),
      timeLimit_(timeLimit),
      timeTrialLaps_(timeTrialLaps > 0 ? timeTrialLaps : kTimeTrialLaps),
      noPlayerVehicle_(std::make_shared<bool>(false)) {
  std::weak_ptr<bool> flag = noPlayerVehicle_;
  logSink_ = engine::Log::AddSink([flag](const engine::LogLine& line) {
    if (line.text == kNoPlayerVehicle)
      if (auto f = flag.lock()) *f = true;
  });
}

RaceWatcher::~RaceWatcher() { engine::Log::RemoveSink(logSink_); }

void RaceWatcher::EndFrame() {
  if (done_) return;
  if (*noPlayerVehicle_) {
    done_ = true;
    return;
  }
  game::RaceManager* race = game::RaceManager::instance.get();
  if (!race) return;

  // The player's car drives itself, as after a finish.
  if (!handedToAi_) {
    if (game::Statistics* player = game::PlayerRacer()) {
      handedToAi_ = true;
      if (auto* input = game::AsBehaviour(game::FindHookOn<game::PlayerDriver>(player->gameObject())))
        input->SetEnabled(false);
      player->AIMode();
      if (auto* driver = player->GetComponent<game::OpponentControl>()) driver->SetDifficulty(race->aiDifficulty);
    }
  }
  // Counted from the scene's start, so a race that never leaves the grid
  // ends too.
  const float now = engine::Time::timeSinceLevelLoad();
  if (now > timeLimit_) {
    timedOut_ = true;
    done_ = true;
    return;
  }
  if (!race->raceStarted) return;
  if (startedAt_ < 0) startedAt_ = now;
  const float raceTime = now - startedAt_;
  const float dt = engine::Time::deltaTime();

  // Racers join at the start (and a knocked-out one stays a racer): the list
  // only needs looking up again once in a while.
  if (--framesToLookup_ <= 0) {
    racers_.clear();
    for (game::Statistics* s : game::AllRacers()) racers_.push_back(s);
    framesToLookup_ = 30;
  }
  bool everyoneDone = true;
  game::Statistics* player = nullptr;
  for (const auto& ref : racers_) {
    game::Statistics* s = ref.get();
    if (!s) continue;
    if (s->IsPlayer()) player = s;
    Follow& f = follows_[s->gameObject()->GetInstanceID()];
    const engine::Vector3 at = s->transform()->position();
    const bool out = s->finishedRace || s->knockedOut;
    if (s->knockedOut && f.outAt < 0) f.outAt = raceTime;
    everyoneDone = everyoneDone && out;
    if (f.seen && (at - f.lastPosition).magnitude() > kJump) {
      if (f.respawns > 0) {
        const float gap = raceTime - f.lastRespawn;
        f.shortestGap = f.respawns == 1 ? gap : std::min(f.shortestGap, gap);
      }
      ++f.respawns;
      f.lastRespawn = raceTime;
      f.stuck = 0;  // put back: a new start
    }
    f.lastPosition = at;
    f.seen = true;
    if (const auto* progress = s->GetComponent<game::ProgressTracker>()) {
      // Off the track's heading: a spin (or a car turned round after a crash).
      const float off = engine::Vector3::Angle(s->transform()->forward(), progress->progressPoint().direction);
      if (!f.spinning && off > 60.0f && !out) {
        f.spinning = true;
        ++f.spins;
      } else if (f.spinning && off < 30.0f) {
        f.spinning = false;
      }
    }
    const auto* body = s->GetComponent<engine::Rigidbody>();
    if (!out && body && body->speed() < kStillSpeed) {
      f.stuck += dt;
      f.longestStuck = std::max(f.longestStuck, f.stuck);
    } else {
      f.stuck = 0;
    }
  }
  if (race->_raceType == game::RaceType::TimeTrial) {
    // A time trial never ends by itself: its laps do here, for the player and
    // so for everyone.
    if (player) FollowTimeTrial(*race, *player);
    if (timedLaps_ >= timeTrialLaps_) done_ = true;
    return;
  }
  const bool playerDone = race->raceCompleted || (player && player->knockedOut);
  if (waitForEveryone_ ? everyoneDone : playerDone) done_ = true;
}

void RaceWatcher::FollowTimeTrial(game::RaceManager& race, game::Statistics& player) {
  // The player takes over from the computer at the start line; here the
  // computer drives on.
  if (engine::Behaviour* driver = game::AsBehaviour(game::FindHookOn<game::AiDriver>(player.gameObject()));
      !driver || !driver->enabled())
    player.AIMode();
  // A lap closing makes the next lap's ghost at once: the ghost seen in that
  // frame is the new lap's.
  const bool ghost = bool(race.activeGhostCar);
  const int closed = std::max(0, player.lap - 1);
  if (closed > timedLaps_) {
    ghostLaps_ += ghostThisLap_;
    timedLaps_ = closed;
    ghostThisLap_ = ghost;
  } else {
    ghostThisLap_ = ghostThisLap_ || ghost;
  }
}

RaceOutcome RaceWatcher::Outcome() const {
  RaceOutcome o;
  o.noPlayerVehicle = *noPlayerVehicle_;
  o.timedOut = timedOut_;
  game::RaceManager* race = game::RaceManager::instance.get();
  if (!race) return o;
  o.started = race->raceStarted;
  if (startedAt_ >= 0) o.raceSeconds = engine::Time::timeSinceLevelLoad() - startedAt_;
  o.sceneSeconds = engine::Time::timeSinceLevelLoad();
  const game::RaceType type = race->_raceType;
  o.scoreName = ScoreName(type);
  game::Statistics* player = game::PlayerRacer();
  o.playerDone = race->raceCompleted || (player && player->knockedOut);
  // The medal by the points as they stand: the slide in progress at the
  // finish is banked then, and the standings' half-second round would place
  // it only after the run has ended.
  if (type == game::RaceType::Drift && player) {
    const auto* drift = game::FindHookOn<game::DriftScore>(player->gameObject());
    o.medal = DriftMedal(game::RankManager::DriftRank(drift ? drift->TotalDriftPoints() : 0.0f, *race),
                         race->bronzeDriftPoints);
  }
  o.everyoneDone = true;
  if (type == game::RaceType::TimeTrial) {
    o.timeTrial = true;
    o.timedLaps = timedLaps_;
    o.ghostLaps = ghostLaps_;
    o.playerDone = timedLaps_ >= timeTrialLaps_;
  }

  struct Entry {
    RacerResult r;
    int group;      // finished, racing, out
    float order;    // within the group
  };
  std::vector<Entry> entries;
  for (game::Statistics* s : game::AllRacers()) {
    Entry e;
    RacerResult& r = e.r;
    r.name = s->racerDetails.racerName;
    r.vehicle = s->racerDetails.vehicleName;
    r.player = s->IsPlayer();
    // Clocks that count down hold the time left; the lap of a one-lap race
    // is then its race time, if the racer closed it (an Elimination
    // survivor finishes without a lap).
    if (race->timerType == game::TimerType::CountUp) {
      r.bestLap = s->bestLapTime;
      r.bestLapSeconds = s->bestLapClock();
    } else if (s->finishedRace && s->lap > 1 && race->totalLaps == 1) {
      r.bestLap = s->totalRaceTime;
      r.bestLapSeconds = s->raceClock();
    }
    r.totalTime = s->totalRaceTime;
    r.totalSeconds = s->raceClock();
    // Behind the line on the grid (and in a run-up) the share reads below
    // zero; it orders the racers still, but reads as 0.
    float rawCompletion = 0;
    if (auto* progress = s->GetComponent<game::ProgressTracker>()) rawCompletion = progress->raceCompletion;
    r.completion = std::max(0.0f, rawCompletion);
    auto it = follows_.find(s->gameObject()->GetInstanceID());
    r.score = Score(type, *s, it != follows_.end() ? it->second.outAt : -1.0f);
    if (it != follows_.end()) {
      r.respawns = it->second.respawns;
      r.longestStuck = it->second.longestStuck;
      r.shortestRespawnGap = it->second.shortestGap;
      r.spins = it->second.spins;
    }
    if (s->knockedOut) {
      r.status = KnockoutWord(race->_raceType);
      e.group = 2;
      // The later a racer went out, the better its place.
      e.order = it != follows_.end() ? -it->second.outAt : 0;
    } else if (s->finishedRace || (r.player && o.timeTrial && o.playerDone)) {
      // A time trial's laps asked for are its finish.
      r.status = "Finished";
      e.group = 0;
      e.order = float(s->rank);
    } else {
      r.status = "Racing";
      e.group = 1;
      e.order = -rawCompletion;
      o.everyoneDone = false;
    }
    entries.push_back(std::move(e));
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.group != b.group ? a.group < b.group : a.order < b.order;
  });
  for (size_t i = 0; i < entries.size(); ++i) {
    entries[i].r.position = int(i) + 1;
    o.results.push_back(std::move(entries[i].r));
  }
  return o;
}

std::vector<std::string> Implausibilities(const RaceOutcome& outcome, const std::string& raceType,
                                          float respawnTime, float spread) {
  std::vector<std::string> problems;
  auto problem = [&](const RacerResult* r, const std::string& what) {
    problems.push_back((r ? r->name + " (" + r->vehicle + "): " : std::string()) + what);
  };
  if (outcome.noPlayerVehicle) problem(nullptr, "the race could not start");
  if (outcome.timedOut) problem(nullptr, "the race did not end");
  if (!outcome.started) problem(nullptr, "the racers were never released");
  const auto type = game::ParseRaceType(raceType).value_or(game::RaceType::Circuit);
  int out = 0, finished = 0;
  std::map<std::string, float> best;  // per vehicle
  for (const RacerResult& r : outcome.results) {
    const bool isOut = r.status != "Finished" && r.status != "Racing";
    out += isOut;
    finished += r.status == "Finished";
    if (r.status == "Racing") problem(&r, "still racing");
    if (isOut && r.status != KnockoutWord(type)) problem(&r, "out as '" + r.status + "'");
    if (isOut && type != game::RaceType::LapKnockout && type != game::RaceType::Checkpoints &&
        type != game::RaceType::Elimination)
      problem(&r, "knocked out of a race that knocks nobody out");
    if (r.status == "Finished") {
      auto [it, fresh] = best.try_emplace(r.vehicle, r.totalSeconds);
      if (!fresh) it->second = std::min(it->second, r.totalSeconds);
    }
    if (r.longestStuck > respawnTime + 0.25f)
      problem(&r, "stood still for " + std::to_string(r.longestStuck) + " s");
    if (r.respawns > 3) problem(&r, "put back on the track " + std::to_string(r.respawns) + " times");
    if (r.respawns > 1 && r.shortestRespawnGap < 3 * respawnTime)
      problem(&r, "put back again " + std::to_string(r.shortestRespawnGap) + " s after the last time");
  }
  for (const RacerResult& r : outcome.results)
    if (r.status == "Finished" && r.totalSeconds > best[r.vehicle] + spread)
      problem(&r, "took " + std::to_string(r.totalSeconds - best[r.vehicle]) + " s longer than the same car's best");
  const int racers = int(outcome.results.size());
  // A one-lap knockout puts the last racer out when the second to last
  // closes its lap (a racer closing its lap before the standings have caught
  // up with it may put a second one out).
  if (type == game::RaceType::LapKnockout && racers >= 2 && (out < 1 || out > racers - 1))
    problem(nullptr, std::to_string(out) + " racers knocked out of a one-lap knockout race");
  if (type == game::RaceType::Elimination && racers >= 2 && out < 1)
    problem(nullptr, "nobody was eliminated");
  if (finished < 1 && type != game::RaceType::Checkpoints && type != game::RaceType::Elimination)
    problem(nullptr, "nobody finished");
  return problems;
}

void PrintResults(std::ostream& out, const RaceOutcome& outcome) {
  const bool scored = !outcome.scoreName.empty();
  auto scoreText = [&](float score) -> std::string {
    char text[32];
    if (outcome.scoreName == "Time left" || outcome.scoreName == "Out after") return TableTime(score);
    std::snprintf(text, sizeof text, outcome.scoreName == "Trap speeds" ? "%.1f" : "%.0f", double(score));
    return text;
  };
  char line[200];
  std::snprintf(line, sizeof line, "%-4s %-18s %-10s %-9s ", "Pos", "Name", "Vehicle", "Best lap");
  out << line;
  if (scored) {
    std::snprintf(line, sizeof line, "%-13s ", outcome.scoreName.c_str());
    out << line;
  }
  out << "Time / status\n";
  for (const RacerResult& r : outcome.results) {
    std::string last;
    if (r.status == "Finished") {
      last = TableTime(r.totalSeconds);
    } else if (r.status == "Racing") {
      char pct[32];
      std::snprintf(pct, sizeof pct, "Racing (%.0f%%)", double(r.completion));
      last = pct;
    } else {
      last = r.status;
    }
    std::snprintf(line, sizeof line, "%-4d %-18s %-10s %-9s ", r.position, (r.name + (r.player ? " *" : "")).c_str(),
                  r.vehicle.c_str(), TableTime(r.bestLapSeconds).c_str());
    out << line;
    if (scored) {
      std::snprintf(line, sizeof line, "%-13s ", scoreText(r.score).c_str());
      out << line;
    }
    out << last << "\n";
  }
  if (outcome.timeTrial) {
    const RacerResult* player = nullptr;
    for (const RacerResult& r : outcome.results)
      if (r.player) player = &r;
    out << "Time trial: " << outcome.timedLaps << (outcome.timedLaps == 1 ? " timed lap" : " timed laps")
        << ", best lap " << TableTime(player ? player->bestLapSeconds : 0.0f) << ", ";
    if (outcome.ghostLaps > 0)
      out << "ghost raced on " << outcome.ghostLaps << " of them\n";
    else
      out << "no ghost raced\n";
  }
  if (!outcome.medal.empty()) out << "Medal: " << outcome.medal << "\n";
}

RaceOutcome RunHeadlessRace(const RaceSetup& setup, std::uint32_t seed, bool waitForEveryone,
                            double frameSeconds, RaceTiming* timing, float timeLimit) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  engine::Runtime runtime;
  engine::Random::InitState(seed);
  engine::Input::Reset();
  engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
  content::RegisterAll();
  StoreRaceChoices(setup);
  engine::PhysicsWorld physics;
  runtime.AddSystem(&physics);
  // Ghosts of earlier runs in this process would make runs differ.
  game::GhostStore::UseMemory();
  RaceWatcher watcher(waitForEveryone, timeLimit, setup.laps);
  runtime.AddSystem(&watcher);
  long frames = 0;
  auto loaded = Clock::now();
  std::clock_t cpuLoaded = std::clock();
  if (runtime.LoadSceneNow(setup.scene)) {
    runtime.Tick(frameSeconds);  // the racers spawn in the first frame
    ++frames;
    loaded = Clock::now();
    cpuLoaded = std::clock();
    while (!watcher.done()) {
      runtime.Tick(frameSeconds);
      ++frames;
    }
  }
  const auto end = Clock::now();
  const std::clock_t cpuEnd = std::clock();
  RaceOutcome outcome = watcher.Outcome();
  if (const game::ReplayManager* replay = game::ReplayManager::instance.get()) {
    outcome.replayFrames = replay->GetTotalFrames();
    outcome.replayDigest = replay->Digest();
  }
  runtime.RemoveSystem(&watcher);
  runtime.RemoveSystem(&physics);
  if (timing) {
    timing->frames = frames;
    timing->loadSeconds = std::chrono::duration<double>(loaded - start).count();
    timing->runSeconds = std::chrono::duration<double>(end - loaded).count();
    timing->runCpuSeconds = double(cpuEnd - cpuLoaded) / CLOCKS_PER_SEC;
  }
  return outcome;
}

}  // namespace app
