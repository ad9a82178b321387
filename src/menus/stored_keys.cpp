// Stored key descriptors and the key families.
#include "src/menus/stored_keys.h"

#include <array>
#include <cassert>
#include <cmath>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/prefs/prefs.h"

namespace game::stored {
namespace {

using engine::Prefs;

// Gives the typed descriptors their access to Prefs and builds the names of the key families. A
// family function joins its arguments into a name and returns a descriptor by value; the stored
// value is read or written only when a method is called on it. Those methods test for an empty
// name before they reach Prefs, which is how a refused input touches no key. The words joined here
// are part of the stored format, so changing one would leave values saved under the old name
// unread.
constexpr std::array<std::string_view, kUpgradeLevelCount> kLevelOrdinals = {
    "First", "Second", "Third", "Fourth", "Fifth",
};
// The nitro shop's keys were always spelled with a lower-case n.
constexpr std::array<std::string_view, 3> kUpgradeKindNames = {"Engine", "Gear", "nitro"};

// Does not check its input: level and kind index the arrays directly, so callers must keep them in
// range. Car 1, level 0, Nitro gives "car1FirstnitroPurchased".
std::string UpgradeKeyName(int carNumber, int level, UpgradeKind kind) {
  std::string name = "car" + std::to_string(carNumber);
  name += kLevelOrdinals[level];
  name += kUpgradeKindNames[static_cast<int>(kind)];
  name += "Purchased";
  return name;
}

}  // namespace

bool StoredKey::Has() const { return !name_.empty() && Prefs::HasKey(name_); }

void StoredKey::Delete() const {
  if (!name_.empty()) Prefs::DeleteKey(name_);
}

template <class T>
T NumberKey<T>::GetOr(T fallback) const {
  if (name_.empty()) return fallback;
  if constexpr (std::is_same_v<T, int>)
    return Prefs::GetInt(name_, fallback);
  else
    return Prefs::GetFloat(name_, fallback);
}

template <class T>
void NumberKey<T>::Set(T value) const {
  if (name_.empty()) return;
  if constexpr (std::is_same_v<T, int>)
    Prefs::SetInt(name_, value);
  else
    Prefs::SetFloat(name_, value);
}

// The template bodies are in this file, so these two lines create the code that the header's
// extern declarations promise; without them other files that call it would not link.
template class NumberKey<int>;
template class NumberKey<float>;

StringKey::StringKey(std::string name, std::string readDefault, WhenAbsent whenAbsent)
    : StoredKey(std::move(name)), readDefault_(std::move(readDefault)), whenAbsent_(whenAbsent) {}

std::string StringKey::Get() const {
  // HasKey decides, not the text read, so a stored empty string is kept and not replaced by the
  // default.
  if (whenAbsent_ == WhenAbsent::StoreDefault && !name_.empty() && !Prefs::HasKey(name_)) {
    Prefs::SetString(name_, readDefault_);
    return readDefault_;
  }
  return GetOr(readDefault_);
}

std::string StringKey::GetOr(std::string_view fallback) const {
  return name_.empty() ? std::string(fallback) : Prefs::GetString(name_, std::string(fallback));
}

void StringKey::Set(std::string_view value) const {
  if (!name_.empty()) Prefs::SetString(name_, value);
}

bool YesFlag::IsSet() const {
  if (name_.empty()) return false;
  const std::optional<engine::PrefValue> value = Prefs::Get(name_);
  // get_if gives null for a value of another type, which then counts as not set. The pointer looks
  // into value, so value must stay in scope until the comparison.
  const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
  return text != nullptr && *text == kYes;
}

void YesFlag::Set() const {
  if (!name_.empty()) Prefs::SetString(name_, kYes);
}

bool OneFlag::IsSet() const {
  if (name_.empty()) return false;
  const std::optional<engine::PrefValue> value = Prefs::Get(name_);
  const int* number = value ? std::get_if<int>(&*value) : nullptr;
  return number != nullptr && *number == 1;
}

void OneFlag::Set() const {
  if (!name_.empty()) Prefs::SetInt(name_, 1);
}

YesFlag UpgradeFlag(int carNumber, int level, UpgradeKind kind) {
  const int kindIndex = static_cast<int>(kind);
  const bool valid = carNumber >= 1 && carNumber <= kUpgradeCarCount && level >= 0 &&
                     level < kUpgradeLevelCount && kindIndex >= 0 && kindIndex < 3;
  // The text only adds a message, as a string literal is always true. Where NDEBUG removes the
  // assert, the test below still turns car 0 or level 5 into the no-key flag.
  assert(valid && "UpgradeFlag takes car 1..19 (showroom index + 1), level 0..4 and a shop");
  if (!valid) return YesFlag("");
  return YesFlag(UpgradeKeyName(carNumber, level, kind));
}

const std::vector<std::string>& AllUpgradeFlagKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> all;
    all.reserve(kUpgradeFlagCount);
    for (int car = 1; car <= kUpgradeCarCount; ++car) {
      // This nesting fixes the order: the position is (car - 1) * 15 + kind * 5 + level, so car 2,
      // Gear, level 3 stands at 15 + 5 + 3 = 23.
      for (UpgradeKind kind : {UpgradeKind::Engine, UpgradeKind::Gear, UpgradeKind::Nitro}) {
        for (int level = 0; level < kUpgradeLevelCount; ++level) {
          all.push_back(UpgradeKeyName(car, level, kind));
        }
      }
    }
    return all;
  }();
  return keys;
}

// Returns a copy of the global descriptor; it carries the same key name, so both act on one
// counter.
std::optional<IntKey> ModeUnlockCounter(::game::RaceType type) {
  switch (type) {
    case ::game::RaceType::LapKnockout:
      return LapKnockoutUnlocked;
    case ::game::RaceType::Drift:
      return DriftUnlocked;
    case ::game::RaceType::Checkpoints:
      return CheckpointsUnlocked;
    case ::game::RaceType::Elimination:
      return EliminationUnlocked;
    default:
      return std::nullopt;
  }
}

FloatKey BestTimeFloat(std::string_view sceneName) {
  return FloatKey("BestTimeFloat" + std::string(sceneName));
}

StringKey BestTime(std::string_view sceneName) {
  return StringKey("BestTime" + std::string(sceneName));
}

std::optional<float> StoredBestLapSeconds(std::string_view sceneName) {
  // Another type reads as the default 0, which is no record either.
  const float seconds = BestTimeFloat(sceneName).Get();
  // The finite test is needed besides the comparison: NaN <= 0 is false, so NaN would otherwise
  // pass as a lap time.
  if (!std::isfinite(seconds) || seconds <= 0.0f) return std::nullopt;
  return seconds;
}

OneFlag RewardUnlock(std::string_view recordText) { return OneFlag(std::string(recordText)); }

IntKey MenuUnlocked(std::string_view entryName) {
  return IntKey(std::string(entryName) + "Unlocked");
}

std::string RecordKeyName(std::string_view track, ::game::RaceType type, RecordField field) {
  static constexpr std::array<std::string_view, 4> kFields = {".BestLap", ".Place", ".Score", ".SetOn"};
  std::string name = "Record.";
  name += track;
  name += '.';
  name += RaceTypeName(type);
  // The enum's value is the index, so kFields must keep the order of RecordField: SetOn is 3 and
  // picks ".SetOn".
  name += kFields[static_cast<std::size_t>(field)];
  return name;
}

FloatKey RecordBestLap(std::string_view track, ::game::RaceType type) {
  return FloatKey(RecordKeyName(track, type, RecordField::BestLap));
}

IntKey RecordPlace(std::string_view track, ::game::RaceType type) {
  return IntKey(RecordKeyName(track, type, RecordField::Place));
}

FloatKey RecordScore(std::string_view track, ::game::RaceType type) {
  return FloatKey(RecordKeyName(track, type, RecordField::Score));
}

StringKey RecordSetOn(std::string_view track, ::game::RaceType type) {
  return StringKey(RecordKeyName(track, type, RecordField::SetOn));
}

// No read default is given, so Get returns an empty string for an action without a stored choice,
// and the caller has to supply the default.
StringKey KeyBinding(std::string_view action) { return StringKey("KeyBinding" + std::string(action)); }

StringKey PadBinding(std::string_view action) { return StringKey("PadBinding" + std::string(action)); }

}  // namespace game::stored
