// The coin and gem offers: one panel layout for either currency, with the balance and the button that
// pays a free amount for a rewarded video. The race builds the gem copy into its screen too.
#include "content/home/HomePanels.h"
#include "content/home/HomeWidgets.h"
#include "content/ui/HomeSprites.h"
#include "content/ui/ProfileSprites.h"
#include "content/ui/UiSprites.h"
#include "game/frontend/CurrencyPanel.h"
#include "game/frontend/OfferServices.h"
#include "game/ui/NavigationScope.h"
#include "platform/core/GameObject.h"

namespace vq::content {

using namespace home;

// Any type other than GEM gets the coin version. The type picks the icon, texts and object name
// here, and is also passed to CurrencyPanel, so look and behaviour come from one argument.
GameObject* BuildCurrencyPanel(Transform* parent, MoneyType moneyType) {
  // Registered before any image is made, because the images name their sprites. The panel does
  // this itself since it is also built outside the home screen.
  RegisterUiSprites();
  RegisterProfileSprites();
  const bool gem = moneyType == MoneyType::GEM;
  const std::string icon = gem ? "UI/icon_gem" : "UI/icon_coin";
  Sheet sheet = ModalSheet(parent, gem ? "GemPanel" : "CoinPanel", gem ? "GEMS" : "COINS", {760, 470});
  Transform* p = sheet.panel->transform();

  Image* card = MakePanel(p, "BalanceCard", kCard);
  Place(card->gameObject(), {0.5f, 1}, {0, -108}, {640, 120}, {0.5f, 1});
  Image* big = MakeImage(card->transform(), "Icon", Color::white(), icon);
  big->raycastTarget = false;
  Place(big->gameObject(), {0, 0.5f}, {24, 0}, {96, 96}, {0, 0.5f});
  Text* caption = MakeText(card->transform(), "Caption", "BALANCE", 24, palette::muted, TextAnchor::MiddleLeft);
  Place(caption->gameObject(), {0, 0.5f}, {140, 22}, {300, 34}, {0, 0.5f});
  Text* balance = MakeText(card->transform(), "Balance", "0", 46, palette::text, TextAnchor::MiddleLeft);
  balance->setFontStyle(FontStyle::Bold);
  Place(balance->gameObject(), {0, 0.5f}, {140, -20}, {460, 56}, {0, 0.5f});

  // The amounts are fixed text, not read from the code that pays them, so a change to the reward
  // has to be repeated here.
  Text* offer = MakeText(p, "OfferText", gem ? "Watch a short video for 20 to 31 free gems"
                                             : "Watch a short video for 200 to 319 free coins",
                         26, palette::text);
  Place(offer->gameObject(), {0.5f, 1}, {0, -262}, {680, 40}, {0.5f, 1});
  // This text lies where the video button goes and is made before it. It needs no switching of its
  // own here: the button covers it, and it shows once adButton is switched off.
  Text* waiting = MakeText(p, "NoVideo", "Looking for a video...", 24, palette::muted);
  Place(waiting->gameObject(), {0.5f, 0}, {0, 62}, {420, 40}, {0.5f, 0});
  Button* watch = WideButton(p, "WatchAdButton", SPRITE_VIDEO, gem ? "FREE GEMS" : "FREE COINS", kGood, {0.5f, 0}, {0, 40},
                             {380, 92}, 34);
  // WideButton returns just the button, so its icon is found by the name given there. Without this
  // the video sprite would be stretched to the square icon box.
  if (Transform* ic = watch->transform()->Find("Icon")) ic->gameObject()->GetComponent<Image>()->setPreserveAspect(true);

  GameObject* root = sheet.root;
  auto* panel = root->AddComponent<CurrencyPanel>();
  panel->moneyType = moneyType;
  panel->adButton = watch->gameObject();
  panel->balanceText = balance;
  // The listeners keep a Ref and test it on each click, so a click that comes after the component
  // is gone does nothing.
  Ref<CurrencyPanel> ref(panel);
  watch->onClick.AddListener([ref] {
    if (!ref) return;
    // The click sound is optional: without OfferServices it is skipped, and the video is still
    // requested.
    if (OfferServices* o = OffersOf(ref.get())) o->PlayButton();
    ref->watchAd();
  });
  sheet.close->onClick.AddListener([ref] {
    if (ref) ref->TouchClose();
  });
  auto* nav = root->AddComponent<NavigationScope>();
  nav->backButton = sheet.close;
  nav->firstSelected = watch;
  // Hidden as the last step, once all is wired; whoever opens the panel activates the returned
  // root.
  root->SetActive(false);
  return root;
}

GameObject* BuildCoinPanel(Transform* parent) { return BuildCurrencyPanel(parent, MoneyType::COIN); }
GameObject* BuildGemPanel(Transform* parent) { return BuildCurrencyPanel(parent, MoneyType::GEM); }

}  // namespace vq::content
