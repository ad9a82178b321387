// The in-memory preference store and the value type names.
#include "engine/prefs/prefs_store.h"

#include <utility>

namespace engine {

// Names the type of a preference value and keeps a preference map in memory as a store. Load and
// contents hand out copies, and every store method takes the same mutex, so a test thread can look
// at the map while another thread saves.
std::string_view PrefTypeName(const PrefValue& value) {
  switch (value.index()) {
    // The cases follow the order of alternatives in PrefValue; reordering the variant would
    // mislabel values in saved files.
    case 0:
      return "int";
    case 1:
      return "float";
    default:
      return "string";
  }
}

MemoryPrefsStore::MemoryPrefsStore(PrefMap initial) : values_(std::move(initial)) {}

PrefMap MemoryPrefsStore::Load() {
  std::lock_guard lock(mutex_);
  return values_;
}

bool MemoryPrefsStore::Save(const PrefMap& values) {
  std::lock_guard lock(mutex_);
  // Refusing before the assignment keeps both the old map and the count of successful saves.
  if (failSaves_) return false;
  values_ = values;
  ++saveCount_;
  return true;
}

PrefMap MemoryPrefsStore::contents() const {
  std::lock_guard lock(mutex_);
  return values_;
}

int MemoryPrefsStore::saveCount() const {
  std::lock_guard lock(mutex_);
  return saveCount_;
}

void MemoryPrefsStore::SetFailSaves(bool fail) {
  std::lock_guard lock(mutex_);
  failSaves_ = fail;
}

}  // namespace engine
