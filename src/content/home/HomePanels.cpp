#include "content/home/HomePanels.h"

namespace vq::content {

void BuildGarageViews(GameObject*, GameObject*) {}

}  // namespace vq::content
