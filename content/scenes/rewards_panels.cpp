// The share button and the reward panels of the main menu: three buttons in
// the bottom-right corner, a daily rewards panel (seven days in a row, the
// timer, Claim and Close) and a timed gifts panel (three gifts to pick from,
// the timer, Close), each a modal screen the keys and pad stay inside.
#include "content/scenes/rewards_panels.h"

#include <iterator>
#include <string>

#include "content/scenes/ui_layout.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/event_system.h"
#include "engine/ui/focus_scope.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "packages/rewards/daily_rewards.h"
#include "packages/rewards/timed_rewards.h"
#include "settings/build_settings.h"
#include "src/menus/integration_daily_rewards.h"
#include "src/menus/integration_timed_rewards.h"
#include "src/menus/share_menu.h"
#include "src/menus/stored_keys.h"

namespace content {
namespace {

using namespace engine;

const Color kAccent{1.0f, 0.55f, 0.10f, 1.0f};
const Color kDim{0.80f, 0.82f, 0.86f, 1.0f};
const Color kModal{0.06f, 0.07f, 0.09f, 0.985f};
const Color kShade{0.0f, 0.0f, 0.0f, 0.45f};

// The day payouts by the stored claim counter; later claims pay RewardValue.
const std::vector<int> kDayPayouts = {500, 1000, 1700, 2500, 3000};
// What a claim beyond the table pays until this scene's first payout.
constexpr int kSceneRewardValue = 500;
// The daily list: a week, its last day the biggest.
const int kDailyAmounts[] = {100, 150, 200, 300, 400, 500, 1000};
// The timed gifts: keepsakes, not coins (a pick pays nothing into the wallet).
const char* const kTimedGifts[] = {"Bronze star", "Silver star", "Gold star"};
constexpr int kTimedWaitSeconds = 4 * 3600;

// Opens and closes the two panels, handing the keys' focus to the panel's
// first useful button and back to its opener.
class RewardsPanelsDirector final : public Behaviour {
 public:
  Ref<GameObject> dailyPanel, timedPanel;
  Ref<FocusScope> dailyScope, timedScope;
  Ref<Button> dailyButton, timedButton, dailyClaim, dailyClose, timedClose;
  std::vector<Ref<Button>> timedPicks;
  Ref<rewards::DailyRewards> daily;
  Ref<rewards::TimedRewards> timed;

  void OpenDaily() {
    if (daily) daily->CalculateRewards();
    Open(dailyPanel, dailyScope, dailyClaim && dailyClaim->interactable ? dailyClaim : dailyClose);
  }
  void OpenTimed() {
    const bool ready = timed && timed->ready();
    Open(timedPanel, timedScope, ready && !timedPicks.empty() ? timedPicks.front() : timedClose);
  }
  void CloseDaily() { Close(dailyPanel, dailyButton); }
  void CloseTimed() { Close(timedPanel, timedButton); }
  // After a claim the claim buttons go dim: the focus moves to Close.
  void AfterDailyClaim() { Focus(dailyClose); }
  void AfterTimedPick() { Focus(timedClose); }

 private:
  static void Focus(const Ref<Button>& button) {
    if (button) EventSystem::SetSelectedGameObject(button->gameObject());
  }
  static void Open(const Ref<GameObject>& panel, const Ref<FocusScope>& scope,
                   const Ref<Button>& first) {
    if (!panel) return;
    if (scope) scope->defaultFocus = first.get();
    panel->SetActive(true);
    Focus(first);
  }
  static void Close(const Ref<GameObject>& panel, const Ref<Button>& opener) {
    if (panel) panel->SetActive(false);
    Focus(opener);
  }
};

Text* Label(Transform* parent, const std::string& name, const std::string& text, int size,
            Vector2 at, Vector2 box, Color colour = Color::white, bool bold = false) {
  Text* t = UiFactory::CreateText(parent, name, text, size, box);
  t->alignment = TextAnchor::MiddleCenter;
  t->color = colour;
  t->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  Place(t, {0.5f, 0.5f}, at, box, {0.5f, 0.5f});
  return t;
}

// A button keys and pad reach, its focus shown in the accent colour.
Button* MenuButton(Transform* parent, const std::string& name, const std::string& label,
                   Vector2 anchor, Vector2 at, Vector2 size, Vector2 pivot) {
  Button* b = UiFactory::CreateButton(parent, name, label, size);
  Place(b, anchor, at, size, pivot);
  b->colors.selectedColor = kAccent;
  b->colors.highlightedColor = Color(1.0f, 0.80f, 0.55f, 1.0f);
  return b;
}

struct Modal {
  GameObject* root;
  Transform* card;
  FocusScope* scope;
};
// A shade over the whole screen with a rounded card in the middle.
Modal MakeModal(Transform* parent, const std::string& name, Vector2 size,
                const std::string& title) {
  RectTransform* shade = UiFactory::CreatePanel(parent, name, kShade);
  shade->GetComponent<Image>()->sprite = nullptr;
  Image* card = UiFactory::CreateImage(shade->transform(), "Card", size, kModal);
  card->sprite = Sprite::RoundedRect();
  card->type = Image::Type::Sliced;
  Place(card, {0.5f, 0.5f}, {0, 0}, size, {0.5f, 0.5f});
  Label(card->transform(), "Title", title, 60, {0, size.y * 0.5f - 70}, {size.x - 80, 80}, kAccent,
        true);
  auto* scope = shade->gameObject()->AddComponent<FocusScope>();
  return {shade->gameObject(), card->transform(), scope};
}

}  // namespace

RewardsPanels AddShareAndRewards(Scene&, GameObject* canvas, const std::vector<Text*>& coinLabels) {
  RewardsPanels made;
  Transform* root = canvas->transform();

  // The three buttons, right to left from the corner.
  const Vector2 corner(1.0f, 0.0f), size(300, 90);
  made.shareButton = MenuButton(root, "ShareButton", "Share", corner, {-40, 40}, size, corner);
  made.timedButton =
      MenuButton(root, "TimedRewardsButton", "Timed gifts", corner, {-360, 40}, size, corner);
  made.dailyButton =
      MenuButton(root, "DailyRewardsButton", "Daily reward", corner, {-680, 40}, size, corner);

  // The share, with its clipboard notice above the buttons.
  GameObject* shareObject = GameObject::Create("ShareMenu");
  made.share = shareObject->AddComponent<game::ShareMenu>();
  made.share->SetAppLinkURL(game::BuildSettings::Get().web.storeLink);
  Image* toast = UiFactory::CreateImage(root, "ShareToast", {1100, 84}, kModal);
  toast->sprite = Sprite::RoundedRect();
  toast->type = Image::Type::Sliced;
  toast->raycastTarget = false;
  Place(toast, {0.5f, 0.0f}, {0, 170}, {1100, 84}, {0.5f, 0.0f});
  Label(toast->transform(), "Text", game::ShareMenu::kCopiedNotice, 34, {0, 0}, {1060, 70});
  toast->gameObject()->SetActive(false);
  made.toast = toast->gameObject();
  made.share->toast = made.toast;
  made.shareButton->onClick.AddListener(made.share, &game::ShareMenu::shareImage);

  auto* director = GameObject::Create("RewardsPanels")->AddComponent<RewardsPanelsDirector>();

  // Daily rewards: the component and its wallet hook stay on an object of
  // their own, so the timer keeps time while the panel is closed.
  GameObject* dailyObject = GameObject::Create("DailyRewards");
  auto* daily = dailyObject->AddComponent<rewards::DailyRewards>();
  for (int amount : kDailyAmounts) daily->rewards.push_back({"coins", amount});
  daily->dayPayouts = kDayPayouts;
  daily->RewardValue = kSceneRewardValue;
  daily->walletKey = game::stored::UserCoins.name();
  daily->dayKey = game::stored::DailyRewardDay.name();
  daily->lastRewardKey = game::stored::LastReward.name();
  daily->lastRewardTimeKey = game::stored::LastRewardTime.name();
  for (Text* label : coinLabels) daily->coinTexts.push_back(label);
  dailyObject->AddComponent<game::IntegrationDailyRewards>()->dailyRewards = daily;
  made.daily = daily;
  {
    const Vector2 card(1560, 640);
    Modal m = MakeModal(root, "DailyRewardsPanel", card, "DAILY REWARDS");
    const int days = int(std::size(kDailyAmounts));
    for (int i = 0; i < days; ++i) {
      Image* slot = UiFactory::CreateImage(m.card, "Day" + std::to_string(i + 1), {190, 230},
                                           daily->waitingColor);
      slot->sprite = Sprite::RoundedRect();
      slot->type = Image::Type::Sliced;
      slot->raycastTarget = false;
      Place(slot, {0.5f, 0.5f}, {float(i - days / 2) * 210.0f, 70}, {190, 230}, {0.5f, 0.5f});
      Label(slot->transform(), "Day", "Day " + std::to_string(i + 1), 30, {0, 75}, {180, 40}, kDim);
      Label(slot->transform(), "Amount", "+" + std::to_string(kDailyAmounts[i]), 46, {0, 0},
            {180, 60}, Color::white, true);
      Label(slot->transform(), "Unit", "coins", 28, {0, -70}, {180, 40}, kDim);
      daily->rewardSlots.push_back(slot);
    }
    Label(m.card, "Bonus", "Every claim also pays a day bonus of up to 3000 coins", 30, {0, -82},
          {1200, 44}, kDim);
    daily->timerText = Label(m.card, "Timer", "", 38, {0, -135}, {1200, 50});
    Button* claim = MenuButton(m.card, "ClaimButton", "Claim", {0.5f, 0.0f}, {-200, 40}, {340, 90},
                               {0.5f, 0.0f});
    Button* close = MenuButton(m.card, "CloseButton", "Close", {0.5f, 0.0f}, {200, 40}, {340, 90},
                               {0.5f, 0.0f});
    close->isBack = true;
    claim->onClick.AddListener(
        daily, static_cast<void (rewards::DailyRewards::*)()>(&rewards::DailyRewards::ClaimPrize));
    claim->onClick.AddListener(director, &RewardsPanelsDirector::AfterDailyClaim);
    close->onClick.AddListener(director, &RewardsPanelsDirector::CloseDaily);
    daily->claimButton = claim;
    m.scope->defaultFocus = claim;
    m.root->SetActive(false);
    made.dailyPanel = m.root;
    director->dailyPanel = m.root;
    director->dailyScope = m.scope;
    director->dailyClaim = claim;
    director->dailyClose = close;
  }

  // Timed gifts, likewise.
  GameObject* timedObject = GameObject::Create("TimedRewards");
  auto* timed = timedObject->AddComponent<rewards::TimedRewards>();
  for (const char* gift : kTimedGifts) timed->rewards.push_back({gift, 1});
  timed->waitSeconds = kTimedWaitSeconds;
  timed->timeKey = game::stored::TimedRewardsTime.name();
  timedObject->AddComponent<game::IntegrationTimedRewards>()->timedRewards = timed;
  made.timed = timed;
  {
    const Vector2 card(1160, 600);
    Modal m = MakeModal(root, "TimedRewardsPanel", card, "TIMED GIFTS");
    Label(m.card, "Note", "Pick one gift every four hours", 34, {0, 150}, {1000, 50}, kDim);
    const int gifts = int(std::size(kTimedGifts));
    for (int i = 0; i < gifts; ++i) {
      Button* pick =
          MenuButton(m.card, "Gift" + std::to_string(i + 1), kTimedGifts[i], {0.5f, 0.5f},
                     {float(i - gifts / 2) * 330.0f, 10}, {300, 160}, {0.5f, 0.5f});
      if (Transform* label = pick->transform()->Find("Text"))
        label->gameObject()->GetComponent<Text>()->fontSize = 38;
      pick->onClick.AddListener(timed, &rewards::TimedRewards::ClaimPrize, i);
      pick->onClick.AddListener(director, &RewardsPanelsDirector::AfterTimedPick);
      timed->claimButtons.push_back(pick);
      director->timedPicks.push_back(pick);
    }
    timed->timerText = Label(m.card, "Timer", "", 36, {0, -120}, {1000, 50}, kDim);
    Button* close =
        MenuButton(m.card, "CloseButton", "Close", {0.5f, 0.0f}, {0, 40}, {340, 90}, {0.5f, 0.0f});
    close->isBack = true;
    close->onClick.AddListener(director, &RewardsPanelsDirector::CloseTimed);
    m.scope->defaultFocus = close;
    m.root->SetActive(false);
    made.timedPanel = m.root;
    director->timedPanel = m.root;
    director->timedScope = m.scope;
    director->timedClose = close;
  }

  director->daily = daily;
  director->timed = timed;
  director->dailyButton = made.dailyButton;
  director->timedButton = made.timedButton;
  made.dailyButton->onClick.AddListener(director, &RewardsPanelsDirector::OpenDaily);
  made.timedButton->onClick.AddListener(director, &RewardsPanelsDirector::OpenTimed);
  return made;
}

}  // namespace content
