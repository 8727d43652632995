// A request the server refuses: an HTTP status, the protocol's non-zero "ret", a stable error word and
// a sentence for people. Every refusal reaches the client as {"ret": N, "error": "word", "message": "..."}.
#pragma once
#include <stdexcept>
#include <string>

namespace vq::server {

struct ApiError : std::runtime_error {
  ApiError(int httpStatus, int retCode, std::string errorCode, const std::string& message)
      : std::runtime_error(message), status(httpStatus), ret(retCode), code(std::move(errorCode)) {}
  int status;
  int ret;
  std::string code;
};

// The "ret" codes of refusals.
inline constexpr int kRetBadRequest = 1;
inline constexpr int kRetUnauthorized = 2;
inline constexpr int kRetForbidden = 3;
inline constexpr int kRetNotFound = 4;
inline constexpr int kRetRateLimited = 5;
inline constexpr int kRetTooLarge = 6;
inline constexpr int kRetUnavailable = 7;

inline ApiError BadRequest(std::string code, const std::string& message) {
  return ApiError(400, kRetBadRequest, std::move(code), message);
}

}  // namespace vq::server
