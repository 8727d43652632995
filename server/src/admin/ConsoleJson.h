// The console's JSON answers: the same figures as its pages, for scripts that hold the operator token.
#pragma once
#include <nlohmann/json.hpp>

#include "admin/ConsoleBoard.h"
#include "admin/ConsoleData.h"

namespace vq::server {

nlohmann::json ToJson(const OverviewData& d);
nlohmann::json ToJson(const PlayersData& d);
nlohmann::json ToJson(const PlayerData& d);
nlohmann::json ToJson(const ConsoleBoard& b);
nlohmann::json ToJson(const ActivityData& d);
nlohmann::json ToJson(const HealthData& d);
nlohmann::json ToJson(const ActionsData& d);

}  // namespace vq::server
