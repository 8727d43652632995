/*
 * Shows the ad SDK's state on the screen by polling it. CreateAdController builds a hidden card
 * and a hidden banner on one canvas that outlives scene loads, and hands both to an AdScreen
 * component; its Update then switches them on and off to match the SDK.
 */
#include "content/ads/AdScreen.h"

#include "content/hud/UiKit.h"
#include "game/ads/AdController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/AdsSdk.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace vq::content {

using namespace ui_kit;

void AdScreen::Update() {
  // With no SDK both flags come out false, so whatever was showing is hidden.
  const AdsSdk* sdk = AdsSdk::Get();
  const bool full = sdk && sdk->fullScreenShowing();
  // A full-screen ad takes the banner off the screen while it runs.
  const bool strip = sdk && sdk->bannerVisible() && !full;
  if (fullScreen && fullScreen->activeSelf() != full) fullScreen->SetActive(full);
  if (banner && banner->activeSelf() != strip) banner->SetActive(strip);
}

void CreateAdController() {
  // The canvas is built only together with the controller, so this one check keeps both from being
  // made twice.
  if (AdController::instance) return;
  GameObject* go = GameObject::Create("AdController");
  go->AddComponent<AdController>();
  Canvas* canvas = CreateCanvas("AdScreenCanvas", 1000);  // above every game screen
  DontDestroyOnLoad(canvas->gameObject());
  Transform* root = canvas->gameObject()->transform();
  auto* screen = canvas->gameObject()->AddComponent<AdScreen>();

  Image* card = Panel(root, "AdFullScreen", STRETCH, {0, 0}, {0, 0}, Color::Hex(0x0b0f14));
  card->raycastTarget = true;
  Label(card->transform(), "AdTitle", "ADVERTISEMENT", 64, CENTER, {0, 40}, {900, 90}, ACCENT, TextAnchor::MiddleCenter, true);
  Label(card->transform(), "AdNote", "The game goes on when the ad closes", 26, CENTER, {0, -40}, {900, 40}, DIM);
  card->gameObject()->SetActive(false);
  screen->fullScreen = card->gameObject();

  Image* strip = Panel(root, "AdBanner", BOTTOM, {0, 0}, {640, 100}, Color::Hex(0xf5f5f5, 0.95f));
  Label(strip->transform(), "AdBannerText", "Ad banner", 28, CENTER, {0, 0}, {600, 90}, Color::Hex(0x37474f));
  strip->gameObject()->SetActive(false);
  screen->banner = strip->gameObject();
}

}  // namespace vq::content
