// The race-reward account and its reset.
#include "src/menus/player_data.h"

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "src/menus/stored_keys.h"

namespace game {
namespace {

// Adds without overflowing: the account saturates at the ends of the int range.
int SaturatingAdd(int a, std::int64_t b) {
  const std::int64_t sum = std::int64_t(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return int(sum);
}

}  // namespace

int PlayerData::currency = PlayerData::startingCurrency;

void PlayerData::SaveCurrency() { stored::Currency.Set(currency); }

void PlayerData::AddCurrency(int amount) {
  currency = stored::Currency.GetOr(currency);
  currency = SaturatingAdd(currency, amount);
  SaveCurrency();
}

void PlayerData::DeductCurrency(int amount) {
  if (currency > 0) currency = SaturatingAdd(currency, -std::int64_t(amount));
  SaveCurrency();
}

void PlayerData::LoadCurrency() {
  if (!stored::Currency.Has()) {
    ClearData();
  } else {
    currency = stored::Currency.Get();
  }
}

void PlayerData::Unlock(std::string_view name) { stored::RewardUnlock(name).Set(); }

void PlayerData::ClearData() {
  // The four values are written back as they read (absent ones as their
  // defaults); the flags go through Prefs so their raw text is kept, whatever it is.
  const std::string playerName = stored::PlayerName.Get();
  const float soundsVolume = stored::SoundsVolume.Get();
  const std::string car2 = engine::Prefs::GetString(stored::Car2Bought.name());
  const std::string car3 = engine::Prefs::GetString(stored::Car3Bought.name());

  stored::PlayerName.Set(playerName);
  stored::SoundsVolume.Set(soundsVolume);
  engine::Prefs::SetString(stored::Car2Bought.name(), car2);
  engine::Prefs::SetString(stored::Car3Bought.name(), car3);

  stored::PrivacyAccepted.Set();
  currency = startingCurrency;
  SaveCurrency();
  engine::Log::Info("Player data has been reset.");
}

void PlayerData::ResetForTests() { currency = startingCurrency; }

}  // namespace game
