// The network's configuration, fill decisions and the facade over them.
#include "packages/ads_primary/primary_network.h"

#include <algorithm>
#include <utility>

#include "packages/ads_primary/network_context.h"

namespace primary_ads {
namespace detail {
namespace {

// Keeps one current context behind a global lock and sends each facade call to it. A load draws
// its fill on the caller's thread, and PostLoad queues the outcome for the context's worker to
// deliver after the latency. Inside a context, fillMutex_ covers the draws, the failing units and
// the creative turn, while the public mutex covers the initialised flag and the request settings.
// Configure and Shutdown take the old context out under the global lock and stop its worker after
// releasing it.
std::mutex gMutex;
// Null before first use and after Shutdown; read and replaced only under gMutex.
std::shared_ptr<NetworkContext> gContext;

}  // namespace

// The seed and the rate are read from settings_, which works because settings_ is declared first
// and so is already filled.
NetworkContext::NetworkContext(PrimaryNetworkSettings settings)
    : settings_(std::move(settings)), random_(settings_.seed), fillRate_(settings_.fillRate) {
  if (!settings_.clock) settings_.clock = std::make_shared<house_ads::RealAdClock>();
  if (!settings_.stage) settings_.stage = std::make_shared<house_ads::AdStage>();
  // NextCreative takes a remainder by the list's size, so the list must never be empty.
  if (settings_.creatives.empty()) {
    settings_.creatives.push_back({"Play more, race more", "A house ad.", "Open", "House"});
  }
  // Made last, because it needs the clock that may just have been filled in above.
  worker_ = std::make_shared<house_ads::CallbackWorker>(settings_.clock);
}

std::optional<AdFailure> NetworkContext::DrawFill(const std::string& adUnitId) {
  if (adUnitId.empty())
    return AdFailure{AdFailure::kInvalidRequest, "house", "Invalid ad unit id."};
  std::lock_guard lock(fillMutex_);
  // Returns before the draw, so a load of a failing unit takes no number from the random sequence.
  if (failingUnits_.count(adUnitId)) return AdFailure{AdFailure::kNoFill, "house", "No fill."};
  // One draw per request whatever the rate, so changing the rate does not
  // shift the draws of later requests.
  const double draw = std::uniform_real_distribution<double>(0.0, 1.0)(random_);
  // At rate 0.3 a draw of 0.25 fills and 0.3 does not; at rate 0 nothing fills. The separate test
  // for 1.0 keeps a full rate certain even if rounding makes the draw come out as 1.0.
  if (fillRate_ >= 1.0 || draw < fillRate_) return std::nullopt;
  return AdFailure{AdFailure::kNoFill, "house", "No fill."};
}

house_ads::HouseCreative NetworkContext::NextCreative() {
  std::lock_guard lock(fillMutex_);
  const auto& all = settings_.creatives;
  // With three creatives the indexes run 0, 1, 2, 0; the lock keeps two loads from taking the same
  // turn.
  return all[nextCreative_++ % all.size()];
}

void NetworkContext::SetFillRate(double rate) {
  std::lock_guard lock(fillMutex_);
  fillRate_ = std::clamp(rate, 0.0, 1.0);
}

void NetworkContext::SetAdUnitFails(const std::string& adUnitId, bool fails) {
  std::lock_guard lock(fillMutex_);
  if (fails) {
    failingUnits_.insert(adUnitId);
  } else {
    failingUnits_.erase(adUnitId);
  }
}

std::uint64_t PostLoad(NetworkContext& context, const std::string& adUnitId,
                       std::function<void(std::optional<AdFailure>)> finish) {
  // Drawn now and carried to the worker, so a SetFillRate call made during the latency does not
  // change this load's answer.
  std::optional<AdFailure> outcome = context.DrawFill(adUnitId);
  return context.worker()->Post(context.settings().fillLatencySeconds,
                                [finish = std::move(finish), outcome] { finish(outcome); });
}

void PostNow(NetworkContext& context, std::function<void()> call) {
  context.worker()->Post(0.0, std::move(call));
}

// The test and the creation share one lock, so threads racing on first use get the same context.
std::shared_ptr<NetworkContext> Current() {
  std::lock_guard lock(gMutex);
  if (!gContext) gContext = std::make_shared<NetworkContext>(PrimaryNetworkSettings{});
  return gContext;
}

AdFailure NotReadyError() {
  return {AdFailure::kNotReady, "house", "The ad is not ready to be shown."};
}

AdFailure AlreadyShowingError() {
  return {AdFailure::kAlreadyShowing, "house", "Another full-screen ad is on screen."};
}

}  // namespace detail

void PrimaryNetwork::Configure(PrimaryNetworkSettings settings) {
  // Built before the lock is taken, to keep the locked part down to a pointer swap.
  auto fresh = std::make_shared<detail::NetworkContext>(std::move(settings));
  std::shared_ptr<detail::NetworkContext> old;
  {
    std::lock_guard lock(detail::gMutex);
    old = std::exchange(detail::gContext, std::move(fresh));
  }
  // Stopped outside gMutex, so a callback still running on the old worker can call Current in the
  // meantime.
  if (old) old->worker()->Stop();
}

// Each call posts its own completion. A Configure or Shutdown during the latency stops the worker,
// and a completion still pending is then dropped.
void PrimaryNetwork::Initialize(std::function<void(const StartStatus&)> onComplete) {
  auto context = detail::Current();
  std::weak_ptr<detail::NetworkContext> weak = context;
  context->worker()->Post(context->settings().initLatencySeconds,
                          [weak, onComplete = std::move(onComplete)] {
                            auto c = weak.lock();
                            if (!c) return;
                            {
                              // Released before onComplete runs: the callback may call
                              // initialized(), which locks this same non-recursive mutex.
                              std::lock_guard lock(c->mutex);
                              c->initialized = true;
                            }
                            if (onComplete) onComplete({true, "House ads ready."});
                          });
}

// The flag belongs to the context, so it reads false again after Configure until Initialize
// completes anew.
bool PrimaryNetwork::initialized() {
  auto context = detail::Current();
  std::lock_guard lock(context->mutex);
  return context->initialized;
}

void PrimaryNetwork::SetRequestRules(const RequestRules& configuration) {
  auto context = detail::Current();
  std::lock_guard lock(context->mutex);
  context->requestRules = configuration;
}

RequestRules PrimaryNetwork::requestRules() {
  auto context = detail::Current();
  std::lock_guard lock(context->mutex);
  return context->requestRules;
}

void PrimaryNetwork::SetPauseAppWhileAdShows(bool pause) {
  auto context = detail::Current();
  std::lock_guard lock(context->mutex);
  context->pauseAppWhileAdShows = pause;
}

bool PrimaryNetwork::pauseAppWhileAdShows() {
  auto context = detail::Current();
  std::lock_guard lock(context->mutex);
  return context->pauseAppWhileAdShows;
}

void PrimaryNetwork::SetFillRate(double rate) { detail::Current()->SetFillRate(rate); }

void PrimaryNetwork::SetAdUnitFails(const std::string& adUnitId, bool fails) {
  detail::Current()->SetAdUnitFails(adUnitId, fails);
}

std::shared_ptr<house_ads::AdStage> PrimaryNetwork::stage() {
  return detail::Current()->settings().stage;
}

std::shared_ptr<house_ads::AdClock> PrimaryNetwork::clock() {
  return detail::Current()->settings().clock;
}

std::thread::id PrimaryNetwork::callbackThread() { return detail::Current()->worker()->threadId(); }

// Waits on the current context's worker only, not on one that an earlier Configure replaced.
bool PrimaryNetwork::WaitUntilIdle(std::chrono::milliseconds timeout) {
  return detail::Current()->worker()->WaitUntilIdle(timeout);
}

void PrimaryNetwork::Shutdown() {
  std::shared_ptr<detail::NetworkContext> old;
  {
    std::lock_guard lock(detail::gMutex);
    // Moving out leaves gContext null, so the next call to Current starts over with default
    // settings, a fresh worker and no failing units.
    old = std::move(detail::gContext);
  }
  if (old) old->worker()->Stop();
}

}  // namespace primary_ads
