// The HTTP client against real servers on 127.0.0.1: replies and requests arrive intact, every way a
// transfer can fail ends as a network error within its limits while frames keep running, and TLS
// trusts only a certificate it can verify.
#include "platform/services/Http.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/core/GameObject.h"
#include "support/FaultServer.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

using test::Fault;
using test::FaultReply;
using test::FaultRequest;
using test::FaultServer;

/// Awaits one transfer in a routine, as the game's clients do.
class Fetcher : public Component {
 public:
  // Stays true once set, so a test that fetches again must clear it first, or RunUntilDone returns
  // at once with the old reply.
  bool done = false;
  HttpReply reply;
  int64_t resumedAtFrame = -1;

  void Fetch(HttpTransfer t) { StartCoroutine(Run(std::move(t))); }

 private:
  // The transfer is taken by value so that it lives in the coroutine's own frame while the routine
  // is suspended.
  Routine Run(HttpTransfer t) {
    reply = co_await t;
    // Set only after the reply is stored, so whoever sees done can read the reply.
    done = true;
    resumedAtFrame = Time::frameCount();
  }
};

class HttpTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The big path answers 4096 bytes for the length limit test; other paths are echoed in the
    // body, which shows which request a reply belongs to.
    server = std::make_unique<FaultServer>([this](const FaultRequest& r) {
      if (r.path == "/big") return FaultReply{200, std::string(4096, 'x')};
      return FaultReply{200, R"({"ret":0,"path":")" + r.path + "\"}"};
    });
    ASSERT_TRUE(server->Start());
    fetcher = GameObject::Create("Fetcher")->AddComponent<Fetcher>();
  }
  void TearDown() override {
    server.reset();
    EngineTest::TearDown();
  }

  /// Steps frames (a millisecond of real time apart) until the fetcher has its reply; answers the count.
  int RunUntilDone(int maxFrames = 20000) {
    int n = 0;
    // The bound keeps a transfer that never ends from hanging the test; callers check done or the
    // reply afterwards to tell the two apart.
    while (!fetcher->done && n < maxFrames) {
      Frames(1);
      ++n;
      if (!fetcher->done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return n;
  }

  HttpSettings Quick(long totalMs) {
    HttpSettings s;
    s.connectTimeoutMs = totalMs;
    s.totalTimeoutMs = totalMs;
    // Far longer than the 300 ms and 2000 ms limits used in the failure table, so there the total
    // limit decides and not the low-speed rule.
    s.lowSpeedSeconds = 30;
    return s;
  }

  std::unique_ptr<FaultServer> server;
  Fetcher* fetcher = nullptr;
};

TEST_F(HttpTest, AGetResumesItsRoutineWithTheReplyOnALaterFrame) {
  const int64_t startFrame = Time::frameCount();
  fetcher->Fetch(Http::Get(server->base() + "/time?uid=0", {{"Authorization", "Bearer abc"}}));
  EXPECT_FALSE(fetcher->done) << "a transfer never finishes inside the call";
  RunUntilDone();
  ASSERT_TRUE(fetcher->done);
  // The routine may not resume in the frame that started the transfer, so game code never sees a
  // reply inside its own call.
  EXPECT_GT(fetcher->resumedAtFrame, startFrame);
  EXPECT_TRUE(fetcher->reply.ok()) << fetcher->reply.error;
  EXPECT_EQ(fetcher->reply.status, 200);
  EXPECT_EQ(fetcher->reply.body, R"({"ret":0,"path":"/time"})");
  const auto reqs = server->requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "GET");
  EXPECT_EQ(reqs[0].rawQuery, "uid=0");
  EXPECT_EQ(reqs[0].headers.at("authorization"), "Bearer abc");
  EXPECT_EQ(reqs[0].headers.count("content-type"), 0u) << "a GET carries no body";
  EXPECT_EQ(Http::InFlight(), 0);
}

TEST_F(HttpTest, QueryValuesArePercentEncodedAndArriveIntact) {
  struct Case {
    std::string value, encoded;
  };
  // Letters, digits and - . _ ~ pass unchanged and the rest is escaped byte by byte, so ü becomes
  // its two UTF-8 bytes, %C3%BC. A plus must be escaped too, because form decoding would read a
  // bare one as a space.
  const Case cases[] = {{"Pixel 7 Pro", "Pixel%207%20Pro"},
                        {"2024-02-29 23:59:59", "2024-02-29%2023%3A59%3A59"},
                        {"a&b=c?d#e", "a%26b%3Dc%3Fd%23e"},
                        {"1+1/2%", "1%2B1%2F2%25"},
                        {"-._~AZaz09", "-._~AZaz09"},
                        {"Müller", "M%C3%BCller"},
                        {"", ""}};
  std::string url = server->base() + "/echo?uid=7";
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(Http::EscapeQueryValue(cases[i].value), cases[i].encoded) << cases[i].value;
    url += "&k" + std::to_string(i) + "=" + Http::EscapeQueryValue(cases[i].value);
  }
  fetcher->Fetch(Http::Get(url));
  RunUntilDone();
  ASSERT_TRUE(fetcher->reply.ok()) << fetcher->reply.error;
  const FaultRequest r = server->requests().at(0);
  // Seven cases plus the uid make eight parameters; an unescaped & in a value would have split it
  // and raised the count.
  ASSERT_EQ(r.query.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(r.Q("k" + std::to_string(i)), cases[i].value);
}

TEST_F(HttpTest, AFormPostSendsItsFieldsInOrderAsAUrlencodedBody) {
  const HttpFields form = {{"gem", "5"}, {"coin", "1200"}, {"uname", "Mr T & co"}, {"dress", "{}"}, {"exp", "0"}};
  // Form values get the same escaping as query values, so a space is %20 and not a plus.
  EXPECT_EQ(Http::EncodeForm(form), "gem=5&coin=1200&uname=Mr%20T%20%26%20co&dress=%7B%7D&exp=0");
  fetcher->Fetch(Http::PostForm(server->base() + "/snapshot?uid=9", form, {{"Authorization", "Bearer t"}}));
  RunUntilDone();
  ASSERT_TRUE(fetcher->reply.ok()) << fetcher->reply.error;
  const FaultRequest r = server->requests().at(0);
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.Q("uid"), "9");
  EXPECT_EQ(r.headers.at("content-type"), "application/x-www-form-urlencoded");
  // With an Expect header a client may hold back the body until the server gives its go-ahead,
  // which would delay the post.
  EXPECT_EQ(r.headers.count("expect"), 0u);
  EXPECT_EQ(r.form, form);
}

// Each way of failing ends as an error (never as a reply) within the limits, with frames running on.
TEST_F(HttpTest, EveryFailureBelowHttpIsANetworkErrorWithinTheLimits) {
  struct Case {
    const char* name;
    Fault fault;
    bool stopServer;
    HttpSettings settings;
    // The table leaves off the first letter of the expected words, so "imed out" matches with
    // either a capital or a small t.
    const char* errorHas;
  };
  // The total limit of 60 s is out of reach here, so the one-second low-speed rule has to end the
  // transfer, and the error must say "slow".
  HttpSettings lowSpeed;
  lowSpeed.totalTimeoutMs = 60000;
  lowSpeed.lowSpeedSeconds = 1;
  const Case cases[] = {
      {"connection refused", Fault::None, true, Quick(2000), "onnect"},
      {"accepted, never read", Fault::Unread, false, Quick(300), "imed out"},
      {"accept and never answer", Fault::NeverAnswer, false, Quick(300), "imed out"},
      {"answer after the time-out", Fault::AnswerLate, false, Quick(300), "imed out"},
      {"reply lost after the work was done", Fault::LostReply, false, Quick(2000), ""},
      {"too slow for the low-speed limit", Fault::NeverAnswer, false, lowSpeed, "slow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stopServer) {
      // A stopped server leaves nothing listening on its port, which gives the refused connection;
      // the next row starts it again and reads its base address afresh.
      server->Stop();
    } else if (!server->running()) {
      ASSERT_TRUE(server->Start());
    }
    server->SetFault(c.fault, 1);
    // The late answer comes after 1500 ms, well past that row's limit of 300 ms.
    server->lateMs = 1500;
    Http::Configure(c.settings);
    fetcher->done = false;
    fetcher->Fetch(Http::Get(server->base() + "/report_booking?uid=1"));
    const int frames = RunUntilDone();
    ASSERT_TRUE(fetcher->done);
    EXPECT_FALSE(fetcher->reply.ok());
    // Status zero marks that no HTTP reply came, which keeps these failures apart from a server's
    // own error status.
    EXPECT_EQ(fetcher->reply.status, 0);
    EXPECT_NE(fetcher->reply.error.find(c.errorHas), std::string::npos) << fetcher->reply.error;
    // The other faults can end almost at once, so only the hanging ones have a frame count to
    // check. A 300 ms wait with 1 ms sleeps allows up to about 300 frames, and 20 leaves room for
    // a slow machine.
    if (c.fault == Fault::NeverAnswer || c.fault == Fault::Unread || c.fault == Fault::AnswerLate) {
      EXPECT_GT(frames, 20) << "the game stepped frames while the transfer hung";
    }
  }
  EXPECT_EQ(Http::InFlight(), 0);
}

TEST_F(HttpTest, AnyHttpStatusIsAReplyAndAnOverlongBodyIsAnError) {
  server->SetFault(Fault::Status500, 1, "/report_level");
  fetcher->Fetch(Http::Get(server->base() + "/report_level?uid=1"));
  RunUntilDone();
  // ok() speaks only of the transfer, so a caller must look at the status as well to learn whether
  // the server did the work.
  EXPECT_TRUE(fetcher->reply.ok()) << fetcher->reply.error;
  EXPECT_EQ(fetcher->reply.status, 500);
  EXPECT_EQ(fetcher->reply.body, "Internal Server Error");

  HttpSettings small;
  // The 4096 bytes of the big reply go over this limit, and the transfer then fails instead of
  // handing over a shortened body.
  small.maxReplyBytes = 1000;
  Http::Configure(small);
  fetcher->done = false;
  fetcher->Fetch(Http::Get(server->base() + "/big"));
  RunUntilDone();
  EXPECT_FALSE(fetcher->reply.ok());
  EXPECT_NE(fetcher->reply.error.find("longer than 1000"), std::string::npos) << fetcher->reply.error;
}

TEST_F(HttpTest, ACancelledOrAbandonedTransferNeverHoldsTheGame) {
  server->SetFault(Fault::NeverAnswer);
  const HttpTransfer t = Http::Get(server->base() + "/hang");
  // The fetcher gets a copy and the test keeps its own; both stand for the same transfer, so
  // cancelling through t ends the fetcher's wait.
  fetcher->Fetch(t);
  Frames(5);
  EXPECT_FALSE(fetcher->done);
  EXPECT_EQ(Http::InFlight(), 1);
  t.Cancel();
  // The routine needs frames to resume on, even after a cancel.
  RunUntilDone();
  EXPECT_FALSE(fetcher->reply.ok());
  EXPECT_EQ(fetcher->reply.error, "cancelled");

  // Left hanging with a long limit: the engine goes without waiting for it.
  Http::Configure(Quick(600000));
  const HttpTransfer left = Http::Get(server->base() + "/hang");
  Frames(3);
  engine.reset();
  // The handle outlives the engine and still has a final result, so code holding one is not left
  // waiting for frames that will never come.
  EXPECT_TRUE(left.Ready());
  EXPECT_EQ(left.Result().error, "stopped");
}

TEST_F(HttpTest, WithoutAnEngineATransferFailsAtOnce) {
  engine.reset();
  const HttpTransfer t = Http::Get(server->base() + "/time");
  // Without an engine no frame could deliver a result later, so the transfer must be finished when
  // Get returns.
  EXPECT_TRUE(t.Ready());
  EXPECT_FALSE(t.Result().ok());
}

/// A TLS server with a self-signed certificate for 127.0.0.1, made with the openssl tool.
class TlsServer {
 public:
  explicit TlsServer(const test::TempDir& dir) : cert(dir.file("cert.pem")), key(dir.file("key.pem")) {
    // The subjectAltName entry lets the certificate match the bare address in the URL, and -nodes
    // leaves the key without a passphrase that the server would have to ask for.
    const std::string cmd = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
                            "subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert + " >/dev/null 2>&1";
    made = std::system(cmd.c_str()) == 0;
    // When the tool fails, server stays null and the thread is never started; the destructor
    // allows for both, and the test skips.
    if (!made) return;
    server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    server->set_keep_alive_max_count(1);  // closes after each reply, so stopping never waits on an idle peer
    server->Get("/time", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"time":"2025-01-01 00:00:00"})", "application/json");
    });
    // Binding before the thread starts makes the port known right away, and the wait below keeps a
    // test from connecting before the server runs.
    port = server->bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server->listen_after_bind(); });
    while (!server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TlsServer() {
    // Stopping makes the listening call return, so the join can finish before the server is
    // destroyed.
    if (server) server->stop();
    if (thread.joinable()) thread.join();
  }
  std::string cert, key;
  bool made = false;
  int port = 0;
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
};

TEST_F(HttpTest, TlsTrustsOnlyAVerifiedPeer) {
  TlsServer tls(*dir);
  if (!tls.made) GTEST_SKIP() << "the openssl tool could not make a test certificate";
  const std::string url = "https://127.0.0.1:" + std::to_string(tls.port) + "/time";

  fetcher->Fetch(Http::Get(url));
  RunUntilDone();
  EXPECT_FALSE(fetcher->reply.ok()) << "a certificate nobody vouches for is refused";
  EXPECT_EQ(fetcher->reply.body, "");

  HttpSettings trusting;
  // A self-signed certificate is its own issuer, so naming it as the CA file is enough to make it
  // verify.
  trusting.caFile = tls.cert;
  Http::Configure(trusting);
  fetcher->done = false;
  fetcher->Fetch(Http::Get(url));
  RunUntilDone();
  EXPECT_TRUE(fetcher->reply.ok()) << fetcher->reply.error;
  EXPECT_EQ(fetcher->reply.body, R"({"time":"2025-01-01 00:00:00"})");

  fetcher->done = false;
  // The trusting settings still apply, so the certificate itself would verify and only the host
  // name can cause the refusal.
  fetcher->Fetch(Http::Get("https://localhost:" + std::to_string(tls.port) + "/time"));
  RunUntilDone();
  EXPECT_FALSE(fetcher->reply.ok()) << "the certificate names 127.0.0.1, not localhost";
  EXPECT_NE(fetcher->reply.error.find("localhost"), std::string::npos) << fetcher->reply.error;
}

}  // namespace
}  // namespace vq
