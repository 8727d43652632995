// The operator console at "/admin": pages for people and "/admin/api/..." for scripts, served by the
// same process as the game's endpoints. It exists only when an operator token is set; it answers only
// the allowed addresses (403 otherwise), and without the token or a session every page and API answers
// 401. Pages work without JavaScript; only the charts need it.
#pragma once
#include <memory>
#include <string>

#include "admin/AddressRules.h"
#include "admin/ConsoleAuth.h"
#include "admin/ConsoleData.h"
#include "admin/ConsoleSettings.h"
#include "admin/ConsoleStore.h"
#include "admin/RequestStats.h"
#include "app/ServerConfig.h"
#include "domain/Clock.h"
#include "http/Router.h"

namespace vq::server {

class Console {
 public:
  /// `stats` counts the process's requests; `tls` marks the cookies Secure.
  Console(const ServerConfig& config, const Clock& clock, std::unique_ptr<ConsoleStore> store, RequestStats& stats,
          bool tls);
  ~Console();

  void addRoutes(Router& router);

 private:
  using Page = std::function<ApiResponse(const ApiRequest&, const ConsoleOperator&)>;
  ApiHandler page(Page f);
  ApiHandler api(Page f);
  ApiHandler asset(std::string body, std::string type);

  ApiResponse loginForm(const ApiRequest& req, int status, const std::string& problem);
  ApiResponse loginPost(const ApiRequest& req);
  ApiResponse logoutPost(const ApiRequest& req, const ConsoleOperator& op);
  ApiResponse review(const ApiRequest& req, const ConsoleOperator& op, bool json);
  HealthData health();

  const ServerConfig& config_;
  const Clock& clock_;
  std::unique_ptr<ConsoleStore> store_;
  RequestStats& stats_;
  ConsoleAuth auth_;
  AddressRules allowed_;
  std::string chartJs_;
};

}  // namespace vq::server
