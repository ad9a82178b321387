// The secondary network stand-in: initialisation, placements filled by a load
// for one show, the three show outcomes, and its listeners on its worker thread.
#include "packages/ads_secondary/secondary_network.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/packages/ads/network_fixture.h"

namespace {

using namespace secondary_ads;
using Calls = std::vector<std::string>;

// Writes every answer into the record, as "what placement detail".
class Listener : public StartListener, public PlacementLoadListener, public PlacementShowListener {
 public:
  // Keeps a reference, so the record must outlive every holder of this listener, including a
  // network that still has an answer to deliver.
  explicit Listener(adtest::CallRecord& record) : record_(record) {}
  void Started() override { record_.Add("init complete"); }
  // The one answer that records its message text; the load and show failures below leave theirs
  // out, so their tests depend on the error name alone.
  void StartFailed(StartError e, const std::string& message) override {
    record_.Add("init failed " + std::string(ErrorName(e)) + " " + message);
  }
  void PlacementLoaded(const std::string& p) override { record_.Add("loaded " + p); }
  void PlacementLoadFailed(const std::string& p, PlacementLoadError e,
                           const std::string&) override {
    record_.Add("load failed " + p + " " + std::string(ErrorName(e)));
  }
  void ShowFailed(const std::string& p, PlacementShowError e, const std::string&) override {
    record_.Add("show failed " + p + " " + std::string(ErrorName(e)));
  }
  void ShowStarted(const std::string& p) override { record_.Add("start " + p); }
  void ShowClicked(const std::string& p) override { record_.Add("click " + p); }
  void ShowFinished(const std::string& p, VideoOutcome s) override {
    record_.Add("complete " + p + " " + std::string(StateName(s)));
  }

 private:
  adtest::CallRecord& record_;
};

// SetUp configures the network without starting it, so a test calls Initialised and then Loaded
// before it can show anything. Both helpers empty the record at the end, which lets a test compare
// just what follows. Their ASSERT leaves the helper and not the test, so after a failed helper the
// test carries on and may report further failures.
class SecondaryNetworkTest : public adtest::NetworksTest {
 protected:
  // 0.2 s is the start latency. Clearing also removes entries the test recorded before this call.
  void Initialised() {
    SecondaryNetwork::Initialize("game-1", false, listener);
    Advance(0.2);
    ASSERT_TRUE(SecondaryNetwork::isInitialized());
    record.Clear();
  }
  // Needs a started network, since a load before that fails with NotStarted. 0.3 s covers the load
  // latency.
  void Loaded(const std::string& placement) {
    SecondaryNetwork::Load(placement, listener);
    Advance(0.3);
    ASSERT_TRUE(SecondaryNetwork::IsReady(placement));
    record.Clear();
  }
  // The record lives in the base fixture and is therefore constructed before this listener takes a
  // reference to it.
  std::shared_ptr<Listener> listener = std::make_shared<Listener>(record);
};

TEST_F(SecondaryNetworkTest, InitialisesWithAGameIdAfterItsLatency) {
  SecondaryNetwork::Initialize("game-1", false, listener);
  Advance(0.1);
  EXPECT_FALSE(SecondaryNetwork::isInitialized());
  Advance(0.1);
  EXPECT_EQ(record.calls(), Calls{"init complete"});
  EXPECT_TRUE(SecondaryNetwork::isInitialized());
  EXPECT_EQ(SecondaryNetwork::gameId(), "game-1");
  EXPECT_FALSE(SecondaryNetwork::testMode());
  EXPECT_TRUE(record.AllOn(SecondaryNetwork::callbackThread()));

  SecondaryNetwork::Initialize("game-2", true, listener);  // ignored
  // Far longer than the 0.2 s latency, so a second answer would have shown up by now.
  Advance(1.0);
  EXPECT_EQ(record.calls(), Calls{"init complete"});
  EXPECT_EQ(SecondaryNetwork::gameId(), "game-1");
}

TEST_F(SecondaryNetworkTest, InitialisationFailures) {
  SecondaryNetwork::Initialize("", false, listener);
  Advance(0.2);
  EXPECT_EQ(record.calls(), Calls{"init failed InvalidGameId The game id is empty."});
  EXPECT_FALSE(SecondaryNetwork::isInitialized());

  record.Clear();
  SecondaryNetworkSettings failing;
  failing.failInitialization = true;
  // Configuring again gives a network that has not been started, now set to fail. The game id is
  // valid this time, so the error has to come from the setting.
  ConfigureSecondary(failing);
  SecondaryNetwork::Initialize("game-1", false, listener);
  Advance(0.2);
  EXPECT_EQ(record.calls(), Calls{"init failed ServiceDown The house-ad service did not start."});
}

TEST_F(SecondaryNetworkTest, LoadsFailBeforeInitialisationAndWithoutFill) {
  SecondaryNetwork::Load("video", listener);
  // NotStarted is answered without any load latency; NoFill further down is awaited for the full
  // 0.3 s.
  Advance(0.0);
  EXPECT_EQ(record.calls(), Calls{"load failed video NotStarted"});

  Initialised();
  SecondaryNetwork::SetFillRate(0.0);
  SecondaryNetwork::Load("video", listener);
  Advance(0.3);
  EXPECT_EQ(record.calls(), Calls{"load failed video NoFill"});
  EXPECT_FALSE(SecondaryNetwork::IsReady("video"));
}

TEST_F(SecondaryNetworkTest, ShowOutcomes) {
  struct Case {
    const char* what;
    double secondsBeforeClose;  // then Close; negative: let it run; NaN-free
    bool interrupt;
    const char* outcome;
  };
  const Case cases[] = {
      {"watched to the end", -1.0, false, "complete video Completed"},
      {"skipped once the skip button shows", 6.0, false, "complete video Skipped"},
      {"taken down by the game", 2.0, true, "complete video Unknown"},
  };
  Initialised();
  for (const Case& c : cases) {
    // Reloads for each row, because the previous row's show used the load up, and empties the
    // record.
    Loaded("video");
    SecondaryNetwork::Show("video", listener);
    // Already false when Show returns, before the worker is waited for.
    EXPECT_FALSE(SecondaryNetwork::IsReady("video")) << "one load, one show";
    if (c.secondsBeforeClose < 0) {
      // Runs the full 15 s so that the video ends by itself.
      Advance(15.0);
    } else {
      Advance(c.secondsBeforeClose);
      // Close works here because 6 s is past the skip point. Interrupt takes the overlay down at 2
      // s, and the outcome is Unknown, neither Completed nor Skipped.
      EXPECT_TRUE(c.interrupt ? stage->Interrupt() : stage->Close()) << c.what;
      // The outcome is delivered by the worker, so wait for it without moving the clock.
      Advance(0.0);
    }
    EXPECT_EQ(record.calls(), (Calls{"start video", c.outcome})) << c.what;
    EXPECT_FALSE(stage->CurrentOverlay());
    EXPECT_TRUE(record.AllOn(SecondaryNetwork::callbackThread()));
  }
}

TEST_F(SecondaryNetworkTest, ShowFailures) {
  SecondaryNetwork::Show("video", listener);
  Advance(0.0);
  EXPECT_EQ(record.calls(), Calls{"show failed video NotStarted"});

  Initialised();
  SecondaryNetwork::Show("video", listener);
  Advance(0.0);
  EXPECT_EQ(record.calls(), Calls{"show failed video NotReady"});

  Loaded("video");
  // Each placement holds its own load; loading this one leaves "video" ready.
  Loaded("other");
  SecondaryNetwork::Show("video", listener);
  SecondaryNetwork::Show("other", listener);
  Advance(0.0);
  EXPECT_EQ(record.calls(), (Calls{"start video", "show failed other ScreenBusy"}));
  EXPECT_TRUE(SecondaryNetwork::IsReady("other")) << "not seen, so still loaded";
  // Lets the first video run to its end, so that the next failure is due to the used-up load and
  // not to a busy screen.
  Advance(15.0);
  SecondaryNetwork::Show("video", listener);
  Advance(0.0);
  // Only the last entry is compared, as the record still holds the calls from the shows above.
  EXPECT_EQ(record.calls().back(), "show failed video NotReady") << "needs a new load";
}

TEST_F(SecondaryNetworkTest, WithAdsSwitchedOffAVideoCompletesAtOnce) {
  stage->SetAdsVisible(false);
  Initialised();
  Loaded("video");
  SecondaryNetwork::Show("video", listener);
  // No time passes, yet both the start and the completion arrive: a game waiting for the outcome
  // gets the same sequence as after a watched video.
  Advance(0.0);
  EXPECT_EQ(record.calls(), (Calls{"start video", "complete video Completed"}));
}

}  // namespace
