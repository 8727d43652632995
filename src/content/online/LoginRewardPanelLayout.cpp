// The daily login-reward panel's layout: a row of day cards (coin pile, amount, claimed mark, the
// countdown on the day that comes next), the streak bonus strip, and the claim button or the tip to come
// back tomorrow.
#include "content/hud/UiKit.h"
#include "content/online/OnlinePanels.h"
#include "content/online/PanelFrame.h"
#include "content/ui/UiSprites.h"
#include "game/online/LoginRewardAutoOpen.h"
#include "game/online/OnlinePanelServices.h"
#include "game/online/LoginRewardItem.h"
#include "game/online/LoginRewardLayer.h"
#include "game/online/RewardItems_1.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace vq::content {
namespace {

using namespace ui_kit;

const Color kCard = Color::Hex(0x26344a);
const Color kCheck = Color::Hex(0x43a047);
// Seven cards with the list's spacing of 10 take 7 * 142 + 6 * 10 = 1054 of its 1080 units.
constexpr Vector2 kCardSize{142, 230};

// The lambda captures nothing and works only on the root it is given, so cards built from it share
// no state. The day and amount texts are left empty here, and the item gets pointers to the parts
// that vary by day.
Prefab DayCardPrefab() {
  return Prefab{"LoginRewardItem", [](GameObject& root) {
    RectTransform* rt = Rect(&root);
    rt->setAnchors({0, 1}, {0, 1});
    rt->setPivot({0, 1});
    rt->setSizeDelta(kCardSize);
    auto* face = root.AddComponent<Image>();
    face->setSprite(UiSprite(SPRITE_PANEL));
    face->setType(Image::Type::Sliced);
    face->setColor(kCard);
    auto* b = root.AddComponent<Button>();
    b->targetGraphic = face;
    auto* item = root.AddComponent<LoginRewardItem>();
    Transform* t = root.transform();
    item->button = b;
    // The caption and number are separate labels that meet near the middle: the right-aligned
    // caption ends 4 units right of centre and the left-aligned number starts at 12, so the gap
    // stays 8 however many digits follow.
    Label(t, "DayCaption", "DAY", 20, TOP, {-26, -10}, {60, 30}, DIM, TextAnchor::MiddleRight, true);
    item->dayText = Label(t, "Day", "", 26, TOP, {32, -8}, {40, 34}, TEXT, TextAnchor::MiddleLeft, true);
    item->icon = Picture(t, "Icon", "UI/Coins/coin_1", TOP, {0, -48}, {96, 96});
    item->numText = Label(t, "Num", "", 28, TOP, {0, -150}, {130, 36}, ACCENT, TextAnchor::MiddleCenter, true);
    // Created after the icon so that it is drawn on top of it.
    Image* check = Picture(t, "Check", SPRITE_CHECK, TOP, {0, -44}, {100, 100});
    check->setColor(kCheck);
    // The item holds the mark as a game object, as it does the countdown panel below, so each can
    // be switched on or off with everything in it.
    item->iconCheck = check->gameObject();
    Image* soon = Panel(t, "AvailableIn", BOTTOM, {0, 6}, {130, 40}, Color::Hex(0x0b0f15, 0.85f));
    item->availableIn = soon->gameObject();
    item->availableCd = Label(soon->transform(), "Countdown", "00:00:00", 22, STRETCH, {0, 0}, {0, 0}, TEXT);
    // The Ref comes back null once the item is destroyed, where a captured raw pointer would
    // dangle.
    b->onClick.AddListener([i = Ref<LoginRewardItem>(item)] {
      if (LoginRewardItem* ii = i.get()) ii->OnClick();
    });
  }};
}

// One reward of the streak bonus: a 54 unit icon at the left and, 8 units after it, a number that
// is left empty here.
Prefab RewardEntryPrefab() {
  return Prefab{"RewardItem_1", [](GameObject& root) {
    RectTransform* rt = Rect(&root);
    rt->setAnchors({0, 0.5f}, {0, 0.5f});
    rt->setPivot({0, 0.5f});
    rt->setSizeDelta({150, 60});
    auto* entry = root.AddComponent<RewardItem_1>();
    entry->icon = Picture(root.transform(), "Icon", "UI/icon_coin", LEFT, {0, 0}, {54, 54});
    entry->numText = Label(root.transform(), "Num", "", 28, LEFT, {62, 0}, {90, 40}, TEXT, TextAnchor::MiddleLeft, true);
  }};
}

}  // namespace

// Builds the whole panel, fills in the layer's fields and returns the root inactive; showing it is
// up to the caller. The layer has to be given its services, list, prefab and tips before it wakes,
// which is why the build scope is opened before anything is created.
GameObject* BuildLoginRewardPanel(Transform* parent) {
  Engine::BuildScope scope;  // wakes once wired, and only when shown
  const PanelFrame frame = MakePanelFrame(parent, "LoginRewardPanel", "DAILY REWARDS", {1120, 560});
  GameObject* root = frame.root;
  Transform* b = frame.box;
  auto* layer = root->AddComponent<LoginRewardLayer>();
  UseGameServices(*layer);
  frame.close->onClick.AddListener([l = Ref<LoginRewardLayer>(layer)] {
    if (LoginRewardLayer* ll = l.get()) ll->Close();
  });

  const ClippedList days =
      MakeClippedList(b, TOP, {0, -86}, {1080, 254}, LayoutGroup::Axis::Horizontal, Color::Hex(0x0b0f15, 0.6f));
  days.layout->spacing = 10;
  days.layout->padding = {4, 4, 6, 6};
  // The layer gets both halves of the list: the viewport that clips, and the content that the day
  // cards belong in.
  layer->scrollView = days.viewport;
  layer->content = days.content;
  layer->itemPre = DayCardPrefab();

  GameObject* streak = Node(b, "Streak", BOTTOM_LEFT, {40, 120}, {700, 80});
  Label(streak->transform(), "Caption", "STREAK BONUS", 24, LEFT, {0, 0}, {220, 40}, DIM, TextAnchor::MiddleLeft, true);
  GameObject* strip = Node(streak->transform(), "Rewards", LEFT, {230, 0}, {460, 64});
  auto* stripLayout = strip->AddComponent<LayoutGroup>();
  stripLayout->axis = LayoutGroup::Axis::Horizontal;
  stripLayout->spacing = 12;
  stripLayout->controlChildCrossSize = false;
  auto* rewards = strip->AddComponent<RewardItems_1>();
  rewards->itemPrefab = RewardEntryPrefab();
  // The layer gets the whole strip with its caption as well as the reward row alone, so it can
  // hide the one and fill the other.
  layer->streakNode = streak;
  layer->streakRewardsNode = rewards;

  // The claim button and the two tips below share one place: 26 + 80 / 2 and 46 + 40 / 2 both put
  // the centre 66 units above the bottom edge. They would overlap if shown together, so the layer
  // holds each one's game object to switch them.
  Button* claim = MakeButton(b, "Claim", "CLAIM", BOTTOM, {0, 26}, {300, 80}, GOOD, 34);
  claim->onClick.AddListener([l = Ref<LoginRewardLayer>(layer)] {
    if (LoginRewardLayer* ll = l.get()) ll->ClaimDue();
  });
  layer->claimButton = claim->gameObject();
  Text* tip = Label(b, "TomorrowTip", "Come back tomorrow for the next reward", 28, BOTTOM, {0, 46}, {800, 40}, DIM);
  layer->tomorrowTip = tip->gameObject();
  Text* offline = Label(b, "OfflineTip", "The daily rewards show here once the game is online", 28, BOTTOM, {0, 46},
                        {900, 40}, DIM);
  layer->offlineTip = offline->gameObject();
  // Has to happen before the build scope ends at the return, or the finished panel would wake
  // straight away.
  root->SetActive(false);
  return root;
}

// The opener lives on an object of its own because the panel starts inactive, and components on an
// inactive object get no updates. canOpen is kept by the opener, so whatever it captures must last
// as long as the opener does.
void OpenLoginRewardWhenDue(GameObject* loginRewardPanel, std::function<bool()> canOpen) {
  GameObject* host = GameObject::Create("LoginRewardAutoOpen");
  auto* opener = host->AddComponent<LoginRewardAutoOpen>();
  opener->panel = loginRewardPanel;
  opener->canOpen = std::move(canOpen);
  UseGameServices(*opener);
}

}  // namespace vq::content
