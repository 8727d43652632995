// The engine's HTTP service: one worker thread that runs every transfer on a libcurl multi handle and
// wakes up when a request is handed over. Made on the first request, stopped (transfers abandoned)
// with the engine.
#pragma once
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/detail/HttpState.h"

namespace vq::detail {

class CurlHttpService : public EngineService {
 public:
  CurlHttpService();
  ~CurlHttpService() override;

  /// Hands a transfer to the worker; returns at once.
  void Submit(std::shared_ptr<HttpState> s);
  /// Wakes the worker so it notices cancelled transfers.
  void Wake();
  int inFlight() const { return inFlight_.load(); }

  HttpSettings settings;

 private:
  struct Worker;
  void Run();

  std::unique_ptr<Worker> w_;
  std::mutex mutex_;
  std::vector<std::shared_ptr<HttpState>> incoming_;
  std::atomic<int> inFlight_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace vq::detail
