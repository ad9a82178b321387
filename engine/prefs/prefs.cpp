// The shared preference map behind the Prefs facade.
#include "engine/prefs/prefs.h"

#include <bit>
#include <cassert>
#include <cstdint>
#include <mutex>
#include <utility>

namespace engine {
namespace {

struct PrefsState {
  // Serialises Save and Use, and is held across the store's I/O so that saves
  // reach the store in order. Taken before `mutex`, never after it.
  std::mutex storeMutex;
  std::unique_ptr<PrefsStore> store = std::make_unique<MemoryPrefsStore>();

  // Guards the fields below; held only briefly, never across I/O.
  std::mutex mutex;
  PrefMap values;
  bool dirty = false;
  // Counts changes, so that a save of an older copy does not clear a newer change.
  std::uint64_t changes = 0;
};

PrefsState& State() {
  static PrefsState* state = new PrefsState();  // never destroyed: saving works during exit
  return *state;
}

// Same type and same value; floats compare by their bits, so -0 replaces 0 and
// setting a NaN again is not a change.
bool SameValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a)) {
    return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

template <typename T>
T Read(std::string_view key, T defaultValue) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  const auto it = s.values.find(key);
  if (it == s.values.end()) return defaultValue;
  if (const T* value = std::get_if<T>(&it->second)) return *value;
  return defaultValue;
}

void Write(std::string_view key, PrefValue value) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  const auto it = s.values.find(key);
  if (it == s.values.end()) {
    s.values.emplace(std::string(key), std::move(value));
  } else if (SameValue(it->second, value)) {
    return;  // same type and value: nothing to save
  } else {
    it->second = std::move(value);
  }
  s.dirty = true;
  ++s.changes;
}

}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) { return Read<int>(key, defaultValue); }

float Prefs::GetFloat(std::string_view key, float defaultValue) {
  return Read<float>(key, defaultValue);
}

std::string Prefs::GetString(std::string_view key, std::string defaultValue) {
  return Read<std::string>(key, std::move(defaultValue));
}

void Prefs::SetInt(std::string_view key, int value) { Write(key, value); }

void Prefs::SetFloat(std::string_view key, float value) { Write(key, value); }

void Prefs::SetString(std::string_view key, std::string_view value) {
  Write(key, std::string(value));
}

bool Prefs::HasKey(std::string_view key) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  return s.values.find(key) != s.values.end();
}

void Prefs::DeleteKey(std::string_view key) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  const auto it = s.values.find(key);
  if (it == s.values.end()) return;
  s.values.erase(it);
  s.dirty = true;
  ++s.changes;
}

void Prefs::DeleteAll() {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.values.empty()) return;
  s.values.clear();
  s.dirty = true;
  ++s.changes;
}

std::optional<PrefValue> Prefs::Get(std::string_view key) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  const auto it = s.values.find(key);
  if (it == s.values.end()) return std::nullopt;
  return it->second;
}

PrefMap Prefs::Entries() {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  return s.values;
}

bool Prefs::Save() {
  PrefsState& s = State();
  std::lock_guard storeLock(s.storeMutex);
  PrefMap snapshot;
  std::uint64_t changesSaved = 0;
  {
    std::lock_guard lock(s.mutex);
    if (!s.dirty) return true;
    snapshot = s.values;
    changesSaved = s.changes;
  }
  const bool saved = s.store->Save(snapshot);
  std::lock_guard lock(s.mutex);
  if (saved && s.changes == changesSaved) s.dirty = false;
  return saved;
}

bool Prefs::IsDirty() {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  return s.dirty;
}

void Prefs::Use(std::unique_ptr<PrefsStore> store) {
  assert(store && "Prefs::Use needs a store; use a MemoryPrefsStore for no file");
  if (!store) store = std::make_unique<MemoryPrefsStore>();
  PrefsState& s = State();
  std::lock_guard storeLock(s.storeMutex);
  PrefMap loaded = store->Load();
  s.store = std::move(store);
  std::lock_guard lock(s.mutex);
  s.values = std::move(loaded);
  s.dirty = false;
  ++s.changes;
}

}  // namespace engine
