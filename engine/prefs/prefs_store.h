// The stored-preference value and map types, the interface of a store that keeps
// the map between runs, and the in-memory store tests use.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// One stored value. The alternative held is the value's type: an int 1, a float 1
// and a string "1" are three different values.
using PrefValue = std::variant<int, float, std::string>;

// Every stored key with its value, sorted by key so that saved files are stable.
// Looks keys up by std::string_view without copying them.
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

// "int", "float" or "string": the type tag of a value, as files and logs write it.
std::string_view PrefTypeName(const PrefValue& value);

// Where the map lives between runs. Prefs owns its store and calls it one call at
// a time; a store is not used by anything else while Prefs holds it.
class PrefsStore {
 public:
  virtual ~PrefsStore() = default;

  // Reads the stored map. Never fails: missing data reads as an empty map, and a
  // store that finds damaged data recovers what it can and logs what it did.
  virtual PrefMap Load() = 0;

  // Replaces the stored map with `values`. Returns false when it could not be
  // written; the previously stored map is then still what Load returns.
  virtual bool Save(const PrefMap& values) = 0;
};

// A store that keeps the map in memory: the default store before any file is
// chosen, and the store of tests. Pre-fill it through the constructor; read what
// was saved with contents(). Safe to inspect from the test's thread while Prefs
// holds it (tests keep a raw pointer, valid until the next Prefs::Use).
class MemoryPrefsStore final : public PrefsStore {
 public:
  explicit MemoryPrefsStore(PrefMap initial = {});

  // The map as last saved (or as pre-filled when never saved).
  PrefMap Load() override;
  // Keeps a copy of `values`; fails (keeping the old copy) while SetFailSaves(true).
  bool Save(const PrefMap& values) override;

  // The map as last saved, or as pre-filled.
  PrefMap contents() const;
  // Number of successful Save calls so far.
  int saveCount() const;
  // While `fail` is true every Save returns false and changes nothing (tests of
  // retry paths: a full disk, a read-only directory).
  void SetFailSaves(bool fail);

 private:
  mutable std::mutex mutex_;
  PrefMap values_;
  int saveCount_ = 0;
  bool failSaves_ = false;
};

}  // namespace engine
