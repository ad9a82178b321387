// Native ads: the generated icon and ad-choices images, view registration and
// the loader.
#include "packages/ads_primary/native_ad.h"

#include <utility>

#include "packages/ads_primary/network_context.h"

namespace primary_ads {
namespace {

// A square icon in a colour of the headline's own, with a light stripe
// across it: every house ad gets a recognisable one.
std::shared_ptr<const AdImage> MakeIcon(const std::string& seedText) {
  // The hash depends on the text alone, so a headline gets the same colour on every run; unsigned
  // overflow wraps and is part of the mixing.
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : seedText) hash = (hash ^ c) * 16777619u;
  // Each channel uses other bits of the hash and lands in 64..223 (a remainder of 159 gives 223),
  // so it fits a byte and stays darker than the 240 of the stripe.
  const std::uint8_t r = 64 + hash % 160, g = 64 + (hash >> 8) % 160, b = 64 + (hash >> 16) % 160;
  auto image = std::make_shared<AdImage>();
  image->width = image->height = 64;
  image->rgba.resize(64 * 64 * 4);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      std::uint8_t* p = &image->rgba[(y * 64 + x) * 4];
      // Bands run diagonally along x + y: sums 0 to 7 are light, 8 to 31 plain, and 32 to 39 light
      // again.
      const bool stripe = (x + y) / 8 % 4 == 0;
      p[0] = stripe ? 240 : r;
      p[1] = stripe ? 240 : g;
      p[2] = stripe ? 240 : b;
      p[3] = 255;
    }
  }
  return image;
}

// The small ad-choices mark: a blue triangle on transparent ground.
std::shared_ptr<const AdImage> MakeAdChoices() {
  auto image = std::make_shared<AdImage>();
  image->width = image->height = 16;
  image->rgba.resize(16 * 16 * 4);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      std::uint8_t* p = &image->rgba[(y * 16 + x) * 4];
      // Row 0 covers x 0 to 15 and row 15 only x 7 and 8, so with rows from the top the triangle
      // points down.
      const bool inside = x <= 15 - y / 2 && x >= y / 2;
      p[0] = 40;
      p[1] = 140;
      p[2] = 220;
      p[3] = inside ? 255 : 0;
    }
  }
  return image;
}

// A null view leaves an earlier registration in place; another view replaces it.
bool Register(engine::Ref<engine::GameObject>& slot, engine::GameObject* view) {
  if (!view) return false;
  slot = view;
  return true;
}

}  // namespace

// The icon is made from the member creative_, not the parameter, which has been moved from by
// then. This needs creative_ to stay declared before icon_ in the class.
NativeAd::NativeAd(house_ads::HouseCreative creative)
    : creative_(std::move(creative)),
      icon_(MakeIcon(creative_.headline)),
      adChoices_(MakeAdChoices()) {}

bool NativeAd::RegisterIconView(engine::GameObject* view) { return Register(views_.icon, view); }
bool NativeAd::RegisterAdChoicesView(engine::GameObject* view) {
  return Register(views_.adChoices, view);
}
bool NativeAd::RegisterHeadlineView(engine::GameObject* view) {
  return Register(views_.headline, view);
}
bool NativeAd::RegisterCallToActionView(engine::GameObject* view) {
  return Register(views_.callToAction, view);
}
bool NativeAd::RegisterAdvertiserView(engine::GameObject* view) {
  return Register(views_.advertiser, view);
}

// The loader must be owned by a shared_ptr: LoadAd takes a weak reference to itself, and without
// an owner every answer would be dropped.
std::shared_ptr<NativeAdFetcher> NativeAdFetcher::Create(std::string adUnitId) {
  return std::shared_ptr<NativeAdFetcher>(
      new NativeAdFetcher(std::move(adUnitId), detail::Current()));
}

NativeAdFetcher::NativeAdFetcher(std::string adUnitId,
                                 std::weak_ptr<detail::NetworkContext> context)
    : adUnitId_(std::move(adUnitId)), context_(std::move(context)) {}

// The fill is decided during this call; the posted step later fires either Loaded or LoadFailed
// from the worker.
void NativeAdFetcher::LoadAd(const LoadRequest&) {
  auto context = context_.lock();
  // With the context gone there is no worker to report from, so neither event fires.
  if (!context) return;
  std::weak_ptr<NativeAdFetcher> weak = weak_from_this();
  // The context owns the worker, so a strong reference inside a queued call would let the two keep
  // each other alive.
  std::weak_ptr<detail::NetworkContext> weakContext = context;
  detail::PostLoad(*context, adUnitId_, [weak, weakContext](std::optional<AdFailure> error) {
    auto self = weak.lock();
    auto context = weakContext.lock();
    if (!self || !context) return;
    if (error) {
      self->LoadFailed.Fire(*error);
    } else {
      // A creative is taken only for a filled load, so failures do not use up a turn.
      self->Loaded.Fire(std::make_shared<NativeAd>(context->NextCreative()));
    }
  });
}

}  // namespace primary_ads
