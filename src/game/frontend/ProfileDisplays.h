// The nickname and the avatar wherever a scene shows them: each follows its change on the event bus
// while it is active.
#pragma once
#include "platform/core/Component.h"

namespace vq {

class GenericDictionary;
class Image;
class Text;

class NickName : public Component {
 public:
  /// The label it writes (its own object's when not set).
  Ref<Text> text;
  void Refresh();
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnChange(GenericDictionary*) { Refresh(); }
};

class Avatar : public Component {
 public:
  /// The image it sets (its own object's when not set).
  Ref<Image> image;
  /// An avatar id missing from the catalogue leaves the picture as it is.
  void Refresh();
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnChange(GenericDictionary*) { Refresh(); }
};

}  // namespace vq
