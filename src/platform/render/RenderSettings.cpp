#include "platform/render/RenderSettings.h"

namespace vq {

RenderSettings& RenderSettings::current() {
  static RenderSettings fallback;  // only outside an engine (never in the game)
  Engine* e = Engine::current();
  return e ? e->service<RenderSettings>() : fallback;
}

}  // namespace vq
