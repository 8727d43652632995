// Base of everything that draws (mesh renderers, particle renderers); enabling it shows or hides it.
#pragma once
#include "platform/core/Component.h"

namespace vq {

class Renderer : public Component {
 public:
  bool castShadows = true;
  bool receiveShadows = true;
};

}  // namespace vq
