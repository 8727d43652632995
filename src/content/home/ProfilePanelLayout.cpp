// The profile panel: the avatar and nickname on the left, with the buttons that edit the nickname and
// show the avatars; on the right the avatar grid, or the nickname editor while editing.
#include "content/home/HomePanels.h"
#include "content/home/HomeWidgets.h"
#include "content/ui/HomeSprites.h"
#include "content/ui/ProfileSprites.h"
#include "content/ui/UiSprites.h"
#include "game/frontend/AvatarGridItem.h"
#include "game/frontend/OfferServices.h"
#include "game/frontend/ProfileDisplays.h"
#include "game/frontend/ProfilePanel.h"
#include "game/race/hud/CurrencyNodes.h"
#include "game/ui/NavigationScope.h"
#include "platform/core/GameObject.h"
#include "platform/ui/LayoutGroup.h"

namespace vq::content {
namespace {

using namespace home;

// Five columns take 5 * 124 + 4 * 12 spacing + 2 * 10 padding = 688, which fits the grid's width
// of 720. A wider cell or a sixth column has to be checked against that sum.
constexpr Vector2 kCell{124, 144};

/// One avatar cell on root: the picture, the in-use check, the lock with the price and the video offer.
void AvatarCell(GameObject& root) {
  // This runs as the build function of a prefab, so it dresses the object it is given instead of
  // creating one. The root itself becomes the cell's face and button.
  EnsureRectTransform(&root)->setSizeDelta(kCell);
  Image* face = root.AddComponent<Image>();
  face->setSprite(UiSprite(SPRITE_BUTTON));
  face->setType(Image::Type::Sliced);
  face->setColor(kCard);
  auto* cell = root.AddComponent<Button>();
  cell->targetGraphic = face;
  Transform* c = root.transform();
  Image* icon = MakeImage(c, "Icon", Color::white(), "UI/Avatar/1");
  icon->raycastTarget = false;
  Place(icon->gameObject(), {0.5f, 1}, {0, -10}, {104, 104}, {0.5f, 1});

  // The shade covers the whole cell, and the padlock, gem and price are its children, so switching
  // lockNode switches them together. It takes no pointer hits, which lets a locked cell still be
  // tapped.
  Image* lock = MakeImage(c, "Locked", Color::Hex(0x020617, 0.62f), SPRITE_BUTTON);
  lock->setType(Image::Type::Sliced);
  lock->raycastTarget = false;
  lock->rectTransform()->StretchToParent();
  Image* pad = MakeImage(lock->transform(), "Lock", Color::white(), SPRITE_LOCK);
  pad->raycastTarget = false;
  Place(pad->gameObject(), {0.5f, 1}, {0, -34}, {44, 44}, {0.5f, 1});
  Image* gem = MakeImage(lock->transform(), "Gem", Color::white(), "UI/icon_gem");
  gem->raycastTarget = false;
  // The gem spans -43 to -9 from the cell's middle and the price -2 to 58, so the pair stays
  // inside the half width of 62.
  Place(gem->gameObject(), {0.5f, 0}, {-26, 6}, {34, 34}, {0.5f, 0});
  Text* price = MakeText(lock->transform(), "Price", "0", 24, palette::accent, TextAnchor::MiddleLeft);
  price->setFontStyle(FontStyle::Bold);
  Place(price->gameObject(), {0.5f, 0}, {28, 6}, {60, 34}, {0.5f, 0});

  Image* mark = MakeImage(c, "InUse", kGood, SPRITE_CIRCLE);
  mark->raycastTarget = false;
  Place(mark->gameObject(), {1, 1}, {-4, -4}, {36, 36}, {1, 1});
  Image* check = MakeImage(mark->transform(), "Check", Color::white(), SPRITE_CHECK);
  check->raycastTarget = false;
  check->rectTransform()->StretchToParent();

  // The video button uses the same corner as the in-use mark. Being larger, 44 against 36, and
  // made later, it would cover the mark if both were on.
  Button* ad = MakeButton(c, "WatchAd", "", kGood, {44, 44});
  Place(ad->gameObject(), {1, 1}, {-4, -4}, {44, 44}, {1, 1});
  Image* video = MakeImage(ad->transform(), "Icon", Color::white(), SPRITE_VIDEO);
  video->raycastTarget = false;
  Place(video->gameObject(), {0.5f, 0.5f}, {0, 2}, {32, 32});

  // The item gets the switchable parts as objects and the picture and price as components; the
  // values set above are placeholders until it fills them in.
  auto* item = cell->gameObject()->AddComponent<AvatarGridItem>();
  item->imageIcon = icon;
  item->selectImage = mark->gameObject();
  item->lockNode = lock->gameObject();
  item->priceText = price;
  item->adButton = ad->gameObject();
  Ref<AvatarGridItem> ref(item);
  // The cell's tap goes straight to Use, while the video button below plays the click sound first
  // and then asks for the video.
  cell->onClick.AddListener([ref] {
    if (ref) ref->Use();
  });
  ad->onClick.AddListener([ref] {
    if (!ref) return;
    if (OfferServices* o = OffersOf(ref.get())) o->PlayButton();
    ref->watchAd();
  });
}

}  // namespace

// Builds the left column, then two nodes sharing the right side, collecting in refs the parts that
// ProfilePanel works with. The component is added after the layout and receives refs when it is
// complete; the buttons are wired last because their listeners need the component.
GameObject* BuildProfilePanel(Transform* parent) {
  RegisterUiSprites();
  RegisterProfileSprites();
  Sheet sheet = ModalSheet(parent, "ProfilePanel", "PROFILE", {1140, 640});
  Transform* p = sheet.panel->transform();
  ProfilePanel::SceneRefs refs;

  // The player: avatar, nickname and what can be changed.
  Image* ring = MakeImage(p, "AvatarRing", palette::accent, SPRITE_CIRCLE);
  ring->raycastTarget = false;
  Place(ring->gameObject(), {0, 1}, {60, -104}, {196, 196}, {0, 1});
  Image* photo = MakeImage(ring->transform(), "ImageProfile", Color::white(), "UI/Avatar/1");
  photo->raycastTarget = false;
  // The picture is 182 inside a ring of 196, leaving an accent rim of 7 all round.
  Place(photo->gameObject(), {0.5f, 0.5f}, {0, 0}, {182, 182});
  photo->gameObject()->AddComponent<Avatar>()->image = photo;
  refs.imageProfile = photo;

  // The name and its edit button share one node, so ProfilePanel can switch them together; the
  // avatars button and the gem counter are outside it and unaffected.
  GameObject* display = CreateUIObject("NicknameDisplay", p);
  Place(display, {0, 1}, {34, -316}, {300, 120}, {0, 1});
  Text* name = MakeText(display->transform(), "NickName", "", 34, palette::text);
  name->setFontStyle(FontStyle::Bold);
  name->setHorizontalOverflow(HorizontalWrapMode::Overflow);
  // A long nickname shrinks to its column instead of running under the avatar grid.
  name->setBestFit(true, 16);
  Place(name->gameObject(), {0.5f, 1}, {0, 0}, {300, 46}, {0.5f, 1});
  // The component sits on the label it writes to, so the text can start empty here.
  name->gameObject()->AddComponent<NickName>()->text = name;
  Button* edit = WideButton(display->transform(), "EditNickname", SPRITE_EDIT, "EDIT NAME", kCardEdge, {0.5f, 0},
                            {0, 0}, {240, 62}, 26);
  refs.nicknameDisplay = display;

  Button* avatars = WideButton(p, "AvatarsButton", "", "AVATARS", palette::accent, {0, 0}, {64, 120}, {240, 70}, 28);
  Counter gems = CounterPill(p, "ProfileGems", "UI/icon_gem", {0, 0}, {64, 34}, 240);
  gems.root->AddComponent<GemNode>()->label = gems.value;
  // The balance is for display here, so the plus is hidden. Nothing in the pill shifts, because
  // the number's box has a fixed place.
  gems.plus->gameObject()->SetActive(false);

  // The avatar grid.
  GameObject* avatarsNode = CreateUIObject("AvatarsNode", p);
  // The grid and the nickname editor below use this same rectangle, so one can stand in for the
  // other; change both together. Its left edge is at 1140 - 36 - 720 = 384, clear of the left
  // column, which ends at 334.
  Place(avatarsNode, {1, 1}, {-36, -100}, {720, 500}, {1, 1});
  ScrollRect* grid = MakeScrollList(avatarsNode->transform(), "AvatarGrid", {720, 500});
  EnsureRectTransform(grid->gameObject())->StretchToParent();
  auto* layout = grid->content->gameObject()->AddComponent<LayoutGroup>();
  layout->columns = 5;
  layout->spacing = 12;
  layout->padding = {10, 10, 10, 10};
  // The content takes its height from the rows of cells, so the scrolling range follows the number
  // of avatars.
  layout->fitContent = true;
  refs.avatarsNode = avatarsNode;
  // The list's content is handed over, not the list itself, because the cells have to become
  // children of the part that scrolls.
  refs.avatarsScrollView = grid->content.get();
  // No cell is built here. The prefab pairs a name with AvatarCell, which runs for each cell made
  // from it.
  refs.avatarItemPrefab = Prefab{"AvatarCell", AvatarCell};

  // The nickname editor, where the grid was.
  GameObject* editor = CreateUIObject("EditNicknameNode", p);
  Place(editor, {1, 1}, {-36, -100}, {720, 500}, {1, 1});
  Image* back = MakePanel(editor->transform(), "Card", kCard);
  back->rectTransform()->StretchToParent();
  Heading(editor->transform(), "EditTitle", "NEW NICKNAME", 30, {0.5f, 1}, {0, -50}, {600, 44}, TextAnchor::MiddleCenter);
  InputField* input = MakeInputField(editor->transform(), "InputNickname", "Your nickname", {560, 72});
  Place(input->gameObject(), {0.5f, 1}, {0, -150}, {560, 72});
  input->characterLimit = 32;  // longer names can be typed, and are then refused with the reason
  GameObject* rules = CreateUIObject("NicknameRules", editor->transform());
  Place(rules, {0.5f, 1}, {0, -214}, {600, 40});
  // The limits are spelled out both here and in the error message below, as fixed text; if the
  // allowed length changes, both must follow.
  Text* rulesText = MakeText(rules->transform(), "Text", "3 to 16 characters", 24, palette::muted);
  rulesText->rectTransform()->StretchToParent();
  Text* invalid = MakeText(editor->transform(), "NicknameInvalid", "The nickname must have 3 to 16 characters", 26,
                           Color::Hex(0xF87171));
  invalid->setFontStyle(FontStyle::Bold);
  Place(invalid->gameObject(), {0.5f, 1}, {0, -262}, {640, 40});
  // Centred 150 to either side and 250 wide, the two buttons leave 50 between them.
  Button* cancel = WideButton(editor->transform(), "CancelNickname", "", "CANCEL", palette::cancel, {0.5f, 0},
                              {-150, 50}, {250, 80}, 30);
  Button* confirm = WideButton(editor->transform(), "ConfirmNickname", "", "CONFIRM", kGood, {0.5f, 0}, {150, 50},
                               {250, 80}, 30);
  // Neither the editor nor its error text is switched off here; what shows at first is up to
  // ProfilePanel, which holds both.
  refs.editNicknameNode = editor;
  refs.inputNickname = input;
  refs.nicknameRules = rules;
  refs.nicknameInvalid = invalid->gameObject();

  GameObject* root = sheet.root;
  auto* panel = root->AddComponent<ProfilePanel>();
  // Assigned after every field of refs has been filled, since parts added to refs later would not
  // reach the panel.
  panel->sceneRefs = refs;
  Ref<ProfilePanel> ref(panel);
  // Every button clicks, then does what it is for.
  auto on = [ref](Button* b, void (ProfilePanel::*f)()) {
    // ref and f are captured by value, so the listener stays valid after this function returns.
    // The panel is looked up on each click, and nothing happens, not even the sound, if it is
    // gone.
    b->onClick.AddListener([ref, f] {
      ProfilePanel* pp = ref.get();
      if (!pp) return;
      if (OfferServices* o = OffersOf(pp)) o->PlayButton();
      (pp->*f)();
    });
  };
  on(edit, &ProfilePanel::TouchChangeNickname);
  on(avatars, &ProfilePanel::TouchChangeAvatar);
  on(cancel, &ProfilePanel::TouchCancelNickname);
  on(confirm, &ProfilePanel::ConfirmChangeNickname);
  on(sheet.close, &ProfilePanel::Close);
  auto* nav = root->AddComponent<NavigationScope>();
  nav->backButton = sheet.close;
  // Hidden last, like the other panels; activating the returned root opens it.
  root->SetActive(false);
  return root;
}

}  // namespace vq::content
