// Writing and reading the JSON layout of the preferences file.
#include "engine/prefs/prefs_file_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

namespace engine {
namespace {

using Json = nlohmann::json;

// Turns a preference map into JSON text and back. On writing, EncodePrefsFile builds the text by
// hand in map order, wrapping each value in an object whose single member is its type tag. On
// reading, DecodePrefsFile checks the format name, then the version, then hands each entry to
// DecodeValue, which accepts one tagged value or none. The first mismatch ends the read with a
// reason and no map, so a caller gets the whole map or nothing.
constexpr std::string_view kFormatName = "gridrush-prefs";
constexpr int kFormatVersion = 1;

// A JSON string literal for `text`, UTF-8 kept as is, invalid bytes replaced.
std::string Quote(std::string_view text) {
  // The replace handler matters: the default one throws on invalid UTF-8, so a single stray byte
  // in a key or string would abort the whole save.
  return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Shortest text that reads back as exactly `value`.
std::string FloatText(float value) {
  if (std::isnan(value)) return "nan";  // one spelling for every NaN ("-nan" included)
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero, so the length comes from result.ptr. The shortest form of
  // a float needs far fewer than 32 characters.
  return std::string(buffer, result.ptr);
}

// Accepts the text only when from_chars consumes all of it, so "0.5x", " 0.5" and an empty string
// give nullopt, as does a number outside the float range. "inf", "-inf" and "nan" are parsed too,
// which lets the output of FloatText come back.
std::optional<float> ParseFloatText(std::string_view text) {
  float value = 0.0f;
  const char* end = text.data() + text.size();
  auto result = std::from_chars(text.data(), end, value);
  if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

std::string ValueText(const PrefValue& value) {
  if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
  // Floats go out as quoted text because JSON numbers cannot express infinities or NaN.
  if (const float* f = std::get_if<float>(&value)) return Quote(FloatText(*f));
  return Quote(std::get<std::string>(value));
}

// Reads one tagged value; nullopt when the entry has the wrong shape.
std::optional<PrefValue> DecodeValue(const Json& entry) {
  // Exactly one member is required, since with two tags the type would be ambiguous; this also
  // guarantees that begin() below points at a member.
  if (!entry.is_object() || entry.size() != 1) return std::nullopt;
  const auto member = entry.begin();
  const std::string& tag = member.key();
  const Json& raw = member.value();
  if (tag == "int") {
    // The parser stores non-negative integers as unsigned, so they are tested first and compared
    // at 64 bits. 2147483647 passes, while 2147483648 is refused instead of wrapping to a negative
    // int.
    if (raw.is_number_unsigned()) {
      const auto v = raw.get<std::uint64_t>();
      if (v > std::uint64_t(std::numeric_limits<int>::max())) return std::nullopt;
      return PrefValue(int(v));
    }
    if (raw.is_number_integer()) {
      const auto v = raw.get<std::int64_t>();
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        return std::nullopt;
      }
      return PrefValue(int(v));
    }
    return std::nullopt;
  }
  if (tag == "float") {
    if (raw.is_string()) {
      if (auto f = ParseFloatText(raw.get_ref<const std::string&>())) return PrefValue(*f);
      return std::nullopt;
    }
    if (raw.is_number()) {
      const double d = raw.get<double>();
      // The range check comes before the cast because converting a double beyond the float range
      // is undefined; 1e39 is refused here.
      if (std::fabs(d) > double(std::numeric_limits<float>::max())) return std::nullopt;
      return PrefValue(float(d));
    }
    return std::nullopt;
  }
  if (tag == "string" && raw.is_string()) return PrefValue(raw.get<std::string>());
  return std::nullopt;
}

PrefsFileContents Problem(std::string problem) { return {std::nullopt, std::move(problem)}; }

}  // namespace

std::string EncodePrefsFile(const PrefMap& values) {
  std::string out = "{\n  \"format\": " + Quote(kFormatName) +
                    ",\n  \"version\": " + std::to_string(kFormatVersion) + ",\n  \"values\": {";
  bool first = true;
  for (const auto& [key, value] : values) {
    out += first ? "\n    " : ",\n    ";
    first = false;
    out += Quote(key);
    out += ": {\"";
    out += PrefTypeName(value);
    out += "\": ";
    out += ValueText(value);
    out += '}';
  }
  // An empty map closes the brace on the same line as it was opened, giving "values": {}.
  out += values.empty() ? "}\n}\n" : "\n  }\n}\n";
  return out;
}

PrefsFileContents DecodePrefsFile(std::string_view text) {
  // Blank text is caught before parsing only to give the log a more exact reason than invalid
  // JSON.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    return Problem("the file is empty");
  }
  // With exceptions off, a syntax error yields a discarded value, which the next line tests.
  const Json doc = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return Problem("not valid JSON, probably cut short");
  if (!doc.is_object()) return Problem("not a saved-data file");
  const auto format = doc.find("format");
  if (format == doc.end() || !format->is_string() || *format != kFormatName) {
    return Problem("not a saved-data file");
  }
  const auto version = doc.find("version");
  // The version must be written as an integer: 1.0 parses as a floating-point number and is
  // refused.
  if (version == doc.end() || !version->is_number_integer() || *version != kFormatVersion) {
    return Problem("unknown file version");
  }
  const auto entries = doc.find("values");
  if (entries == doc.end() || !entries->is_object()) return Problem("no values in the file");

  PrefMap values;
  for (const auto& [key, entry] : entries->items()) {
    std::optional<PrefValue> value = DecodeValue(entry);
    if (!value) return Problem("unreadable value for key " + Quote(key));
    values.emplace(key, std::move(*value));
  }
  return {std::move(values), {}};
}

}  // namespace engine
