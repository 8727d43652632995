/*
 * Keeps one host alive across scene loads and builds dialogs on request. A Show call checks its
 * template, instantiates it under the given parent or the host's canvas, sizes it to the canvas
 * and fills in the text fields that the template has. The static instance is set in Awake and
 * cleared in OnDestroy, so it is null outside that span. The Show methods return null when no
 * dialog could be made, so callers have to check the result.
 */
#include "game/ui/UIController.h"

#include "game/ui/ConfirmPanel.h"
#include "game/ui/MessageDialog.h"
#include "platform/core/Engine.h"
#include "platform/services/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace vq {
namespace {

/// Scale 1, at the parent's origin, as large as the canvas it is on.
void PlaceFullScreen(GameObject* go) {
  RectTransform* rt = EnsureRectTransform(go);
  rt->setLocalScale({1, 1, 1});
  rt->setLocalPosition({0, 0, 0});
  // The object has to be parented before this runs, because the size comes from a canvas found
  // through its parents; without one, 1280 by 720 is used.
  Canvas* canvas = go->GetComponentInParent<Canvas>();
  Vector2 size = canvas ? canvas->size() : Vector2{1280, 720};
  rt->SetSizeWithCurrentAnchors(0, size.x);
  rt->SetSizeWithCurrentAnchors(1, size.y);
}

}  // namespace

UIController* UIController::instance = nullptr;

void UIController::Awake() {
  // A second host destroys its own object and leaves the first one in place.
  if (instance && instance != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
  DontDestroyOnLoad(gameObject());
}

void UIController::OnDestroy() {
  // The check keeps a destroyed duplicate from clearing the pointer to the surviving host.
  if (instance == this) instance = nullptr;
}

Transform* UIController::DialogParent(Transform* parent) {
  if (parent) return parent;
  if (!dialogCanvas) {
    // Dialogs without a parent still need a canvas to be seen: the host keeps one above all others.
    Canvas* c = GetComponent<Canvas>();
    // A canvas already on the host keeps its own sorting order; 100 is set just on one added here.
    if (!c) {
      EnsureRectTransform(gameObject());
      c = gameObject()->AddComponent<Canvas>();
      c->sortingOrder = 100;
    }
    dialogCanvas = c;
  }
  return dialogCanvas->transform();
}

MessageDialog* UIController::ShowMsgDialog(const std::string& msg, int countDown, const std::string& title) {
  return ShowMsgDialog(nullptr, msg, countDown, title);
}

MessageDialog* UIController::ShowMsgDialog(Transform* parent, const std::string& msg, int countDown,
                                           const std::string& title) {
  if (!messageDialogTemplate) {
    Log::error("UIController.ShowMsgDialog: no dialog template");
    return nullptr;
  }
  GameObject* go = Instantiate(messageDialogTemplate, DialogParent(parent));
  auto* dialog = go ? go->GetComponent<MessageDialog>() : nullptr;
  if (!dialog) return nullptr;
  PlaceFullScreen(go);
  if (dialog->title) dialog->title->setText(title);
  if (dialog->message) dialog->message->setText(msg);
  dialog->closeCountdown = countDown;
  return dialog;
}

ConfirmPanel* UIController::ShowConfirmDialog(Transform* parent, const std::string& title, const std::string& msg,
                                              std::function<void()> onConfirm) {
  if (!confirmDialogTemplate) {
    Log::error("UIController.ShowConfirmDialog: no dialog template");
    return nullptr;
  }
  GameObject* go = Instantiate(confirmDialogTemplate, DialogParent(parent));
  auto* panel = go ? go->GetComponent<ConfirmPanel>() : nullptr;
  if (!panel) return nullptr;
  // An empty callback is not registered, since calling an empty std::function throws.
  if (onConfirm) panel->OnConfirmAction.AddListener(std::move(onConfirm));
  PlaceFullScreen(go);
  if (panel->title) panel->title->setText(title);
  if (panel->content) panel->content->setText(msg);
  return panel;
}

}  // namespace vq
