// Both simulated ad networks on one manual clock and one stage, and a
// thread-safe record of the callbacks they deliver.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "packages/ads_primary/house/ad_clock.h"
#include "packages/ads_primary/house/ad_stage.h"
#include "packages/ads_primary/primary_network.h"
#include "packages/ads_secondary/secondary_network.h"

namespace adtest {

// What the networks called back, in order, and on which threads.
class CallRecord {
 public:
  void Add(std::string what) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(what));
    threads_.push_back(std::this_thread::get_id());
  }
  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  // True when every call so far ran on `thread`.
  bool AllOn(std::thread::id thread) const {
    std::lock_guard lock(mutex_);
    for (auto t : threads_)
      if (t != thread) return false;
    return true;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
    threads_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  std::vector<std::thread::id> threads_;
};

class NetworksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    primary_ads::PrimaryNetworkSettings p;
    p.clock = clock;
    p.stage = stage;
    p.creatives = {{"Drift mode", "Chain the corners.", "Start drifting", "Grid Rush"},
                   {"Time Trial", "Beat your ghost.", "Set a lap", "Grid Rush"}};
    ConfigurePrimary(p);
    secondary_ads::SecondaryNetworkSettings s;
    s.clock = clock;
    s.stage = stage;
    ConfigureSecondary(s);
  }
  void TearDown() override {
    primary_ads::PrimaryNetwork::Shutdown();
    secondary_ads::SecondaryNetwork::Shutdown();
  }

  // Re-configures a network, keeping this fixture's clock and stage.
  void ConfigurePrimary(primary_ads::PrimaryNetworkSettings settings) {
    settings.clock = clock;
    settings.stage = stage;
    primary_ads::PrimaryNetwork::Configure(std::move(settings));
  }
  void ConfigureSecondary(secondary_ads::SecondaryNetworkSettings settings) {
    settings.clock = clock;
    settings.stage = stage;
    secondary_ads::SecondaryNetwork::Configure(std::move(settings));
  }

  // Moves the clock and waits until both networks have delivered what is due.
  void Advance(double seconds) {
    clock->Advance(seconds);
    Settle();
  }
  void Settle() {
    ASSERT_TRUE(primary_ads::PrimaryNetwork::WaitUntilIdle());
    ASSERT_TRUE(secondary_ads::SecondaryNetwork::WaitUntilIdle());
  }

  CallRecord record;  // first: outlives the networks' tasks
  std::shared_ptr<house_ads::ManualAdClock> clock = std::make_shared<house_ads::ManualAdClock>();
  std::shared_ptr<house_ads::AdStage> stage = std::make_shared<house_ads::AdStage>();
};

}  // namespace adtest
