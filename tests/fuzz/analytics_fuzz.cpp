// The analytics event file as the disk holds it, in any state (a crash mid-line, a foreign file).
// Opening never crashes, the next event gets an id above every one found, and what is uploaded is a JSON
// array of events that ends with the new one.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "platform/core/Engine.h"
#include "platform/services/Analytics.h"

namespace {

using namespace vq;

class Capture : public AnalyticsUploader {
 public:
  std::string body;
  void Send(const std::string& b, std::function<void(Outcome)> done) override {
    body = b;
    done(Outcome::Delivered);
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = fuzz::ScratchFolder() + "/analytics";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
  fuzz::WriteFile(dir + "/events.jsonl", fuzz::Text(data, size));

  Engine engine;
  AnalyticsService* s = AnalyticsService::Get();
  AnalyticsSettings settings;
  settings.dir = dir;
  settings.batchEvents = 100000;
  settings.batchBytes = 1u << 24;
  s->Configure(settings);
  const int64_t found = s->lastId();
  auto up = std::make_shared<Capture>();
  s->SetUploader(up);
  s->LogEvent("fuzz", {{"n", 1}});
  if (s->lastId() <= found) fuzz::Fail("the new event did not get an id above the ones found");
  for (int i = 0; i < 3 && up->body.empty(); ++i) {
    s->Flush();
    engine.Step(0.1f);
  }
  if (up->body.empty()) fuzz::Fail("nothing was uploaded");
  const auto batch = nlohmann::json::parse(up->body, nullptr, false);
  if (!batch.is_array() || batch.empty()) fuzz::Fail("an upload is not a JSON array of events");
  if (batch.back().value("name", "") != "fuzz" || batch.back().value("id", int64_t{0}) != s->lastId())
    fuzz::Fail("the new event is not the last uploaded");
  return 0;
}
