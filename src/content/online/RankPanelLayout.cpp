// The leaderboard panel's layout: a shaded backdrop, a box with the title and a close button, the mode
// tabs down the left (home copy), the period buttons, the column headings and the scrolled rows.
#include <algorithm>
#include <cctype>

#include "content/hud/UiKit.h"
#include "content/online/OnlinePanels.h"
#include "content/online/PanelFrame.h"
#include "content/ui/UiSprites.h"
#include "game/config/RacingGameConfig.h"
#include "game/online/OnlinePanelServices.h"
#include "game/online/RankLevelTab.h"
#include "game/online/RankPeriod.h"
#include "game/online/RankPracticeItem.h"
#include "game/online/RankPracticePanel.h"
#include "game/race/GameManager.h"
#include "game/race/RaceContext.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/Prefs.h"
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

const Color kRow = Color::Hex(0x1c2533, 0.95f);
const Color kOwnRow = Color::Hex(0xffb300, 0.30f);
const Color kInk = Color::Hex(0x1b2431);
constexpr float kRowHeight = 100;
constexpr float kListWidth = 820;

// The day count is handed to RankPeriod::daysRange and also names the button's object, as in
// "Period7".
struct Period {
  int days;
  const char* caption;
};
// Order matters: the buttons run left to right in this order, and the first entry starts out
// selected.
constexpr Period kPeriods[] = {{1, "TODAY"}, {7, "WEEK"}, {30, "MONTH"}};

/// Rank, crown, avatar, name, level, score and age across one row; the highlight behind it all.
Prefab RankItemPrefab() {
  return Prefab{"RankPracticeItem", [](GameObject& root) {
    RectTransform* rt = Rect(&root);
    // The row takes its width from the list content and brings only its height, which has to agree
    // with the itemHeight given to the panel.
    rt->setAnchors({0, 1}, {1, 1});
    rt->setPivot({0.5f, 1});
    rt->setSizeDelta({0, kRowHeight});
    root.AddComponent<Image>()->setColor(Color::clear());
    Transform* t = root.transform();
    auto* item = root.AddComponent<RankPracticeItem>();
    // Children go back to front: the row plate, then the own-row tint, whose 0.30 alpha lets the
    // plate show through, then the pictures and texts.
    Panel(t, "Base", STRETCH, {0, 0}, {-8, -8}, kRow);
    item->bg = Panel(t, "OwnRow", STRETCH, {0, 0}, {-8, -8}, kOwnRow);
    // The crown and the rank number share one slot, 72 wide from x 14, so a change to either
    // position should move both.
    item->crownIcon = Picture(t, "Crown", "UI/Rank/rank_1", LEFT, {14, 0}, {72, 72});
    item->rankText = Label(t, "Rank", "", 30, LEFT, {14, -2}, {72, 60}, TEXT, TextAnchor::MiddleCenter, true);
    item->avatarIcon = Picture(t, "Avatar", "UI/Avatar/1", LEFT, {100, 0}, {76, 76});
    item->nameText = Label(t, "Name", "", 30, LEFT, {192, 12}, {280, 40}, TEXT, TextAnchor::MiddleLeft, true);
    item->nameText->setBestFit(true, 16);  // a long nickname stays clear of the score beside it
    item->lvlText = Label(t, "Level", "", 22, LEFT, {192, -22}, {140, 30}, DIM, TextAnchor::MiddleLeft);
    item->scoreText = Label(t, "Score", "", 32, RIGHT, {-190, 0}, {220, 50}, ACCENT, TextAnchor::MiddleRight, true);
    item->timeText = Label(t, "Time", "", 22, RIGHT, {-20, 0}, {150, 40}, DIM, TextAnchor::MiddleRight);
  }};
}

/// One mode tab: a light plate with the mode's icon and name.
Prefab RankTabPrefab() {
  return Prefab{"RankLevelTab", [](GameObject& root) {
    RectTransform* rt = Rect(&root);
    rt->setAnchors({0.5f, 1}, {0.5f, 1});
    rt->setPivot({0.5f, 1});
    rt->setSizeDelta({200, 90});
    auto* plate = root.AddComponent<Image>();
    plate->setSprite(UiSprite(SPRITE_BUTTON));
    plate->setType(Image::Type::Sliced);
    plate->setColor(Color(0.5f, 0.5f, 0.5f));
    auto* b = root.AddComponent<Button>();
    auto* tab = root.AddComponent<RankLevelTab>();
    // This takes the plate image, not the Button component made above.
    tab->button = plate;
    tab->icon = Picture(root.transform(), "Icon", "UI/Level/mode_endless", LEFT, {8, 2}, {64, 64});
    tab->title = Label(root.transform(), "Title", "", 17, LEFT, {76, 2}, {118, 60}, kInk, TextAnchor::MiddleLeft, true);
    // The listener holds a Ref and checks it at the click, so it does nothing once the tab is
    // gone.
    b->onClick.AddListener([t = Ref<RankLevelTab>(tab)] {
      if (RankLevelTab* tt = t.get()) tt->Choose();
    });
  }};
}

// The tabs flag decides the object name, the rank type and where the list starts; an empty
// subtitle leaves the mode label out.
struct RankPanelShape {
  bool tabs;
  Vector2 box;
  std::string subtitle;  // the race copy names its mode
};

// Builds both copies of the leaderboard and wires every node the RankPracticePanel needs before
// returning the hidden root. Offsets are taken from the box's top: period buttons at 84, headings
// at 150, list at 184. Moving one band means moving those below it.
GameObject* BuildRankPanel(Transform* parent, const RankPanelShape& shape) {
  Engine::BuildScope scope;  // wakes once wired, and only when shown
  const PanelFrame frame =
      MakePanelFrame(parent, shape.tabs ? "RankPanel" : "RaceRankPanel", "LEADERBOARD", shape.box);
  GameObject* root = frame.root;
  Transform* b = frame.box;
  auto* panel = root->AddComponent<RankPracticePanel>();
  UseGameServices(*panel);
  // NONE goes with the copy that has no tabs, whose mode comes from InitLevel instead of a tab.
  panel->rankType = shape.tabs ? RankType::NORMAL : RankType::NONE;
  panel->itemHeight = kRowHeight;
  if (!shape.subtitle.empty())
    Label(b, "Mode", shape.subtitle, 26, TOP_RIGHT, {-96, -96}, {300, 36}, TEXT, TextAnchor::MiddleRight, true);
  frame.close->onClick.AddListener([p = Ref<RankPracticePanel>(panel)] {
    if (RankPracticePanel* pp = p.get()) pp->Close();
  });

  // The tab column ends at 14 + 224 = 238, so 250 leaves a gap of 12. With the 820 wide list the
  // content ends at 1070 in the 1120 box, or at 840 in the 880 box without tabs.
  const float listLeft = shape.tabs ? 250 : 20;
  if (shape.tabs) {
    // For a box 650 high the column is 550 high and runs from 86 to 636, leaving 14 below it.
    Image* back = Panel(b, "TabsBack", TOP_LEFT, {14, -86}, {224, shape.box.y - 100}, Color::Hex(0x0b0f15, 0.6f));
    // Tabs hang from the column's top centre, 100 units apart.
    GameObject* tabs = Node(back->transform(), "Levels", TOP, {0, -12}, {200, 400});
    panel->levelsNode = tabs;
    panel->tabPrefab = RankTabPrefab();
  }

  float x = listLeft;
  bool first = true;
  for (const Period& p : kPeriods) {
    // The first button gets the white plate to match the selected flag set below; the others start
    // green. Colour and flag must agree, or the panel opens with the wrong period lit.
    Button* btn = MakeButton(b, std::string("Period") + std::to_string(p.days), p.caption, TOP_LEFT, {x, -84},
                             {170, 56}, first ? Color::white() : Color(0, 1, 0), 24);
    if (Text* caption = btn->GetComponentInChildren<Text>()) caption->setColor(kInk);
    auto* period = btn->gameObject()->AddComponent<RankPeriod>();
    period->daysRange = p.days;
    period->button = btn->gameObject();
    period->text = btn->GetComponentInChildren<Text>();
    period->selected = first;
    btn->onClick.AddListener([r = Ref<RankPeriod>(period)] {
      if (RankPeriod* rr = r.get()) rr->Touch();
    });
    // A step of 184 is the button's 170 plus a gap of 14, so the home copy's buttons start at 250,
    // 434 and 618.
    x += 184;
    first = false;
  }

  // The headings repeat the anchors and offsets of the labels in RankItemPrefab (14, 192, -190 and
  // -20), so a column moved there has to be moved here too.
  Transform* heads = Node(b, "Headings", TOP_LEFT, {listLeft, -150}, {kListWidth, 30})->transform();
  Label(heads, "Rank", "RANK", 18, LEFT, {14, 0}, {72, 30}, DIM);
  Label(heads, "Player", "PLAYER", 18, LEFT, {192, 0}, {200, 30}, DIM, TextAnchor::MiddleLeft);
  Label(heads, "Score", "SCORE", 18, RIGHT, {-190, 0}, {220, 30}, DIM, TextAnchor::MiddleRight);
  Label(heads, "When", "WHEN", 18, RIGHT, {-20, 0}, {150, 30}, DIM, TextAnchor::MiddleRight);

  // A 650 high box gives a list of 450, from 184 down to 634. Less the viewport's inset of 12, a
  // little over four rows of 100 are in view at once.
  const Vector2 listSize{kListWidth, shape.box.y - 200};
  const ClippedList list =
      MakeClippedList(b, TOP_LEFT, {listLeft, -184}, listSize, LayoutGroup::Axis::Vertical, Color::Hex(0x0b0f15, 0.9f));
  panel->content = list.content;
  panel->scrollView = list.viewport;
  panel->itemPre = RankItemPrefab();
  // Same place and size as the list and made after it, so the veil is drawn over the rows.
  GameObject* loading = Node(b, "Loading", TOP_LEFT, {listLeft, -184}, listSize);
  Panel(loading->transform(), "Veil", STRETCH, {0, 0}, {0, 0}, Color::Hex(0x0b0f15, 0.55f));
  Label(loading->transform(), "Text", "LOADING...", 30, CENTER, {0, 0}, {400, 50}, TEXT, TextAnchor::MiddleCenter, true);
  panel->loadingNode = loading;
  // The root is hidden while the build scope is still open, so the panel does not wake until a
  // scene shows it.
  root->SetActive(false);
  return root;
}

}  // namespace

GameObject* BuildHomeRankPanel(Transform* parent) { return BuildRankPanel(parent, {true, {1120, 650}, ""}); }

GameObject* BuildRaceRankPanel(Transform* parent, int mode) {
  std::string name = RacingGameConfig::singleLevelName(mode);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return BuildRankPanel(parent, {false, {880, 650}, name});
}

// Needs a finish menu that already hangs under a canvas; without a manager, a menu or a parent it
// returns having added nothing.
void AddRaceRankPanel(GameManager* gm) {
  GameObject* finish = gm ? gm->sceneRefs.finishMenu.get() : nullptr;
  Transform* canvas = finish ? finish->transform()->parent() : nullptr;
  if (!canvas) return;
  // The session reads its mode when it wakes; the scene is built before that, from the same choice.
  GameObject* panel = BuildRaceRankPanel(canvas, Prefs::GetInt("single_play_mode", 9901));
  // Handed over before the button's place is looked for, so a result panel with no "Content" child
  // still gets the leaderboard, only without its button.
  gm->sceneRefs.rankPanel = panel;
  Transform* content = nullptr;
  // Only direct children are searched, and if several carry the name the last one is used.
  for (int i = 0; i < finish->transform()->childCount(); ++i)
    if (finish->transform()->GetChild(i)->gameObject()->name() == "Content") content = finish->transform()->GetChild(i);
  if (!content) return;
  Button* show = MakeButton(content, "Rank", "RANKING", TOP, {0, -76}, {200, 40}, Color::Hex(0x37474f), 20);
  show->onClick.AddListener([g = Ref<GameManager>(gm)] {
    if (GameManager* m = g.get()) m->ShowRank();
  });
}

}  // namespace vq::content
