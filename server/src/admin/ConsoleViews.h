// The console's pages as HTML: each takes what its page shows (ConsoleData) and the operator it is for.
#pragma once
#include <string>

#include "admin/ConsoleAuth.h"
#include "admin/ConsoleBoard.h"
#include "admin/ConsoleData.h"
#include "admin/Html.h"
#include "http/Api.h"

namespace vq::server {

/// The login form; `next` is the console address to return to after logging in.
ApiResponse LoginView(int status, const std::string& nonce, const std::string& problem, const std::string& cookie,
                      const std::string& next);
ApiResponse OverviewView(const OverviewData& d, const ConsoleOperator& op);
ApiResponse PlayersView(const PlayersData& d, const ConsoleOperator& op);
ApiResponse PlayerView(const PlayerData& d, const ConsoleOperator& op);
ApiResponse BoardView(const ConsoleBoard& board, const std::vector<int>& periods, const ConsoleOperator& op);
ApiResponse ActivityView(const ActivityData& d, const ConsoleOperator& op);
ApiResponse HealthView(const HealthData& d, const ConsoleOperator& op);
ApiResponse ActionsView(const ActionsData& d, const ConsoleOperator& op);

/// The description console.js draws charts from, as a <script type="application/json"> element.
HtmlOut ChartsScript(const nlohmann::json& charts);

}  // namespace vq::server
