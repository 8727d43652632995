// The achievements panel: a scrolled list of entries 140 units high, each with the achievement's icon,
// its stage's title and description, the gem reward, and the progress bar, the claim button or the
// claimed mark.
#include "content/home/HomePanels.h"
#include "content/home/HomeWidgets.h"
#include "content/ui/HomeSprites.h"
#include "content/ui/ProfileSprites.h"
#include "content/ui/UiSprites.h"
#include "game/frontend/AchieveItem.h"
#include "game/frontend/AchieveLayerManager.h"
#include "game/frontend/OfferServices.h"
#include "game/ui/NavigationScope.h"
#include "platform/core/GameObject.h"
#include "platform/ui/LayoutGroup.h"

namespace vq::content {
namespace {

using namespace home;

// Builds one list entry under root, which the prefab supplies. The picture, texts and three
// right-hand states are made first and handed to AchieveItem at the end. The height comes from the
// manager's own constant, so entry and list agree on it.
void AchieveEntry(GameObject& root) {
  EnsureRectTransform(&root)->setSizeDelta({0, AchieveLayerManager::ENTRY_HEIGHT});
  Transform* r = root.transform();
  Image* card = MakePanel(r, "Card", kCard);
  card->raycastTarget = false;
  Place(card->gameObject(), {0.5f, 0.5f}, {0, 0}, {0, 0});
  card->rectTransform()->StretchToParent();
  // Must follow the stretch: with anchors on the parent's edges, the size delta is a difference
  // from the parent. A 140 high entry gives a card 128 high, leaving a gap between neighbours.
  card->rectTransform()->setSizeDelta({-8, -12});
  Transform* c = card->transform();

  Image* icon = MakeImage(c, "Icon", Color::white(), "UI/achieve_bike");
  icon->raycastTarget = false;
  Place(icon->gameObject(), {0, 0.5f}, {16, 0}, {100, 100}, {0, 0.5f});
  Text* title = MakeText(c, "Title", "", 30, palette::text, TextAnchor::MiddleLeft);
  title->setFontStyle(FontStyle::Bold);
  // The icon ends at 16 + 100 = 116, so text starts at 136, 20 units clear of it. In the 128 high
  // card the description ends 82 units down and the reward row begins at 84.
  Place(title->gameObject(), {0, 1}, {136, -8}, {500, 42}, {0, 1});
  Text* desc = MakeText(c, "Desc", "", 24, palette::muted, TextAnchor::MiddleLeft);
  desc->setHorizontalOverflow(HorizontalWrapMode::Overflow);
  Place(desc->gameObject(), {0, 1}, {136, -48}, {520, 34}, {0, 1});

  GameObject* reward = CreateUIObject("Reward", c);
  Place(reward, {0, 0}, {136, 4}, {200, 40}, {0, 0});
  Image* gem = MakeImage(reward->transform(), "Gem", Color::white(), "UI/icon_gem");
  gem->raycastTarget = false;
  Place(gem->gameObject(), {0, 0.5f}, {0, 0}, {38, 38}, {0, 0.5f});
  Text* num = MakeText(reward->transform(), "NumReward", "0", 28, palette::accent, TextAnchor::MiddleLeft);
  num->setFontStyle(FontStyle::Bold);
  Place(num->gameObject(), {0, 0.5f}, {44, 0}, {150, 40}, {0, 0.5f});

  // Progress, claim button and claimed mark are anchored to the same spot at the right edge, so
  // they overlap unless one is shown at a time.
  GameObject* progress = CreateUIObject("Progress", c);
  Place(progress, {1, 0.5f}, {-24, 0}, {280, 70}, {1, 0.5f});
  Image* back = MakeImage(progress->transform(), "Bar", Color::Hex(0x0F172A), SPRITE_ROUND);
  back->setType(Image::Type::Sliced);
  back->raycastTarget = false;
  Place(back->gameObject(), {0.5f, 0}, {0, 8}, {280, 20}, {0.5f, 0});
  Image* fill = MakeImage(back->transform(), "Fill", Color::Hex(0x38BDF8));
  fill->raycastTarget = false;
  fill->rectTransform()->StretchToParent();
  // A filled image draws a share of its stretched rectangle, so progress changes through the fill
  // amount and the rectangle keeps its size.
  fill->setType(Image::Type::Filled);
  fill->setFillMethod(Image::FillMethod::Horizontal);
  Text* progressText = MakeText(progress->transform(), "ProgressText", "", 26, palette::text);
  progressText->setFontStyle(FontStyle::Bold);
  Place(progressText->gameObject(), {0.5f, 1}, {0, 0}, {280, 36}, {0.5f, 1});

  Button* claim = WideButton(c, "ClaimButton", "", "CLAIM", kGood, {1, 0.5f}, {-24, 0}, {220, 80}, 32);

  GameObject* claimed = CreateUIObject("Claimed", c);
  Place(claimed, {1, 0.5f}, {-24, 0}, {240, 80}, {1, 0.5f});
  Image* medal = MakeImage(claimed->transform(), "Medal", palette::accent, SPRITE_MEDAL);
  medal->raycastTarget = false;
  Place(medal->gameObject(), {0, 0.5f}, {0, 0}, {64, 64}, {0, 0.5f});
  Text* done = MakeText(claimed->transform(), "Text", "COMPLETED", 26, palette::accent, TextAnchor::MiddleLeft);
  done->setFontStyle(FontStyle::Bold);
  Place(done->gameObject(), {0, 0.5f}, {72, 0}, {170, 40}, {0, 0.5f});

  auto* item = root.AddComponent<AchieveItem>();
  item->icon = icon;
  item->textTitle = title;
  item->textDesc = desc;
  item->textNumReward = num;
  item->nodeReward = reward;
  item->nodeClaimed = claimed;
  item->buttonClaim = claim;
  item->nodeProgress = progress;
  item->progressBar = fill;
  item->textProgress = progressText;
  // The listener holds a Ref rather than the bare pointer, so a press after the item is gone does
  // nothing.
  claim->onClick.AddListener([ref = Ref<AchieveItem>(item)] {
    if (ref) ref->Claim();
  });
}

}  // namespace

// Returns the panel's root, already hidden. Sprites are registered before any shape that names one
// is made.
GameObject* BuildAchievePanel(Transform* parent) {
  RegisterUiSprites();
  RegisterProfileSprites();
  Sheet sheet = ModalSheet(parent, "AchievePanel", "ACHIEVEMENTS", {1140, 640});
  ScrollRect* list = MakeScrollList(sheet.panel->transform(), "AchieveList", {1080, 520});
  Place(list->gameObject(), {0.5f, 0}, {0, 24}, {1080, 520}, {0.5f, 0});
  auto* layout = list->content->gameObject()->AddComponent<LayoutGroup>();
  layout->fitContent = true;

  GameObject* root = sheet.root;
  auto* panel = root->AddComponent<AchieveLayerManager>();
  panel->scrollView = list;
  panel->content = list->content.get();
  // The prefab carries the builder function, so no entry is built here; AchieveEntry runs when the
  // manager makes an entry from it.
  panel->itemPre = Prefab{"AchieveEntry", AchieveEntry};
  sheet.close->onClick.AddListener([ref = Ref<AchieveLayerManager>(panel)] {
    // The panel is checked first because OffersOf is asked through it. Without offer services the
    // click sound is skipped and the panel still closes.
    if (!ref) return;
    if (OfferServices* o = OffersOf(ref.get())) o->PlayButton();
    ref->Close();
  });
  auto* nav = root->AddComponent<NavigationScope>();
  nav->backButton = sheet.close;
  root->SetActive(false);
  return root;
}

}  // namespace vq::content
