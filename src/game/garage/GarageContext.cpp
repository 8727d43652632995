/*
 * Gives the context its own live store and live dialogs.
 */
#include "game/garage/GarageContext.h"

#include <memory>

namespace vq {

void UseGameServices(GarageContext& ctx) {
  ctx.store.Own(std::make_unique<LiveGarageStore>());
  ctx.dialogs.Own(std::make_unique<LiveGarageDialogs>());
}

}  // namespace vq
