// The analytics reports the online clients send. The analytics controller implements it; an empty
// link means no analytics runs and the report is dropped.
#pragma once
#include <string>

namespace vq {

class OnlineAnalytics {
 public:
  virtual ~OnlineAnalytics() = default;
  /// kind: "login" or "queryuser".
  virtual void loginFail(const std::string& kind) = 0;
};

}  // namespace vq
