// Reading track files.
#include "content/tracks/track_definition.h"

#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

namespace content {
namespace {

using Json = nlohmann::json;

// Turns the JSON text of one track into a TrackDefinition, or into a message saying what is wrong
// with it. ParseTrackDefinition walks the top-level keys and hands "look" to ReadLook; both lean
// on the small readers, which share one contract. An absent optional key returns true and leaves
// `out` alone, so the struct's default stands; a bad value returns false with `error` set, and the
// caller stops there. The readers test contains() before j[key], because a const Json must not be
// indexed with a key it lacks.
bool ReadNumber(const Json& j, const char* key, float lo, float hi, float& out,
                std::string& error) {
  if (!j.contains(key)) return true;  // keeps the default
  if (!j[key].is_number() || !std::isfinite(j[key].get<double>()) || j[key].get<float>() < lo ||
      j[key].get<float>() > hi) {
    error = std::string("\"") + key + "\" must be a number from " + std::to_string(lo) + " to " +
            std::to_string(hi);
    return false;
  }
  out = j[key].get<float>();
  return true;
}

bool ReadInt(const Json& j, const char* key, int lo, int hi, int& out, std::string& error) {
  if (!j.contains(key)) return true;
  if (!j[key].is_number_integer() || j[key].get<int>() < lo || j[key].get<int>() > hi) {
    error = std::string("\"") + key + "\" must be a whole number from " + std::to_string(lo) +
            " to " + std::to_string(hi);
    return false;
  }
  out = j[key].get<int>();
  return true;
}

// An empty text is refused even for an optional key, so a file that wants the default must leave
// the key out.
bool ReadText(const Json& j, const char* key, bool required, std::string& out,
              std::string& error) {
  if (!j.contains(key)) {
    if (required) error = std::string("\"") + key + "\" is missing";
    return !required;
  }
  if (!j[key].is_string() || j[key].get<std::string>().empty()) {
    error = std::string("\"") + key + "\" must be a text";
    return false;
  }
  out = j[key].get<std::string>();
  return true;
}

bool ReadColour(const Json& j, const char* key, engine::Color& out, std::string& error) {
  if (!j.contains(key)) return true;
  const Json& c = j[key];
  // The loop runs only while `ok` holds, so c[i] is never reached on something other than an array
  // of three.
  bool ok = c.is_array() && c.size() == 3;
  for (size_t i = 0; ok && i < 3; ++i)
    ok = c[i].is_number() && std::isfinite(c[i].get<double>()) && c[i].get<double>() >= 0 &&
         c[i].get<double>() <= 1;
  if (!ok) {
    error = std::string("look: \"") + key + "\" must be a colour [red, green, blue], each 0 to 1";
    return false;
  }
  out = engine::Color(c[0].get<float>(), c[1].get<float>(), c[2].get<float>());
  return true;
}

// N comes from the table itself, so a new choice needs only a new row. Names match exactly, case
// included: "park" is refused where "Park" is accepted. A value that isn't a string ends in the
// same error as an unknown name.
template <class Enum, size_t N>
bool ReadChoice(const Json& j, const char* key, const std::pair<const char*, Enum> (&choices)[N],
                Enum& out, std::string& error) {
  if (!j.contains(key)) return true;
  if (j[key].is_string())
    for (const auto& [name, value] : choices)
      if (j[key].get<std::string>() == name) {
        out = value;
        return true;
      }
  error = std::string("look: \"") + key + "\" must be one of";
  for (const auto& [name, value] : choices) error += std::string(" ") + name;
  return false;
}

bool ReadLook(const Json& j, TrackLook& look, std::string& error) {
  if (!j.is_object()) {
    error = "\"look\" must be an object";
    return false;
  }
  static const std::pair<const char*, SceneryTheme> themes[] = {
      {"Park", SceneryTheme::Park}, {"Town", SceneryTheme::Town}, {"Hills", SceneryTheme::Hills},
      {"Airfield", SceneryTheme::Airfield}, {"Docks", SceneryTheme::Docks}};
  static const std::pair<const char*, BarrierStyle> styles[] = {
      {"Tyres", BarrierStyle::Tyres}, {"Concrete", BarrierStyle::Concrete}, {"Armco", BarrierStyle::Armco}};
  if (!ReadChoice(j, "theme", themes, look.theme, error) ||
      !ReadChoice(j, "barriers", styles, look.barriers, error))
    return false;
  // The first entry spells out std::pair so the list's type can be deduced for the rest. Each
  // pointer leads into `look`, so colours read before a bad one have already been changed.
  for (auto [key, colour] : {std::pair{"sky", &look.sky}, {"horizon", &look.horizon}, {"grass", &look.grass},
                             {"runoff", &look.runoff}, {"road", &look.road}, {"barrier", &look.barrier},
                             {"barrierTrim", &look.barrierTrim}, {"kerb", &look.kerb},
                             {"leaves", &look.leaves}, {"walls", &look.walls}, {"roofs", &look.roofs},
                             {"accent", &look.accent}, {"hills", &look.hills}})
    if (!ReadColour(j, key, *colour, error)) return false;
  // ReadNumber also serves keys outside "look", so the prefix that ReadColour and ReadChoice write
  // themselves is added here.
  if (!ReadNumber(j, "fogStart", 0, 5000, look.fogStart, error) ||
      !ReadNumber(j, "fogEnd", 1, 5000, look.fogEnd, error)) {
    error = "look: " + error;
    return false;
  }
  // Compared after both reads because either may still be its default: a file giving only
  // "fogStart" is held against the default end. Equal distances are refused too.
  if (look.fogEnd <= look.fogStart) {
    error = "look: \"fogEnd\" must lie beyond \"fogStart\"";
    return false;
  }
  return true;
}

}  // namespace

// `error` must arrive empty, as Tracks() passes it, since some branches below fill in a general
// message only when no reader has left one. Keys not asked for here are ignored.
std::optional<TrackDefinition> ParseTrackDefinition(const std::string& text, std::string& error) {
  // The false turns exceptions off: malformed text gives a discarded value, tested next, instead
  // of a throw.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  TrackDefinition t;
  // The chain stops at the first failure, so the message names that key alone.
  if (!ReadInt(j, "order", 0, 1000, t.order, error) || !ReadText(j, "name", true, t.name, error) || !ReadText(j, "scene", true, t.scene, error) ||
      !ReadText(j, "character", false, t.character, error) ||
      !ReadNumber(j, "width", 6, 40, t.width, error) ||
      !ReadNumber(j, "barrierOffset", 0.5f, 30, t.barrierOffset, error) ||
      !ReadInt(j, "laps", 1, 20, t.laps, error) ||
      !ReadInt(j, "opponents", 0, 15, t.opponents, error) ||
      !ReadInt(j, "gridSlots", 1, 16, t.gridSlots, error))
    return std::nullopt;
  if (j.contains("surfaces")) {
    const Json& s = j["surfaces"];
    if (!s.is_object() || !ReadText(s, "road", false, t.roadSurface, error) ||
        !ReadText(s, "offroad", false, t.offroadSurface, error)) {
      // Empty here means that `s` was not an object and no reader ran.
      if (error.empty()) error = "\"surfaces\" must be an object";
      return std::nullopt;
    }
  }
  if (j.contains("look") && !ReadLook(j["look"], t.look, error)) return std::nullopt;
  if (!j.contains("controlPoints") || !j["controlPoints"].is_array() ||
      j["controlPoints"].size() < 4) {
    error = "\"controlPoints\" must list at least 4 points [x, height, z]";
    return std::nullopt;
  }
  for (const Json& p : j["controlPoints"]) {
    if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() ||
        !p[2].is_number()) {
      error = "each control point is [x, height, z] in metres";
      return std::nullopt;
    }
    t.controlPoints.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
  }
  if (j.contains("checkpoints")) {
    if (!j["checkpoints"].is_array()) {
      error = "\"checkpoints\" must be a list";
      return std::nullopt;
    }
    for (const Json& c : j["checkpoints"]) {
      TrackCheckpoint cp;
      std::string kind;
      if (!c.is_object() || !ReadText(c, "kind", true, kind, error) ||
          !ReadNumber(c, "at", 0.01f, 0.99f, cp.at, error) ||
          !ReadNumber(c, "timeToAdd", 0, 120, cp.timeToAdd, error)) {
        if (error.empty()) error = "a checkpoint is {\"kind\", \"at\", \"timeToAdd\"}";
        error = "checkpoint: " + error;
        return std::nullopt;
      }
      if (kind == "Speedtrap")
        cp.kind = TrackCheckpoint::Kind::Speedtrap;
      else if (kind == "TimeCheckpoint")
        cp.kind = TrackCheckpoint::Kind::TimeCheckpoint;
      else {
        error = "checkpoint: \"kind\" is Speedtrap or TimeCheckpoint, not \"" + kind + "\"";
        return std::nullopt;
      }
      // ReadNumber lets an absent key pass, so a required number needs its own test; without it
      // the checkpoint would silently take the default place.
      if (!c.contains("at")) {
        error = "checkpoint: \"at\" is missing";
        return std::nullopt;
      }
      // The file's order is kept, not sorted by `at`, and BuildTrack numbers the triggers in it,
      // so the file has to list them in lap order.
      t.checkpoints.push_back(cp);
    }
  }
  if (j.contains("nitroPickups")) {
    if (!j["nitroPickups"].is_array()) {
      error = "\"nitroPickups\" must be a list of lap fractions";
      return std::nullopt;
    }
    for (const Json& n : j["nitroPickups"]) {
      // Both ends are excluded, as 0 and 1 are the same spot on a closed lap. BuildTrack
      // multiplies the fraction by the lap's length: 0.25 of a 2000 m lap puts the trigger at 500
      // m.
      if (!n.is_number() || n.get<float>() <= 0 || n.get<float>() >= 1) {
        error = "\"nitroPickups\" holds lap fractions between 0 and 1";
        return std::nullopt;
      }
      t.nitroPickups.push_back(n.get<float>());
    }
  }
  return t;
}

}  // namespace content
