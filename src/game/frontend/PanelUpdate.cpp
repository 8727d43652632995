/*
 * Turns the update panel's two ways out, to the store or dismissed, into an action followed by a
 * report to the home context's UpdateRemind; where the context or platform service is missing,
 * that step is skipped.
 */
#include "game/frontend/PanelUpdate.h"

#include "game/frontend/HomeContext.h"
#include "game/frontend/StoreLinks.h"
#include "platform/core/GameObject.h"
#include "platform/services/Application.h"

namespace vq {

void PanelUpdate::Awake() { ctx_ = HomeContext::Of(this); }

void PanelUpdate::SetForced() {
  if (GameObject* b = buttonClose.get()) b->SetActive(false);
}

void PanelUpdate::GoToUpdate() {
  if (HomePlatform* p = ServiceOf(ctx_, &HomeContext::platform)) p->OpenURL(StoreLinks::AppWebPage(Application::identifier()));
  if (HomeContext* c = ctx_.get()) c->UpdateRemind("goto");
}

void PanelUpdate::Close() {
  gameObject()->SetActive(false);
  if (HomeContext* c = ctx_.get()) c->UpdateRemind("close");
}

}  // namespace vq
