// The secondary network: initialisation, placements that a load fills for one
// show, and videos on the house-ad stage.
#include "packages/ads_secondary/secondary_network.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <random>
#include <utility>

#include "packages/ads_primary/house/ad_clock.h"
#include "packages/ads_primary/house/callback_worker.h"

namespace secondary_ads {

// Runs a placement-based ad network around one shared Context, with names for its errors and
// outcomes. Initialize moves the context from None through Initializing to Done; Load then marks a
// placement ready from the worker, and Show uses up that mark and opens a video overlay. Callers
// therefore initialise, wait for Started, load, wait for PlacementLoaded, and only then show. The
// context's mutex guards the changing state, and listeners are called from the worker with that
// mutex released. Configure and Shutdown drop the context and stop its worker.
std::string_view ErrorName(StartError error) {
  switch (error) {
    case StartError::InvalidGameId:
      return "InvalidGameId";
    case StartError::ServiceDown:
      return "ServiceDown";
  }
  // Reached only for a value outside the enumerators; with no default label, compilers can warn
  // when a new one is not handled.
  return "";
}

std::string_view ErrorName(PlacementLoadError error) {
  switch (error) {
    case PlacementLoadError::NotStarted:
      return "NotStarted";
    case PlacementLoadError::InvalidPlacement:
      return "InvalidPlacement";
    case PlacementLoadError::NoFill:
      return "NoFill";
  }
  return "";
}

std::string_view ErrorName(PlacementShowError error) {
  switch (error) {
    case PlacementShowError::NotStarted:
      return "NotStarted";
    case PlacementShowError::NotReady:
      return "NotReady";
    case PlacementShowError::ScreenBusy:
      return "ScreenBusy";
  }
  return "";
}

std::string_view StateName(VideoOutcome state) {
  switch (state) {
    case VideoOutcome::Completed:
      return "Completed";
    case VideoOutcome::Skipped:
      return "Skipped";
    case VideoOutcome::Unknown:
      return "Unknown";
  }
  return "";
}

namespace {

// Initializing makes a second Initialize return at once; a failed start goes back to None so that
// it can be tried again.
enum class InitState { None, Initializing, Done };

// One configuration of the network.
class Context {
 public:
  // Relies on settings being declared before random and fillRate, which are set from it.
  explicit Context(SecondaryNetworkSettings s)
      : settings(std::move(s)), random(settings.seed), fillRate(settings.fillRate) {
    if (!settings.clock) settings.clock = std::make_shared<house_ads::RealAdClock>();
    if (!settings.stage) settings.stage = std::make_shared<house_ads::AdStage>();
    // Show picks a creative by remainder, which needs at least one entry.
    if (settings.creatives.empty()) {
      settings.creatives.push_back({"Play more, race more", "A house ad.", "Open", "House"});
    }
    worker = std::make_shared<house_ads::CallbackWorker>(settings.clock);
  }

  // Not changed after construction, which is why Load and Show read parts of it without the mutex.
  SecondaryNetworkSettings settings;
  std::shared_ptr<house_ads::CallbackWorker> worker;

  // Guards the members below it.
  std::mutex mutex;
  InitState init = InitState::None;
  std::string gameId;
  bool testMode = false;
  std::map<std::string, bool, std::less<>> ready;  // placement -> a load filled it
  std::mt19937 random;
  double fillRate;
  size_t nextCreative = 0;
};

std::mutex gMutex;
std::shared_ptr<Context> gContext;

// Creates a default context under the lock, so concurrent first calls share one.
std::shared_ptr<Context> Current() {
  std::lock_guard lock(gMutex);
  if (!gContext) gContext = std::make_shared<Context>(SecondaryNetworkSettings{});
  return gContext;
}

// Reports a failed show from the worker instead of the caller's thread. Show calls this with
// c.mutex held in two cases, so the listener has to be queued: called directly, it would deadlock
// on its first call back into the network.
void Fail(Context& c, std::shared_ptr<PlacementShowListener> listener, std::string placementId,
          PlacementShowError error, std::string message) {
  if (!listener) return;
  c.worker->Post(
      0.0, [listener = std::move(listener), placementId = std::move(placementId), error,
            message = std::move(message)] { listener->ShowFailed(placementId, error, message); });
}

}  // namespace

void SecondaryNetwork::Configure(SecondaryNetworkSettings settings) {
  auto fresh = std::make_shared<Context>(std::move(settings));
  std::shared_ptr<Context> old;
  {
    std::lock_guard lock(gMutex);
    old = std::exchange(gContext, std::move(fresh));
  }
  // Runs after gMutex is released, so a callback still in progress can reach Current. Loads still
  // pending on the old worker never answer.
  if (old) old->worker->Stop();
}

void SecondaryNetwork::Initialize(const std::string& gameId, bool testMode,
                                  std::shared_ptr<StartListener> listener) {
  auto c = Current();
  {
    std::lock_guard lock(c->mutex);
    // A call while starting or already started is ignored, and its listener is never called.
    if (c->init != InitState::None) return;
    // Set under the same lock as the test, so two racing calls cannot both post a start.
    c->init = InitState::Initializing;
    c->gameId = gameId;
    c->testMode = testMode;
  }
  std::weak_ptr<Context> weak = c;
  c->worker->Post(c->settings.initLatencySeconds, [weak, listener = std::move(listener)] {
    auto c = weak.lock();
    if (!c) return;
    // Doubles as the success flag: empty means the start worked, and error is then not looked at.
    std::string failure;
    StartError error = StartError::ServiceDown;
    {
      std::lock_guard lock(c->mutex);
      if (c->gameId.empty()) {
        error = StartError::InvalidGameId;
        failure = "The game id is empty.";
      } else if (c->settings.failInitialization) {
        error = StartError::ServiceDown;
        failure = "The house-ad service did not start.";
      }
      c->init = failure.empty() ? InitState::Done : InitState::None;
    }
    // The mutex is free from here on, so the listener may call Load or isInitialized straight
    // away.
    if (!listener) return;
    if (failure.empty()) {
      listener->Started();
    } else {
      listener->StartFailed(error, failure);
    }
  });
}

bool SecondaryNetwork::isInitialized() {
  auto c = Current();
  std::lock_guard lock(c->mutex);
  return c->init == InitState::Done;
}

bool SecondaryNetwork::testMode() {
  auto c = Current();
  std::lock_guard lock(c->mutex);
  return c->testMode;
}

std::string SecondaryNetwork::gameId() {
  auto c = Current();
  std::lock_guard lock(c->mutex);
  return c->gameId;
}

// The outcome is settled here on the caller's thread and delivered later, so a change of fill rate
// in between does not affect it. Loading a placement twice still gives one show, because readiness
// is a flag and not a count.
void SecondaryNetwork::Load(const std::string& placementId,
                            std::shared_ptr<PlacementLoadListener> listener) {
  auto c = Current();
  PlacementLoadError error = PlacementLoadError::NoFill;
  std::string failure;
  // Fills and no-fills wait out the latency; mistakes by the caller set this to 0 and are reported
  // at once.
  double delay = c->settings.fillLatencySeconds;
  {
    std::lock_guard lock(c->mutex);
    if (c->init != InitState::Done) {
      error = PlacementLoadError::NotStarted;
      failure = "The network is not initialised.";
      delay = 0.0;
    } else if (placementId.empty()) {
      error = PlacementLoadError::InvalidPlacement;
      failure = "The placement name is empty.";
      delay = 0.0;
    } else {
      // Drawn even at a full rate, so the sequence advances once for each valid load; rejected
      // loads take no draw.
      const double draw = std::uniform_real_distribution<double>(0.0, 1.0)(c->random);
      // At rate 0.25 a draw of 0.24 fills and 0.25 fails.
      if (c->fillRate < 1.0 && draw >= c->fillRate) {
        error = PlacementLoadError::NoFill;
        failure = "No house ad to fill " + placementId + ".";
      }
    }
  }
  std::weak_ptr<Context> weak = c;
  c->worker->Post(delay, [weak, placementId, listener = std::move(listener), error, failure] {
    auto c = weak.lock();
    if (!c) return;
    if (failure.empty()) {
      std::lock_guard lock(c->mutex);
      // Marked before PlacementLoaded is called, so the listener can call Show from inside that
      // callback.
      c->ready[placementId] = true;
    }
    if (!listener) return;
    if (failure.empty()) {
      listener->PlacementLoaded(placementId);
    } else {
      listener->PlacementLoadFailed(placementId, error, failure);
    }
  });
}

bool SecondaryNetwork::IsReady(const std::string& placementId) {
  auto c = Current();
  std::lock_guard lock(c->mutex);
  // Uses find so that asking about an unknown placement does not add an entry for it.
  auto it = c->ready.find(placementId);
  return it != c->ready.end() && it->second;
}

// Claims the loaded placement under the lock, then opens the overlay without it. Each failure path
// reports through Fail; otherwise the overlay's handlers tell the listener about the start and the
// end.
void SecondaryNetwork::Show(const std::string& placementId,
                            std::shared_ptr<PlacementShowListener> listener) {
  auto c = Current();
  house_ads::HouseCreative creative;
  {
    std::lock_guard lock(c->mutex);
    if (c->init != InitState::Done) {
      return Fail(*c, std::move(listener), placementId, PlacementShowError::NotStarted,
                  "The network is not initialised.");
    }
    auto it = c->ready.find(placementId);
    if (it == c->ready.end() || !it->second) {
      return Fail(*c, std::move(listener), placementId, PlacementShowError::NotReady,
                  "Placement " + placementId + " is not ready.");
    }
    // Cleared before the lock is released, so two simultaneous calls cannot both spend the same
    // load.
    it->second = false;  // one load, one show
    // The turn advances even if the stage then refuses the overlay, so the next show gets the
    // following creative.
    creative = c->settings.creatives[c->nextCreative++ % c->settings.creatives.size()];
  }
  house_ads::OverlayRequest request;
  request.kind = house_ads::OverlayKind::Video;
  request.network = "secondary";
  request.adUnitId = placementId;
  request.creative = std::move(creative);
  request.durationSeconds = c->settings.videoSeconds;
  request.skipAfterSeconds = c->settings.skipAfterSeconds;

  // The countdown's end is remembered so that a video taken down after it ran
  // out still counts as watched.
  auto watched = std::make_shared<bool>(false);  // touched on the worker only
  house_ads::OverlayHandlers handlers;
  // The handlers capture their own copies of listener, which leaves the original for the Fail call
  // below.
  handlers.opened = [listener, placementId] {
    if (listener) listener->ShowStarted(placementId);
  };
  handlers.countdownDone = [watched] { *watched = true; };
  handlers.ended = [listener, placementId, watched](house_ads::OverlayEnd how) {
    if (!listener) return;
    VideoOutcome state = VideoOutcome::Unknown;
    // Tested before the way it ended: a video skipped after its countdown ran out reports
    // Completed, one skipped earlier reports Skipped, and other early ends report Unknown.
    if (*watched) {
      state = VideoOutcome::Completed;
    } else if (how == house_ads::OverlayEnd::Skipped) {
      state = VideoOutcome::Skipped;
    }
    listener->ShowFinished(placementId, state);
  };
  // A result of 0 means the stage did not take the overlay, so the claim made above is undone and
  // the show is reported as ScreenBusy.
  if (c->settings.stage->OpenOverlay(std::move(request), c->worker, std::move(handlers)) == 0) {
    {
      std::lock_guard lock(c->mutex);
      c->ready[placementId] = true;  // not seen: still ready
    }
    Fail(*c, std::move(listener), placementId, PlacementShowError::ScreenBusy,
         "Another full-screen ad is on screen.");
  }
}

void SecondaryNetwork::SetFillRate(double rate) {
  auto c = Current();
  std::lock_guard lock(c->mutex);
  // Out-of-range rates are pulled to the nearest end: 1.5 is stored as 1.0 and -1 as 0.0.
  c->fillRate = std::clamp(rate, 0.0, 1.0);
}

std::shared_ptr<house_ads::AdStage> SecondaryNetwork::stage() { return Current()->settings.stage; }

std::shared_ptr<house_ads::AdClock> SecondaryNetwork::clock() { return Current()->settings.clock; }

std::thread::id SecondaryNetwork::callbackThread() { return Current()->worker->threadId(); }

// Blocks on the current worker, so calling it from a callback would have that worker wait for
// itself.
bool SecondaryNetwork::WaitUntilIdle(std::chrono::milliseconds timeout) {
  return Current()->worker->WaitUntilIdle(timeout);
}

void SecondaryNetwork::Shutdown() {
  std::shared_ptr<Context> old;
  {
    std::lock_guard lock(gMutex);
    // Leaves gContext null. The start state and the ready marks go with the old context, so the
    // network must be initialised and its placements loaded again.
    old = std::move(gContext);
  }
  if (old) old->worker->Stop();
}

}  // namespace secondary_ads
