// Every key the game keeps in the stored preferences, with its type, the value
// read when it is absent and the form of its flag. Game code reads and writes
// stored values only through these descriptors:
//
//   stored::UserCoins.Set(stored::UserCoins.Get() + 500);
//   if (!stored::Car2Bought.IsSet()) ...
//   stored::UpgradeFlag(3, 4, stored::UpgradeKind::Gear).Set();   // "car3FifthGearPurchased"
//
// Rules of use:
// - A key read with the wrong type (an int where a string is expected, ...) reads
//   as absent: the descriptor's default. Nothing converts between types.
// - Flags come in two forms, fixed per key: YesFlag is set when the key holds the
//   string "yes" exactly ("Yes", "1" or an int 1 are not set); OneFlag is set when
//   the key holds the int 1 exactly (a string "1" or "yes" is not set).
// - Writes change the in-memory map; they reach the disk when the engine saves
//   its preferences (on scene loads and quit). No descriptor forces a save.
// - A descriptor with an empty name stands for no key at all (what the key
//   families return for inputs they refuse): it reads its default, Has and IsSet
//   are false and writes do nothing.
// - Descriptors are cheap values; the fixed ones below are globals built before
//   main, so do not read them from other globals' constructors.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/race_enums.h"

namespace game::stored {

// What every descriptor shares: the key's text, and whether anything is stored
// under it.
class StoredKey {
 public:
  // The key as stored.
  const std::string& name() const { return name_; }
  // True when the key holds a value of any type.
  bool Has() const;
  // Removes the key (it reads as absent again).
  void Delete() const;

 protected:
  explicit StoredKey(std::string name) : name_(std::move(name)) {}
  std::string name_;
};

// A stored int (IntKey) or float (FloatKey).
template <class T>
class NumberKey : public StoredKey {
 public:
  explicit NumberKey(std::string name, T readDefault = T{})
      : StoredKey(std::move(name)), readDefault_(readDefault) {}
  // What Get returns when the key is absent or holds another type.
  T readDefault() const { return readDefault_; }
  // The stored value, or readDefault().
  T Get() const { return GetOr(readDefault_); }
  // The stored value, or `fallback`.
  T GetOr(T fallback) const;
  void Set(T value) const;

 private:
  T readDefault_;
};
// Defined for these two only (stored_keys.cpp).
extern template class NumberKey<int>;
extern template class NumberKey<float>;
using IntKey = NumberKey<int>;
using FloatKey = NumberKey<float>;

// What reading an absent string key does.
enum class WhenAbsent {
  ReadDefault,   // returns the read default, stores nothing
  StoreDefault,  // stores the read default, then returns it (a read that writes)
};

// A stored string.
class StringKey : public StoredKey {
 public:
  explicit StringKey(std::string name, std::string readDefault = "",
                     WhenAbsent whenAbsent = WhenAbsent::ReadDefault);
  // What Get returns when the key is absent or holds another type.
  const std::string& readDefault() const { return readDefault_; }
  // The stored string, or readDefault() (stored first when absent and the key
  // is a StoreDefault key; a key holding another type is not absent).
  std::string Get() const;
  // The stored string, or `fallback`; never stores anything.
  std::string GetOr(std::string_view fallback) const;
  // Stores `value` (replacing a value of any type).
  void Set(std::string_view value) const;

 private:
  std::string readDefault_;
  WhenAbsent whenAbsent_;
};

// A flag stored as the string "yes" (purchases, navigation hand-overs).
class YesFlag : public StoredKey {
 public:
  explicit YesFlag(std::string name) : StoredKey(std::move(name)) {}
  // True when the key holds exactly the string "yes".
  bool IsSet() const;
  // Stores "yes".
  void Set() const;
};

// A flag stored as the int 1 (privacy acceptance, race reward unlocks).
class OneFlag : public StoredKey {
 public:
  explicit OneFlag(std::string name) : StoredKey(std::move(name)) {}
  // True when the key holds exactly the int 1.
  bool IsSet() const;
  // Stores the int 1.
  void Set() const;
};

// The text of a set YesFlag.
inline constexpr char kYes[] = "yes";

// ---- Player and settings ----------------------------------------------------

// "PrivacyAccepted": 1 once the player accepted the privacy terms.
inline const OneFlag PrivacyAccepted{"PrivacyAccepted"};
// "PlayerName": the name typed on the splash screen; empty when none.
inline const StringKey PlayerName{"PlayerName"};
// "SoundsVolume": music and sound volume 0..1; 0 when absent.
inline const FloatKey SoundsVolume{"SoundsVolume"};
// "GameControls": kGameControlsSteering or kGameControlsButtons; empty when never chosen.
inline const StringKey GameControls{"GameControls"};
inline constexpr char kGameControlsSteering[] = "Steering";
inline constexpr char kGameControlsButtons[] = "Buttons";
// "MobileControlType": kMobileControlTouch or kMobileControlTilt; reading it when
// absent stores "Touch".
inline const StringKey MobileControlType{"MobileControlType", "Touch", WhenAbsent::StoreDefault};
inline constexpr char kMobileControlTouch[] = "Touch";
inline constexpr char kMobileControlTilt[] = "Tilt";
// "AutoAcceleration": "True" makes the player's vehicle accelerate by itself
// ("False" or empty: it does not).
inline const StringKey AutoAcceleration{"AutoAcceleration"};
inline constexpr char kAutoAccelerationOn[] = "True";
// "PauseOnFocusLoss": 0 lets a race run on when the game window loses the
// focus; absent or any other value pauses it (the player resumes it).
inline const IntKey PauseOnFocusLoss{"PauseOnFocusLoss", 1};
// "NoAds": "yes" when the player turned the ads' overlays off (rewarded videos
// then pay at once); written by the settings, read when the ads start.
inline const YesFlag NoAds{"NoAds"};
inline constexpr char kAutoAccelerationOff[] = "False";
// "MasterVolume": the race launcher's own master volume setting.
inline const FloatKey MasterVolume{"MasterVolume"};
// "GraphicLevel": the race launcher's graphics quality level.
inline const IntKey GraphicLevel{"GraphicLevel"};
// "SelectedVehicle": index of the race launcher's own vehicle choice (not the showroom's).
inline const IntKey SelectedVehicle{"SelectedVehicle"};
// "distance": starting distance of the garage orbit camera; 13 when absent. Nothing writes it.
inline const FloatKey OrbitDistance{"distance", 13.0f};
// "specialpanel_CustomAds": "yes" shows the cross-promotion buttons; set only from
// outside the game.
inline const YesFlag SpecialPanelCustomAds{"specialpanel_CustomAds"};

// ---- The settings panel's own choices ---------------------------------------------
// (names of our own: none of them is read by anything the settings do not apply)

// "DisplayFullscreen": 1 desktop fullscreen, 0 a window; absent: a window (the
// command line's --fullscreen / --windowed win over it).
inline const IntKey DisplayFullscreen{"DisplayFullscreen", 0};
// "DisplayVSync": "off", "on" or "adaptive"; absent: "on" (--vsync wins).
inline const StringKey DisplayVSync{"DisplayVSync", "on"};
// "MaxFps": most frames a second a window shows, 0 for no limit; absent: the
// display's refresh rate (--max-fps wins). Values outside 0..1000 are ignored.
inline const IntKey MaxFps{"MaxFps", -1};
inline constexpr int kMaxFpsLimit = 1000;
// "PadSteerSensitivity": multiplier of the pad's steering stick, 0.5..2; absent: 1.
inline const FloatKey PadSteerSensitivity{"PadSteerSensitivity", 1.0f};
// "TouchControls": 1 plays desktop races with the on-screen controls (the mouse
// as a finger, the right button tilting); absent or any other value: keyboard
// and pad (--touch turns them on for one run).
inline const IntKey TouchControls{"TouchControls", 0};
// "PadDeadZone": stick deflection that still reads as centred, 0..0.6; absent:
// the engine's default dead zone.
inline const FloatKey PadDeadZone{"PadDeadZone", 0.19f};
// "UpgradesTuneCar": 1 lets every level bought in the upgrade shops tune the
// player's car in races; absent or 0: the upgrades change nothing in a race.
inline const IntKey UpgradesTuneCar{"UpgradesTuneCar", 0};
// "PadRumble": 1 shakes the pad on crashes and kerbs, 0 never; absent: 1.
inline const IntKey PadRumble{"PadRumble", 1};
// "InterfaceScale": size of the menus and the race HUD in percent, 80..150;
// absent: 100.
inline const IntKey InterfaceScale{"InterfaceScale", 100};
// "ColourSafeHud": 1 draws the race HUD's meaning colours in a palette safe
// for red-green colour blindness, 0 the usual one; absent: 0.
inline const IntKey ColourSafeHud{"ColourSafeHud", 0};
// "KeyBinding" + action / "PadBinding" + action (e.g. "KeyBindingNitro"): the
// key (KeyCodeName) or pad button ("JoystickButton3") of a driving action the
// player chose; absent: the action's default.
StringKey KeyBinding(std::string_view action);
StringKey PadBinding(std::string_view action);

// ---- Economy ------------------------------------------------------------------

// "UserCoins": the coin wallet shown and spent in the menus; 0 on a fresh install.
inline const IntKey UserCoins{"UserCoins"};
// "Currency": PlayerData's race-reward account; absent until the garage first
// opens (PlayerData::LoadCurrency then stores 100000). Use PlayerData, not this.
inline const IntKey Currency{"Currency"};
// "car2", "car3": showroom cars 2 and 3 (indices 1 and 2) bought with coins.
inline const YesFlag Car2Bought{"car2"};
inline const YesFlag Car3Bought{"car3"};
// "CurrentCarIndex": showroom car last shown and selected, 0..2.
inline const IntKey CurrentCarIndex{"CurrentCarIndex"};
// "CurrentCarName": resource name of the selected showroom car.
inline const StringKey CurrentCarName{"CurrentCarName"};
// "mode1unlock", "mode2unlock": the first and second locked race modes bought with coins.
inline const YesFlag Mode1Unlocked{"mode1unlock"};
inline const YesFlag Mode2Unlocked{"mode2unlock"};

// The three upgrade shops.
enum class UpgradeKind { Engine = 0, Gear = 1, Nitro = 2 };
// Upgrade flags exist for cars 1..kUpgradeCarCount and levels 0..kUpgradeLevelCount-1.
inline constexpr int kUpgradeCarCount = 19;
inline constexpr int kUpgradeLevelCount = 5;
inline constexpr int kUpgradeFlagCount = kUpgradeCarCount * kUpgradeLevelCount * 3;

// Upgrade purchase flag: "car" + car number + "First".."Fifth" + "Engine", "Gear" or
// "nitro" + "Purchased", e.g. car 19, level 1, Nitro -> "car19SecondnitroPurchased".
// `carNumber` is the showroom index plus 1 (1..19), `level` 0..4. Out-of-range input
// is a caller's mistake: asserts in debug builds, gives the no-key flag otherwise.
YesFlag UpgradeFlag(int carNumber, int level, UpgradeKind kind);
// All kUpgradeFlagCount upgrade keys, car by car, then Engine, Gear, Nitro, then
// level by level (tests and tools).
const std::vector<std::string>& AllUpgradeFlagKeys();

// ---- Progress and race hand-over -----------------------------------------------

// Unlock counters of the race modes, 0..kModeUnlockCounterMax: levels 0 to the
// counter are open; above 3 the counter also opens a locked mode. Raised by one
// per completed race or skip-level reward while at most 3.
inline const IntKey LapKnockoutUnlocked{"LapKnockoutUnlocked"};
inline const IntKey DriftUnlocked{"DriftUnlocked"};
inline const IntKey CheckpointsUnlocked{"CheckpointsUnlocked"};
inline const IntKey EliminationUnlocked{"EliminationUnlocked"};
inline constexpr int kModeUnlockCounterMax = 4;
// The unlock counter of `type`: LapKnockout, Drift, Checkpoints and Elimination
// have one; other race types give nothing.
std::optional<IntKey> ModeUnlockCounter(::game::RaceType type);

// "RaceType": name of the chosen race type (RaceTypeName); empty when never chosen.
inline const StringKey ChosenRaceType{"RaceType"};
// "SceneToLoad": name of the race scene the garage launches.
inline const StringKey SceneToLoad{"SceneToLoad"};
// "PlayerVehicle": resource name of the player's vehicle for the race; absent until
// the first race launch.
inline const StringKey PlayerVehicle{"PlayerVehicle"};
// "Laps": laps of the chosen track.
inline const IntKey Laps{"Laps"};
// "Opponents": number of AI opponents on the chosen track.
inline const IntKey Opponents{"Opponents"};
// "AiDifficulty": AiDifficultyText of the opponents' difficulty ("Easy", "Medium", "Hard").
inline const StringKey ChosenAiDifficulty{"AiDifficulty"};
// "GoToNextLevel", "GoToModeNow": the race scene hands control back to the garage's
// mode screen; the garage deletes both once it has acted on them.
inline const YesFlag GoToNextLevel{"GoToNextLevel"};
inline const YesFlag GoToModeNow{"GoToModeNow"};
// "TotalNitros": nitro pickups collected by the player, all races together.
inline const IntKey TotalNitros{"TotalNitros"};

// "BestTimeFloat" + scene name: best lap time on that scene in seconds (absent: none yet).
FloatKey BestTimeFloat(std::string_view sceneName);
// "BestTime" + scene name: the same best lap time as formatted text.
StringKey BestTime(std::string_view sceneName);
// The scene's stored best lap in seconds, or nothing when there is no usable
// record: a "BestTimeFloat" that is absent, of another type, not finite, zero or
// negative counts as no record for both keys (its text is not shown either).
std::optional<float> StoredBestLapSeconds(std::string_view sceneName);
// A race reward's unlock: the key is the reward record's vehicle or track text
// itself; an empty text (no unlock) gives the no-key flag.
OneFlag RewardUnlock(std::string_view recordText);
// Vehicle or track name + "Unlocked": the race launcher's own unlock state of its
// vehicle and track entries (0 when absent). Note that a track named after a race
// mode ("Drift") would share that mode's unlock counter.
IntKey MenuUnlocked(std::string_view entryName);

// ---- The record book -------------------------------------------------------------
// (names of our own, apart from the "BestTime" keys above: RecordBook reads and
// writes them)

// One part of the player's record on one track in one race type.
enum class RecordField {
  BestLap,  // ".BestLap": float, best timed lap in seconds
  Place,    // ".Place": int, best finishing place (1 first); in a drift event the
            // medal: 1 gold, 2 silver, 3 bronze, 4 none
  Score,    // ".Score": float, best summed speed-trap speed or drift points
  SetOn,    // ".SetOn": string, the day the record last improved ("2026-12-25")
};
// "Record." + track scene name + "." + RaceTypeName + "." + field, e.g.
// "Record.HarbourOval.TimeTrial.BestLap". Absent: nothing set yet.
std::string RecordKeyName(std::string_view track, ::game::RaceType type, RecordField field);
FloatKey RecordBestLap(std::string_view track, ::game::RaceType type);
IntKey RecordPlace(std::string_view track, ::game::RaceType type);
FloatKey RecordScore(std::string_view track, ::game::RaceType type);
StringKey RecordSetOn(std::string_view track, ::game::RaceType type);

// ---- Daily and timed rewards ------------------------------------------------------

// "day": the daily reward counter (1 on the first claim, +1 per claim).
inline const IntKey DailyRewardDay{"day"};
// "LastReward": number of the daily reward last claimed.
inline const IntKey LastReward{"LastReward"};
// "LastRewardTime": when the last daily reward was claimed (the rewards component's format).
inline const StringKey LastRewardTime{"LastRewardTime"};
// "TimedRewardsTime": the timed rewards component's clock (its own format).
inline const StringKey TimedRewardsTime{"TimedRewardsTime"};

}  // namespace game::stored
