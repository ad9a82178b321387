// A fresh in-memory preference store and reward account for each menus test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "engine/prefs/prefs.h"
#include "src/menus/player_data.h"

namespace game {

class StoredStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Fresh();
    PlayerData::ResetForTests();
  }
  void TearDown() override { engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>()); }

  // Starts over with an empty store (a fresh install); returns it for inspection.
  engine::MemoryPrefsStore* Fresh(engine::PrefMap initial = {}) {
    auto owned = std::make_unique<engine::MemoryPrefsStore>(std::move(initial));
    engine::MemoryPrefsStore* store = owned.get();
    engine::Prefs::Use(std::move(owned));
    return store;
  }
};

}  // namespace game
