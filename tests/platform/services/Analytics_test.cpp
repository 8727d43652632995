// The analytics service keeps every event as a JSON line in its rotated files and hands them on in
// batches; a batch that did not arrive is sent again later, a batch refused whole is split until the
// one bad event is found, and nothing delivered goes again after a restart.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <deque>
#include <filesystem>
#include <fstream>

#include "platform/services/Analytics.h"
#include "platform/services/Log.h"
#include "platform/services/detail/AnalyticsStore.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

using Outcome = AnalyticsUploader::Outcome;

/// Answers each batch with the next scripted outcome (Delivered once the script is used up).
class ScriptedUploader : public AnalyticsUploader {
 public:
  std::deque<Outcome> script;
  std::vector<nlohmann::json> delivered;
  int sends = 0;
  void Send(const std::string& body, std::function<void(Outcome)> done) override {
    ++sends;
    const Outcome o = script.empty() ? Outcome::Delivered : script.front();
    if (!script.empty()) script.pop_front();
    if (o == Outcome::Delivered)
      for (const auto& e : nlohmann::json::parse(body)) delivered.push_back(e);
    done(o);
  }
};

class AnalyticsTest : public test::EngineTest {
 protected:
  AnalyticsService& Service() { return *AnalyticsService::Get(); }
  std::vector<nlohmann::json> Lines() {
    Service().Flush();
    std::vector<nlohmann::json> out;
    detail::AnalyticsStore store(dir->path() + "/analytics", 1 << 30, 8);
    for (const std::string& f : store.Files()) {
      std::ifstream in(f);
      std::string line;
      while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
    }
    return out;
  }
  /// Frames of 0.1 s, each after the worker has caught up, so the test does not race its thread.
  void RunSeconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 10); ++i) {
      Service().Flush();
      Frames(1, 0.1f);
    }
  }
  /// One event stored, `tail` written after it as a crash or a disk would leave it, the game started
  /// again with one more event, and a second of sending: what reached the uploader.
  std::shared_ptr<ScriptedUploader> RestartAfterTail(const std::string& tail) {
    Analytics::LogEvent("update", {{"name", std::string("goto")}, {"version", std::string("2.0")}});
    Service().Flush();
    {
      std::ofstream out(Service().eventFile(), std::ios::app | std::ios::binary);
      out << tail;
    }
    engine.reset();
    engine = std::make_unique<Engine>();
    Analytics::LogEvent("update", {{"name", std::string("close")}, {"version", std::string("2.0")}});
    auto up = std::make_shared<ScriptedUploader>();
    Service().SetUploader(up);
    RunSeconds(1);
    return up;
  }
};

TEST_F(AnalyticsTest, EachEventIsOneLineWithItsNameParametersSequenceAndTime) {
  Analytics::LogEvent("level_start", {{"name", std::string("arcade")}});
  Analytics::LogEvent("ad_fail_load", {{"name", std::string("banner")}, {"cnt", 1}});
  Analytics::LogEvent("open_rank", {{"from", std::string()}});
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["name"], "level_start");
  EXPECT_EQ(lines[0]["params"], nlohmann::json({{"name", "arcade"}}));
  EXPECT_EQ(lines[1]["params"]["cnt"], 1) << "integers stay integers";
  EXPECT_TRUE(lines[1]["params"]["cnt"].is_number_integer());
  EXPECT_EQ(lines[2]["params"]["from"], "") << "an empty text is an empty value";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[static_cast<size_t>(i)]["id"], i + 1);
  EXPECT_EQ(lines[0]["time"].get<std::string>().size(), 19u) << "yyyy-MM-dd HH:mm:ss";
}

TEST_F(AnalyticsTest, TheFilesStayUnderTheCapAndTheSequenceGoesOnAfterARestart) {
  AnalyticsSettings s;
  s.maxFileBytes = 2000;
  s.keepFiles = 2;
  Service().Configure(s);
  for (int i = 0; i < 200; ++i) Analytics::LogEvent("reward_ad_touch", {{"name", std::string("shop")}});
  Service().Flush();
  detail::AnalyticsStore store(dir->path() + "/analytics", s.maxFileBytes, s.keepFiles);
  const auto files = store.Files();
  EXPECT_EQ(files.size(), 3u);
  for (const auto& f : files) EXPECT_LE(std::filesystem::file_size(f), s.maxFileBytes) << f;
  const auto kept = Lines();
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.back()["id"], 200);
  for (size_t i = 1; i < kept.size(); ++i) EXPECT_EQ(kept[i]["id"], kept[i - 1]["id"].get<int>() + 1);

  engine.reset();
  engine = std::make_unique<Engine>();  // a new run
  Service().Configure(s);
  Analytics::LogEvent("update", {{"name", std::string("show")}, {"version", std::string("1.2")}});
  EXPECT_EQ(Lines().back()["id"], 201);
}

TEST_F(AnalyticsTest, FailedUploadsLoseNothingAndDeliverEachEventOnceInOrder) {
  AnalyticsSettings s;
  s.batchEvents = 4;
  s.uploadEverySeconds = 1;
  s.retrySeconds = 1;
  Service().Configure(s);
  auto up = std::make_shared<ScriptedUploader>();
  up->script = {Outcome::Failed, Outcome::Failed, Outcome::Delivered, Outcome::Failed};
  Service().SetUploader(up);
  for (int i = 0; i < 10; ++i) Analytics::LogEvent("level_end", {{"name", std::string("time")}});
  RunSeconds(1);
  EXPECT_EQ(up->sends, 1);
  EXPECT_EQ(Service().failedUploads(), 1);
  RunSeconds(1.5);
  EXPECT_EQ(up->sends, 2) << "the second try waits twice as long";
  RunSeconds(20);
  ASSERT_EQ(up->delivered.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(up->delivered[static_cast<size_t>(i)]["id"], i + 1);
  EXPECT_EQ(Service().uploadedId(), 10);
  EXPECT_EQ(Lines().size(), 10u) << "the file keeps what was sent";

  // A restart sends only what came after.
  engine.reset();
  engine = std::make_unique<Engine>();
  Service().Configure(s);
  auto again = std::make_shared<ScriptedUploader>();
  Service().SetUploader(again);
  Analytics::LogEvent("level_start", {{"name", std::string("dunk")}});
  RunSeconds(3);
  ASSERT_EQ(again->delivered.size(), 1u);
  EXPECT_EQ(again->delivered[0]["id"], 11);
}

TEST_F(AnalyticsTest, ABatchRefusedWholeIsSplitUntilOnlyTheBadEventIsDropped) {
  AnalyticsSettings s;
  s.batchEvents = 8;
  Service().Configure(s);
  // Refuses any batch that holds event 6.
  class Picky : public AnalyticsUploader {
   public:
    std::vector<int> delivered;
    void Send(const std::string& body, std::function<void(Outcome)> done) override {
      const auto batch = nlohmann::json::parse(body);
      for (const auto& e : batch)
        if (e["id"] == 6) return done(Outcome::Refused);
      for (const auto& e : batch) delivered.push_back(e["id"]);
      done(Outcome::Delivered);
    }
  };
  auto up = std::make_shared<Picky>();
  Service().SetUploader(up);
  for (int i = 0; i < 8; ++i) Analytics::LogEvent("banner_ad", {{"name", std::string("show")}});
  RunSeconds(2);
  EXPECT_EQ(up->delivered, (std::vector<int>{1, 2, 3, 4, 5, 7, 8}));
  EXPECT_EQ(Service().uploadedId(), 8);
  EXPECT_TRUE(Log::CapturedContains("event 6 was refused"));
}

TEST_F(AnalyticsTest, ALineCutByACrashIsSkippedAndTheRestStillGoes) {
  auto up = RestartAfterTail("{\"id\":2,\"name\":\"lev");
  ASSERT_EQ(up->delivered.size(), 2u);
  EXPECT_EQ(up->delivered[0]["params"]["name"], "goto");
  EXPECT_EQ(up->delivered[1]["params"]["name"], "close");
  EXPECT_EQ(up->delivered[1]["id"], 2);
}

TEST_F(AnalyticsTest, ALineEndingInBytesTheDiskZeroFilledGoesInABatchThatStillParses) {
  auto up = RestartAfterTail("{\"id\":2,\"name\":\"level_start\",\"params\":{\"name\":\"arcade\"}}" +
                             std::string(6, '\0') + '\n');
  ASSERT_EQ(up->delivered.size(), 3u);
  EXPECT_EQ(up->delivered[1]["name"], "level_start");
  EXPECT_EQ(up->delivered[2]["id"], 3);
}

}  // namespace
}  // namespace vq
