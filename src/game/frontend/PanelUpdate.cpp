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
  HomeServices& s = ServicesOf(ctx_);
  s.OpenURL(StoreLinks::AppWebPage(Application::identifier()));
  s.updateRemind("goto", s.lastestVersion());
}

void PanelUpdate::Close() {
  gameObject()->SetActive(false);
  HomeServices& s = ServicesOf(ctx_);
  s.updateRemind("close", s.lastestVersion());
}

}  // namespace vq
