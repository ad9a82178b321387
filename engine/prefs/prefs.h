// Prefs: the stored key-value preferences every part of the game reads and writes,
// one flat map of string keys to int, float or string values kept between runs.
//
// Rules of use:
// - A key holds one value of one type. Setting a key with another type replaces
//   the old value; reading a key with a getter of another type returns that
//   getter's default (no conversion: a float key read with GetInt gives the
//   default, and so does an absent key).
// - Changes live in memory until Save writes them to the store. The game saves
//   when a scene loads, on quit and when asked; a failed save keeps the changes
//   pending so that the next Save tries again.
// - Before any Use the store is in memory only (nothing reaches the disk). The
//   application calls Use(std::make_unique<FilePrefsStore>(DefaultPrefsDirectory()))
//   at start-up; tests use a MemoryPrefsStore or a temporary directory.
// - Every member may be called from any thread (ad network callbacks are handed
//   to the main loop, but a stray one must not break the map).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/prefs_store.h"

namespace engine {

class Prefs {
 public:
  // The int stored under `key`, or `defaultValue` when absent or not an int.
  static int GetInt(std::string_view key, int defaultValue = 0);
  // The float stored under `key`, or `defaultValue` when absent or not a float.
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  // The string stored under `key`, or `defaultValue` when absent or not a string.
  static std::string GetString(std::string_view key, std::string defaultValue = "");

  // Stores the int `value` under `key`, replacing any value of any type.
  static void SetInt(std::string_view key, int value);
  // Stores the float `value` under `key`, replacing any value of any type.
  static void SetFloat(std::string_view key, float value);
  // Stores the string `value` under `key`, replacing any value of any type.
  static void SetString(std::string_view key, std::string_view value);

  // True when `key` holds a value of any type.
  static bool HasKey(std::string_view key);
  // Removes `key` (nothing when absent).
  static void DeleteKey(std::string_view key);
  // Removes every key.
  static void DeleteAll();

  // The value under `key` with its type, or nothing when absent (tests, the
  // scenario runner and tools that must tell an int 1 from a string "1").
  static std::optional<PrefValue> Get(std::string_view key);
  // A copy of every key and value (tools and debugging dumps).
  static PrefMap Entries();

  // Writes the map to the store when anything changed since the last successful
  // save. Returns true when the store now holds the map (also when there was
  // nothing to write); false when the store failed (it logs why), in which case
  // the changes stay pending.
  static bool Save();
  // True when changes are waiting for Save.
  static bool IsDirty();

  // Replaces the backing store with `store` and loads its map; changes not yet
  // saved to the previous store are dropped (call Save first to keep them).
  // Takes ownership; a null store is a mistake (asserts, then uses an empty
  // in-memory store).
  static void Use(std::unique_ptr<PrefsStore> store);
};

}  // namespace engine
