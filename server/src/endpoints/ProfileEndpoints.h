// "/login", "/queryuser", "/snapshot" and "/booking": the player's account, device token and profile.
#pragma once
#include "endpoints/ServerContext.h"
#include "http/Router.h"

namespace vq::server {

void AddProfileEndpoints(Router& router, const ServerContext& ctx);

/// The game's player level of an experience total: level L begins at 100 × (L − 1)², at most 999.
int LevelOfExp(int64_t exp);

}  // namespace vq::server
