// What the main thread and the HTTP worker share about one transfer: the request, written before the
// hand-over, and the reply, written by the worker before it sets done.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/services/Http.h"

namespace vq::detail {

struct HttpState {
  enum class Method { Get, PostForm, PostJson, PostText };

  Method method = Method::Get;
  std::string url;
  HttpFields headers;
  std::string body;
  HttpSettings settings;

  /// The frame that handed the transfer over; its reply is seen from the next frame on.
  int64_t sentFrame = 0;
  std::atomic<bool> done{false};
  std::atomic<bool> cancelled{false};
  HttpReply reply;

  /// The worker's last word on the transfer.
  void Finish(HttpReply r) {
    reply = std::move(r);
    done.store(true, std::memory_order_release);
  }
};

}  // namespace vq::detail
