// Scene-tree helpers shared by the game's views.
#pragma once
#include <string>

namespace vq {

class GameObject;

class CommonUtil {
 public:
  /// Destroys every direct child of obj (at the end of the frame).
  static void removeAllChildren(GameObject* obj);
  /// The first direct child named name, or null (also for a null obj); grandchildren are not searched.
  static GameObject* getChildByName(GameObject* obj, const std::string& name);
  /// Puts obj and all its descendants, inactive ones too, on the named layer.
  static void SetLayerRecursively(GameObject* obj, const std::string& layerName);
  /// Enables or disables every mesh renderer of the active objects under obj, obj included.
  static void SetVisible(GameObject* obj, bool visible);
};

}  // namespace vq
