// The record book over the stored "Record." keys.
#include "src/menus/race_records.h"

#include <cmath>
#include <ctime>
#include <mutex>
#include <set>
#include <variant>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "src/menus/stored_keys.h"
#include "src/race/race_manager.h"
#include "src/race/race_text.h"

namespace game {
namespace {

// Keeps the best lap, place and score for each track and race type in the stored preferences. Read
// passes every stored value through a checking reader, which turns a missing, mistyped or
// out-of-range one into "not set". Offer compares a finished race with what Read returns, writes
// just the values that beat it and then stamps the day. The text functions turn a record into what
// the screen shows, with "-" where there is nothing to show.
constexpr int kMedals = 4;

std::string LocalDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return {};
  // The date takes 10 characters and a terminator, so it fits. On failure the function returns an
  // empty string, which makes Offer keep the earlier date.
  char text[16];
  if (std::strftime(text, sizeof text, "%Y-%m-%d", &local) == 0) return {};
  return text;
}

// A damaged key says so once a run: the screen reads the book on every visit.
void ReportDamage(const std::string& key, std::string_view what) {
  static std::mutex lock;
  static std::set<std::string> reported;
  std::lock_guard<std::mutex> guard(lock);
  // insert reports false for a key already in the set, which ends repeat calls before they log.
  if (!reported.insert(key).second) return;
  engine::Log::Warning("Record \"" + key + "\" " + std::string(what) + "; it counts as not set.");
}

std::optional<float> ReadPositive(const stored::FloatKey& key) {
  // Fetches the raw variant instead of a typed value, so an absent key stays silent while one of
  // the wrong type is reported.
  const std::optional<engine::PrefValue> value = engine::Prefs::Get(key.name());
  if (!value) return std::nullopt;
  const float* seconds = std::get_if<float>(&*value);
  if (!seconds) {
    ReportDamage(key.name(), "is not a number of the right kind");
    return std::nullopt;
  }
  // NaN compares false with everything and would pass the sign test alone, hence the separate
  // finiteness check.
  if (!std::isfinite(*seconds) || *seconds <= 0.0f) {
    ReportDamage(key.name(), "holds " + FormatDecimal(*seconds) + ", which is no record");
    return std::nullopt;
  }
  return *seconds;
}

std::optional<int> ReadPlace(const stored::IntKey& key, int most) {
  const std::optional<engine::PrefValue> value = engine::Prefs::Get(key.name());
  if (!value) return std::nullopt;
  const int* place = std::get_if<int>(&*value);
  if (!place) {
    ReportDamage(key.name(), "is not a whole number");
    return std::nullopt;
  }
  if (*place < 1 || *place > most) {
    ReportDamage(key.name(), "holds " + std::to_string(*place) + ", which is no place");
    return std::nullopt;
  }
  return *place;
}

std::string ReadDay(const stored::StringKey& key) {
  const std::optional<engine::PrefValue> value = engine::Prefs::Get(key.name());
  if (!value) return {};
  const std::string* day = std::get_if<std::string>(&*value);
  if (!day) {
    ReportDamage(key.name(), "is not a date");
    return {};
  }
  return *day;
}

// Drift keeps a medal in the place slot: 1 to 3 are gold to bronze and 4 reads as "No medal", so a
// stored 5 is rejected there.
int MostPlaces(RaceType type) {
  return type == RaceType::Drift ? kMedals : RecordBook::kMostRacers;
}

// Matches the range test in ReadPositive, so Offer never stores a lap or score that Read would
// then refuse.
bool Usable(float value) { return std::isfinite(value) && value > 0.0f; }

}  // namespace

std::function<std::string()> RecordBook::today = LocalDate;

bool RecordBook::KeepsPlace(RaceType type) { return type != RaceType::TimeTrial; }

bool RecordBook::KeepsScore(RaceType type) {
  return type == RaceType::SpeedTrap || type == RaceType::Drift;
}

RaceRecord RecordBook::Read(std::string_view track, RaceType type) {
  RaceRecord record;
  record.bestLap = ReadPositive(stored::RecordBestLap(track, type));
  if (KeepsPlace(type))
    record.place = ReadPlace(stored::RecordPlace(track, type), MostPlaces(type));
  if (KeepsScore(type)) record.score = ReadPositive(stored::RecordScore(track, type));
  record.setOn = ReadDay(stored::RecordSetOn(track, type));
  return record;
}

bool RecordBook::Offer(std::string_view track, RaceType type, const RaceResult& result) {
  // Since damaged values read as not set, the next valid result replaces them. Laps and places
  // improve downwards and scores upwards, and a tie changes nothing. This local does not hide the
  // stored namespace below, because a name before :: is looked up only among namespaces, types and
  // templates.
  const RaceRecord stored = Read(track, type);
  bool improved = false;
  if (result.lap && Usable(*result.lap) && (!stored.bestLap || *result.lap < *stored.bestLap)) {
    stored::RecordBestLap(track, type).Set(*result.lap);
    improved = true;
  }
  if (KeepsPlace(type) && result.place && *result.place >= 1 && *result.place <= MostPlaces(type) &&
      (!stored.place || *result.place < *stored.place)) {
    stored::RecordPlace(track, type).Set(*result.place);
    improved = true;
  }
  if (KeepsScore(type) && result.score && Usable(*result.score) &&
      (!stored.score || *result.score > *stored.score)) {
    stored::RecordScore(track, type).Set(*result.score);
    improved = true;
  }
  // One date serves the whole record, so a better score alone also redates an older lap. An empty
  // function or an empty day leaves the date as it was.
  if (improved && today) {
    const std::string day = today();
    if (!day.empty()) stored::RecordSetOn(track, type).Set(day);
  }
  return improved;
}

std::string RecordBook::PlaceText(int place) {
  // 11 to 13 take "th" in every hundred: 112 leaves 12 and gives "112th", while 122 leaves 22 and
  // goes on to the last digit for "122nd".
  const int lastTwo = place % 100;
  const char* suffix = "th";
  if (lastTwo < 11 || lastTwo > 13) {
    switch (place % 10) {
      case 1:
        suffix = "st";
        break;
      case 2:
        suffix = "nd";
        break;
      case 3:
        suffix = "rd";
        break;
      default:
        break;
    }
  }
  return std::to_string(place) + suffix;
}

std::string RecordBook::MedalText(int medal) {
  switch (medal) {
    case 1:
      return "Gold";
    case 2:
      return "Silver";
    case 3:
      return "Bronze";
    default:
      return "No medal";
  }
}

std::string RecordBook::LapText(const RaceRecord& record) {
  return record.bestLap ? RaceManager::FormatTime(*record.bestLap) : "-";
}

std::string RecordBook::ResultText(RaceType type, const RaceRecord& record) {
  static constexpr char kBetween[] = "  ·  ";
  switch (type) {
    case RaceType::TimeTrial:
      return LapText(record);
    case RaceType::Drift: {
      if (!record.place && !record.score) return "-";
      std::string text = record.place ? MedalText(*record.place) : std::string();
      // Either half may be missing, so the separator is added only after a medal text. A score of
      // 1249.6 is rounded to 1250 before formatting.
      if (record.score) {
        if (!text.empty()) text += kBetween;
        text += FormatThousands(std::llround(*record.score)) + " pts";
      }
      return text;
    }
    case RaceType::SpeedTrap: {
      if (!record.place && !record.score) return "-";
      std::string text = record.place ? PlaceText(*record.place) : std::string();
      if (record.score) {
        if (!text.empty()) text += kBetween;
        text += FormatThousands(std::llround(*record.score)) + " trap speed";
      }
      return text;
    }
    default:
      return record.place ? PlaceText(*record.place) : "-";
  }
}

}  // namespace game
