// The standard scenario steps: input, stored keys, scenes, time scale, quit,
// and the probes of stored keys, the scene, the time scale and the log.
#include <cmath>

#include "app/scenario.h"
#include "engine/core/log.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/game_pad.h"
#include "engine/input/input.h"
#include "engine/input/key_code.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/platform/text_input.h"
#include "engine/prefs/prefs.h"
#include "engine/render/screen_capture.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_probe.h"

namespace app {
namespace {

using Json = Scenario::Json;

// Returns the error text that makes Load refuse the script, or an empty string when the field
// holds a non-empty text. The order of the tests matters: a const Json may not be indexed with a
// key it lacks, so contains() has to come first.
std::string NeedText(const Json& step, const char* field) {
  if (!step.contains(field) || !step[field].is_string() || step[field].get<std::string>().empty())
    return std::string("needs \"") + field + "\" (a text)";
  return {};
}

// Accepts whole numbers and fractions alike. Load has already run CheckNumbers over the step, so a
// value that passes here also fits a float when the action reads it.
std::string NeedNumber(const Json& step, const char* field) {
  if (!step.contains(field) || !step[field].is_number())
    return std::string("needs \"") + field + "\" (a number)";
  return {};
}

// An optional whole number from `low` to `high`.
std::string OptionalWholeNumber(const Json& step, const char* field, int low, int high) {
  // A missing field is fine, so whoever reads it later must supply the default itself, as "touch"
  // and "quit" do with j.value(field, 0).
  if (!step.contains(field)) return {};
  const Json& v = step[field];
  // Both ends are allowed. A number written with a fraction is refused even when it is whole: for
  // "finger", 1 passes but 1.0 does not, because the parser stores 1.0 as a float.
  if (!v.is_number_integer() || v.get<long long>() < low || v.get<long long>() > high)
    return std::string("\"") + field + "\" must be a whole number from " + std::to_string(low) +
           " to " + std::to_string(high);
  return {};
}

// Fingers a script may put on the screen, numbered from 0.
constexpr int kMaxFinger = 9;
// The game runs at time scales from 0 (paused) to a few; far above that one
// frame would take many seconds of physics steps.
constexpr double kMaxTimeScale = 100.0;
// Exit statuses a process can report.
constexpr int kMaxExitCode = 255;

// Returns null, after logging an error, when no scripted backend is in use. Callers must test the
// result; they then do nothing, and the step still counts as run because BeginFrame marks it done
// beforehand.
engine::ScriptedInputBackend* Backend() {
  engine::ScriptedInputBackend* b = engine::Input::scriptedBackend();
  if (!b) engine::Log::Error("The scenario can't drive input: the scripted input backend is not in use");
  return b;
}

// "key": a key name ("W", "LeftShift"); or "button": a pad button name ("A")
// or number (0..19).
std::string CheckKeyOrButton(const Json& step) {
  // When a step has both fields, "key" wins and "button" is not looked at. PressOrRelease tests
  // them in the same order, so the field it uses is the one that was checked here.
  if (step.contains("key")) {
    if (!step["key"].is_string() || !engine::ParseKeyCode(step["key"].get<std::string>()))
      return "unknown key " + step["key"].dump();
    return {};
  }
  if (step.contains("button")) {
    const Json& b = step["button"];
    // The range test belongs here because PadButtonNumber passes a number on as it is. Reading it
    // as an int loses nothing, since Load has already refused whole numbers outside 32 bits.
    if (b.is_number_integer() && b.get<int>() >= 0 && b.get<int>() < engine::kPadButtonCount)
      return {};
    if (b.is_string() && engine::ParsePadButton(b.get<std::string>())) return {};
    return "unknown game-pad button " + b.dump();
  }
  return "needs \"key\" or \"button\"";
}

// Expects a value that CheckKeyOrButton has accepted: a name is parsed again and the result
// dereferenced without a test, so an unknown name must not get this far.
int PadButtonNumber(const Json& b) {
  if (b.is_number_integer()) return b.get<int>();
  return int(*engine::ParsePadButton(b.get<std::string>()));
}

// Shared by "press" and "release", which differ only in `press`. The step must have passed
// CheckKeyOrButton, because the key name is parsed again and dereferenced untested.
void PressOrRelease(const Json& step, bool press) {
  auto* input = Backend();
  if (!input) return;
  if (step.contains("key")) {
    engine::KeyCode key = *engine::ParseKeyCode(step["key"].get<std::string>());
    press ? input->PressKey(key) : input->ReleaseKey(key);
  } else {
    input->SetPadButton(PadButtonNumber(step["button"]), press);
  }
}

// Gives an object that has both "type" and "value" in every case. A key that is not stored shows
// null for both, which sets it apart from a stored 0 or a stored empty text.
Json PrefValueJson(const std::optional<engine::PrefValue>& value) {
  Json out = Json::object();
  if (!value) {
    out["type"] = nullptr;
    out["value"] = nullptr;
  } else if (auto* i = std::get_if<int>(&*value)) {
    out["type"] = "int";
    out["value"] = *i;
  } else if (auto* f = std::get_if<float>(&*value)) {
    out["type"] = "float";
    // JSON has no notation for infinity or NaN, and the library would print them as null, which
    // would look like a missing value. They go out as the texts "nan", "inf" and "-inf", while
    // "type" stays "float". Finite floats are widened to double, so a stored 0.1 prints as
    // 0.10000000149011612, and a script's reader should compare with a tolerance.
    if (std::isfinite(*f))
      out["value"] = *f;
    else
      out["value"] = std::isnan(*f) ? "nan" : (*f > 0 ? "inf" : "-inf");
  } else {
    // Reached only when the value is neither int nor float. A further kind of PrefValue would need
    // its own branch above, as std::get throws when the value holds something else.
    out["type"] = "string";
    out["value"] = std::get<std::string>(*value);
  }
  return out;
}

}  // namespace

// Must run before Load, which looks up each step's name among the registered ones and refuses the
// script if it is unknown. In each pair the first function checks the step while loading and the
// second runs it from BeginFrame, so the second can rely on what the first accepted. A probe's
// fields are merged after "t", "frame" and "probe", so a field with one of those names would
// replace the standard one.
void RegisterStandardSteps(Scenario& s) {
  // --- input ---
  s.RegisterAction("press", {CheckKeyOrButton, [](const Json& j) { PressOrRelease(j, true); }});
  s.RegisterAction("release", {CheckKeyOrButton, [](const Json& j) { PressOrRelease(j, false); }});
  // Text as the window's text events bring it (the keyboard layout applied),
  // for the text field being edited; key presses alone type nothing.
  s.RegisterAction("type", {[](const Json& j) { return NeedText(j, "text"); },
                            [](const Json& j) { engine::TextInput::Type(j["text"].get<std::string>()); }});
  s.RegisterAction("axis", {[](const Json& j) -> std::string {
                              if (auto e = NeedText(j, "name"); !e.empty()) return e;
                              // The field has to be present even to let go: {"name": "X", "value":
                              // null} passes, while leaving "value" out is an error, so a
                              // forgotten value is not taken for a release.
                              if (!j.contains("value") || !(j["value"].is_number() || j["value"].is_null()))
                                return "needs \"value\" (a number, or null to let go)";
                              return {};
                            },
                            [](const Json& j) {
                              auto* input = Backend();
                              if (!input) return;
                              const std::string name = j["name"].get<std::string>();
                              // Null and 0 are different requests: null removes the override,
                              // while 0 sets one whose value is 0.
                              if (j["value"].is_null())
                                input->ClearAxisOverride(name);
                              else
                                input->SetAxisOverride(name, j["value"].get<float>());
                            }});
  s.RegisterAction("pad_axis",
                   {[](const Json& j) -> std::string {
                      // The tests run from left to right and stop at the first failure, so the
                      // name is read only once it is known to be a text.
                      if (!j.contains("axis") || !j["axis"].is_string() ||
                          !engine::ParsePadAxis(j["axis"].get<std::string>()))
                        return "needs \"axis\": LeftX, LeftY, RightX, RightY, TriggerLeft or TriggerRight";
                      return NeedNumber(j, "value");
                    },
                    [](const Json& j) {
                      if (auto* input = Backend())
                        input->SetPadAxis(*engine::ParsePadAxis(j["axis"].get<std::string>()),
                                          j["value"].get<float>());
                    }});
  s.RegisterAction("touch",
                   {[](const Json& j) -> std::string {
                      if (!j.contains("phase") || !j["phase"].is_string()) return "needs \"phase\"";
                      const std::string p = j["phase"].get<std::string>();
                      if (p != "begin" && p != "move" && p != "end")
                        return "\"phase\" is begin, move or end";
                      // Every phase needs a position, "end" included, because the backend is given
                      // the point for all three.
                      if (auto e = NeedNumber(j, "x"); !e.empty()) return e;
                      if (auto e = NeedNumber(j, "y"); !e.empty()) return e;
                      return OptionalWholeNumber(j, "finger", 0, kMaxFinger);
                    },
                    [](const Json& j) {
                      auto* input = Backend();
                      if (!input) return;
                      // A script with a single touch can leave "finger" out; its begin, move and
                      // end steps then all use finger 0.
                      const int finger = j.value("finger", 0);
                      const engine::Vector2 at(j["x"].get<float>(), j["y"].get<float>());
                      const std::string p = j["phase"].get<std::string>();
                      // The check let through only these three phases, so exactly one of the calls
                      // is made.
                      if (p == "begin") input->BeginTouch(finger, at);
                      if (p == "move") input->MoveTouch(finger, at);
                      if (p == "end") input->EndTouch(finger, at);
                    }});
  s.RegisterAction("tilt",
                   {[](const Json& j) -> std::string {
                      // The fields are tested in this order and the first bad one is reported, so
                      // a step lacking both "y" and "z" complains about "y".
                      for (const char* f : {"x", "y", "z"})
                        if (auto e = NeedNumber(j, f); !e.empty()) return e;
                      return {};
                    },
                    [](const Json& j) {
                      if (auto* input = Backend())
                        input->SetAcceleration(
                            {j["x"].get<float>(), j["y"].get<float>(), j["z"].get<float>()});
                    }});

  // --- stored keys ---
  s.RegisterAction("set",
                   {[](const Json& j) -> std::string {
                      if (auto e = NeedText(j, "key"); !e.empty()) return e;
                      // Counts the value fields present, since the field's name decides the stored
                      // type. With "int" and "float" both given the count is 2, with none it is 0,
                      // and both are refused.
                      int kinds = 0;
                      if (j.contains("int")) {
                        if (!j["int"].is_number_integer()) return "\"int\" must be a whole number";
                        ++kinds;
                      }
                      if (j.contains("float")) {
                        // A whole number will do here: "float": 3 is stored as the float 3,
                        // whereas "int": 3.0 is refused above.
                        if (!j["float"].is_number()) return "\"float\" must be a number";
                        ++kinds;
                      }
                      if (j.contains("string")) {
                        // Unlike NeedText, this lets an empty text through, so a script can store
                        // one.
                        if (!j["string"].is_string()) return "\"string\" must be a text";
                        ++kinds;
                      }
                      if (kinds != 1) return "needs exactly one of \"int\", \"float\", \"string\"";
                      return {};
                    },
                    [](const Json& j) {
                      const std::string key = j["key"].get<std::string>();
                      // Exactly one of these three fields is present after the check, so a step
                      // writes a single value.
                      if (j.contains("int")) engine::Prefs::SetInt(key, j["int"].get<int>());
                      if (j.contains("float")) engine::Prefs::SetFloat(key, j["float"].get<float>());
                      if (j.contains("string"))
                        engine::Prefs::SetString(key, j["string"].get<std::string>());
                    }});
  s.RegisterAction("delete", {[](const Json& j) { return NeedText(j, "key"); },
                              [](const Json& j) {
                                engine::Prefs::DeleteKey(j["key"].get<std::string>());
                              }});
  // An empty check function means there is nothing to check; Load tests for that before calling
  // it.
  s.RegisterAction("save", {nullptr, [](const Json&) { engine::Prefs::Save(); }});

  // --- scenes, clock, quitting ---
  s.RegisterAction("load", {[](const Json& j) -> std::string {
                              if (auto e = NeedText(j, "scene"); !e.empty()) return e;
                              // Looked up while the script loads, so scenes have to be registered
                              // before then, or the whole script is refused.
                              if (!engine::SceneManager::IsRegistered(j["scene"].get<std::string>()))
                                return "no scene is named " + j["scene"].dump();
                              return {};
                            },
                            [](const Json& j) {
                              engine::SceneManager::LoadScene(j["scene"].get<std::string>());
                            }});
  s.RegisterAction("time_scale", {[](const Json& j) -> std::string {
                                    // Comes first so that a missing or non-numeric value gets this
                                    // plain message before the number is read below.
                                    if (auto e = NeedNumber(j, "value"); !e.empty()) return e;
                                    const double v = j["value"].get<double>();
                                    if (v < 0 || v > kMaxTimeScale)
                                      return "the time scale runs from 0 to " +
                                             std::to_string(int(kMaxTimeScale));
                                    return {};
                                  },
                                  [](const Json& j) {
                                    // BeginFrame times steps by unscaled seconds, so a script that
                                    // sets the scale to 0 still reaches its later steps and can
                                    // set it back.
                                    engine::Time::SetTimeScale(j["value"].get<float>());
                                  }});
  s.RegisterAction("quit", {[](const Json& j) -> std::string {
                              return OptionalWholeNumber(j, "code", 0, kMaxExitCode);
                            },
                            [](const Json& j) { engine::Application::Quit(j.value("code", 0)); }});

  // Saves this frame as a PNG once it is drawn (windowed runs; headless ones
  // draw nothing, so nothing is saved).
  s.RegisterAction("screenshot", {[](const Json& j) { return NeedText(j, "file"); },
                                  [](const Json& j) {
                                    engine::ScreenCapture::CaptureScreenshot(j["file"].get<std::string>());
                                  }});

  // --- probes ---
  s.RegisterProbe("pref", {[](const Json& j) { return NeedText(j, "key"); },
                           [](const Json& j) {
                             const std::string key = j["key"].get<std::string>();
                             Json out = PrefValueJson(engine::Prefs::Get(key));
                             // Added so that each printed line tells which key it describes, even
                             // when the value is null.
                             out["key"] = key;
                             return out;
                           }});
  s.RegisterProbe("scene", {nullptr, [](const Json&) {
                              engine::Scene* scene = engine::SceneManager::GetActiveScene();
                              // With no active scene the probe still prints both fields, as an
                              // empty name and a build index of -1.
                              return Json{{"scene", scene ? scene->name() : ""},
                                          {"buildIndex", scene ? scene->buildIndex() : -1}};
                            }});
  s.RegisterProbe("active", {[](const Json& j) { return NeedText(j, "object"); },
                            [](const Json& j) {
                              // Found among active and inactive objects alike.
                              const std::string name = j["object"].get<std::string>();
                              if (engine::GameObject* o = engine::GameObject::Find(name, true))
                                return Json{{"object", name}, {"found", true},
                                            {"activeSelf", o->activeSelf()},
                                            {"activeInHierarchy", o->activeInHierarchy()}};
                              // The two active fields are left out when nothing was found, so a
                              // reader has to look at "found" first.
                              return Json{{"object", name}, {"found", false}};
                            }});
  // --- the interface ---
  // A click in the middle of the named interface object, as real input.
  s.RegisterAction("click", {[](const Json& j) { return NeedText(j, "object"); },
                             [](const Json& j) {
                               const std::string name = j["object"].get<std::string>();
                               std::string error;
                               // Whether the object can be clicked is known only when the step
                               // runs, so a failure is logged and the script goes on. A later
                               // "log" probe can pick that line up.
                               if (!engine::UiProbe::Click(name, error))
                                 engine::Log::Error("The scenario can't click '" + name + "': " + error);
                             }});
  // The text the named object shows (its text, text field, or first text below it).
  s.RegisterProbe("text", {[](const Json& j) { return NeedText(j, "object"); },
                           [](const Json& j) {
                             const std::string name = j["object"].get<std::string>();
                             const auto text = engine::UiProbe::TextOf(name);
                             // An object that shows an empty text gives "found" true and "text"
                             // "", while no text at all gives false and null.
                             Json out{{"object", name}, {"found", text.has_value()}};
                             out["text"] = text ? Json(*text) : Json(nullptr);
                             return out;
                           }});
  // The widget the keys and the pad act on now (empty when none has the focus).
  s.RegisterProbe("focus", {nullptr, [](const Json&) {
                              engine::GameObject* o = engine::EventSystem::currentSelectedGameObject();
                              return Json{{"object", o ? o->name : ""}};
                            }});
  s.RegisterProbe("time_scale", {nullptr, [](const Json&) {
                                   return Json{{"value", engine::Time::timeScale()}};
                                 }});
  s.RegisterProbe("log", {nullptr, [&s](const Json&) {
                            // Taking the lines empties the buffer, so each probe reports only what
                            // was logged since the one before. Two "log" probes in a row print the
                            // lines once and then an empty array, unless something was logged in
                            // between.
                            Json lines = Json::array();
                            for (auto& [level, text] : s.TakeLogLines())
                              lines.push_back(Json{{"level", level}, {"text", text}});
                            return Json{{"lines", lines}};
                          }});
}

}  // namespace app
