/*
 * Walks the transform tree to destroy children, find one by name, or change layers and renderers
 * across a subtree; a null object is ignored.
 */
#include "game/common/CommonUtil.h"

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/render/Renderer.h"
#include "platform/services/Log.h"

namespace vq {

void CommonUtil::removeAllChildren(GameObject* obj) {
  if (!obj) return;
  // Destruction waits for the end of the frame, so the child list stays intact during this loop.
  for (Transform* c : obj->transform()->children()) Destroy(c->gameObject());
}

GameObject* CommonUtil::getChildByName(GameObject* obj, const std::string& name) {
  if (!obj) return nullptr;
  Transform* t = obj->transform()->Find(name);
  return t ? t->gameObject() : nullptr;
}

void CommonUtil::SetLayerRecursively(GameObject* obj, const std::string& layerName) {
  if (!obj) return;
  int layer = LayerMask::NameToLayer(layerName);
  // Checked before anything is changed, so an unknown name leaves the whole tree on its old
  // layers.
  if (layer < 0) {
    Log::warn("CommonUtil.SetLayerRecursively: no layer named {}", layerName);
    return;
  }
  obj->setLayer(layer);
  for (Transform* c : obj->transform()->children()) SetLayerRecursively(c->gameObject(), layerName);
}

void CommonUtil::SetVisible(GameObject* obj, bool visible) {
  if (!obj) return;
  for (Renderer* r : obj->GetComponentsInChildren<Renderer>(false)) r->setEnabled(visible);
}

}  // namespace vq
