// The text layout of the preferences file: turning a map into its JSON text and
// reading it back, with the reason when a text is not a valid preferences file.
//
// Layout (UTF-8 JSON, one key per line, keys sorted):
//
//   {
//     "format": "gridrush-prefs",
//     "version": 1,
//     "values": {
//       "PlayerName": {"string": "Ann \"the Fast\""},
//       "SoundsVolume": {"float": "0.5"},
//       "UserCoins": {"int": 2500}
//     }
//   }
//
// Rules:
// - Every value is an object with exactly one member whose name is its type tag:
//   "int", "float" or "string". An int 1, a float 1 and a string "1" therefore
//   stay three different values.
// - "int" holds a JSON integer in the 32-bit range.
// - "float" holds the shortest decimal text that reads back as the same float
//   ("0.1", "13", "1e-45"), or "inf", "-inf", "nan", so every float, non-finite
//   ones included, survives a save exactly (NaN payloads are not kept). A plain
//   JSON number is accepted on reading, for hand-edited files.
// - "string" holds any JSON string. Strings and keys are written as UTF-8 without
//   escaping non-ASCII text; bytes that are not valid UTF-8 are written as U+FFFD.
// - "format" must be "gridrush-prefs" and "version" 1. Anything else (not JSON,
//   cut short, another layout, a value of the wrong shape) makes the whole text
//   invalid: a damaged file is never half-read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/prefs_store.h"

namespace engine {

// The file text for `values`, in the layout above, ending with a line break.
std::string EncodePrefsFile(const PrefMap& values);

// What reading a file text gave: the map, or nothing and the problem in a few
// words ("the file is empty", "not valid JSON", ...) for the log.
struct PrefsFileContents {
  std::optional<PrefMap> values;
  std::string problem;
};

// Reads a text in the layout above. Never throws.
PrefsFileContents DecodePrefsFile(std::string_view text);

}  // namespace engine
