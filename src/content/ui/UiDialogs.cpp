/*
 * Builds the two dialogs as templates and creates the long-lived controllers that scenes share.
 * Both templates start from the same frame, which hands back its two labels, then add their own
 * component, buttons and navigation scope. The UI controller takes both templates and gets a focus
 * frame on a canvas of its own. Each Ensure function looks for an existing instance first, so
 * calling it again builds nothing new.
 */
#include "content/ui/UiDialogs.h"

#include "content/ui/UiFactory.h"
#include "content/audio/GameClips.h"
#include "content/ui/HomeSprites.h"
#include "game/ui/ConfirmPanel.h"
#include "game/ui/MenuNavigator.h"
#include "game/ui/NavigationScope.h"
#include "game/ui/MessageDialog.h"
#include "game/ui/SoundController.h"
#include "game/ui/UIController.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"

namespace vq::content {
namespace {

/// Dim backdrop that swallows taps, and the panel with its title and message labels.
Image* DialogFrame(GameObject& root, Text*& title, Text*& message) {
  RectTransform* rt = EnsureRectTransform(&root);
  rt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->setSizeDelta({1280, 720});
  // The dim image sits on the root itself, so the panel, as its child, is drawn over it.
  auto* dim = root.AddComponent<Image>();
  dim->setColor(palette::dim);
  Image* panel = MakePanel(root.transform(), "Panel");
  Place(panel->gameObject(), {0.5f, 0.5f}, {0, 0}, {680, 380});
  title = MakeText(panel->transform(), "Title", "", 38, palette::accent, TextAnchor::MiddleCenter);
  title->setFontStyle(FontStyle::Bold);
  // Anchor and pivot are both at the top edge, so the title covers 24 to 80 units below the top of
  // the panel. The message covers 80 to 260, and buttons 72 high placed 32 above the bottom start
  // at 276, so changing one of these sizes means checking the others.
  Place(title->gameObject(), {0.5f, 1}, {0, -24}, {620, 56}, {0.5f, 1});
  message = MakeText(panel->transform(), "Message", "", 30, palette::text, TextAnchor::MiddleCenter);
  Place(message->gameObject(), {0.5f, 0.5f}, {0, 20}, {600, 180});
  return panel;
}

}  // namespace

Prefab MessageDialogPrefab() {
  return {"MessageDialog", [](GameObject& root) {
            Text *title = nullptr, *message = nullptr;
            Image* panel = DialogFrame(root, title, message);
            auto* d = root.AddComponent<MessageDialog>();
            d->title = title;
            d->message = message;
            Button* close = MakeButton(panel->transform(), "CloseButton", "OK", palette::accent);
            Place(close->gameObject(), {0.5f, 0}, {0, 32}, {220, 72}, {0.5f, 0});
            // Going back presses the same button as OK, so both ways out run the listener below.
            root.AddComponent<NavigationScope>()->backButton = close;
            // The listener keeps a Ref and tests it on each click instead of relying on the raw
            // pointer.
            Ref<MessageDialog> ref(d);
            close->onClick.AddListener([ref] {
              // The click sound is optional: with no sound controller the dialog still closes.
              if (SoundController::instance) SoundController::instance->playButton();
              if (ref) ref->Close();
            });
          }};
}

Prefab ConfirmDialogPrefab() {
  return {"ConfirmPanel", [](GameObject& root) {
            Text *title = nullptr, *message = nullptr;
            Image* panel = DialogFrame(root, title, message);
            auto* p = root.AddComponent<ConfirmPanel>();
            p->title = title;
            p->content = message;
            Ref<ConfirmPanel> ref(p);
            Button* cancel = MakeButton(panel->transform(), "CancelButton", "Cancel", palette::cancel);
            // The buttons are 220 wide with centres 130 left and right of the middle, which leaves
            // a gap of 40 between them.
            Place(cancel->gameObject(), {0.5f, 0}, {-130, 32}, {220, 72}, {0.5f, 0});
            cancel->onClick.AddListener([ref] {
              if (ref) ref->Close();
            });
            Button* ok = MakeButton(panel->transform(), "ConfirmButton", "Confirm", palette::confirm);
            auto* nav = root.AddComponent<NavigationScope>();
            // Going back means Cancel, while the focus starts on Confirm, so leaving the dialog by
            // the back button does not confirm it.
            nav->backButton = cancel;
            nav->firstSelected = ok;
            Place(ok->gameObject(), {0.5f, 0}, {130, 32}, {220, 72}, {0.5f, 0});
            ok->onClick.AddListener([ref] {
              // The click only passes the confirmation on; what follows, closing included, is up
              // to the panel.
              if (ref) ref->OnConfirm();
            });
          }};
}

UIController* EnsureUIController() {
  if (UIController::instance) return UIController::instance;
  Engine::BuildScope scope;
  GameObject* go = GameObject::Create("UIController");
  auto* c = go->AddComponent<UIController>();
  c->messageDialogTemplate = MessageDialogPrefab();
  c->confirmDialogTemplate = ConfirmDialogPrefab();
  // Keyboard and pad focus serve every scene, so the navigator lives with the dialog host.
  auto* nav = go->AddComponent<MenuNavigator>();
  Canvas* focusCanvas = CreateCanvas("FocusCanvas", 300);
  // This canvas is a separate object from the controller's, so it needs its own call to survive a
  // scene change; the navigator keeps using the frame's rectangle.
  DontDestroyOnLoad(focusCanvas->gameObject());
  Image* frame = MakeImage(focusCanvas->transform(), "FocusFrame", Color::white(), SPRITE_FOCUS);
  frame->setType(Image::Type::Sliced);
  // The frame lies over the focused widget and would otherwise take the taps meant for it.
  frame->raycastTarget = false;
  frame->gameObject()->SetActive(false);
  nav->focusFrame = frame->rectTransform();
  return c;
}

SoundController* EnsureSoundController() {
  if (SoundController::instance) return SoundController::instance;
  Engine::BuildScope scope;
  GameObject* go = GameObject::Create("SoundController");
  auto* music = go->AddComponent<AudioSource>();
  // No clip is assigned to either source here, so neither should start by itself.
  music->playOnAwake = false;
  music->fadeIn = 1.2f;  // the music comes up under the engine instead of starting with it
  go->AddComponent<AudioSource>()->playOnAwake = false;
  // Both sources are on the object before the controller is added, the music one first. No field
  // here tells the controller which is which, so keep that order.
  auto* s = go->AddComponent<SoundController>();
  // The game's clips are made once at start-up; a test that skipped that gets its own copies.
  auto clip = [](const char* name) {
    auto c = GameClip(name);
    return c ? c : SynthesizeClip(name);
  };
  s->bgMusics = {clip(clips::BasicMetal)};
  s->homeMusic = clip(clips::HomeMusic);
  s->button = clip(clips::Button);
  s->gameOver = clip(clips::GameOver);
  s->claimReward = clip(clips::ClaimReward);
  return s;
}

}  // namespace vq::content
