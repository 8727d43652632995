/*
 * Gives each test a new directory and engine, then points the data path and preferences at that
 * directory.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>

#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"

namespace vq::test {

TempDir::TempDir() {
  // mkdtemp replaces the X's in place, so it needs this writable string.
  std::string tmpl = (std::filesystem::temp_directory_path() / "velquora-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void EngineTest::SetUp() {
  dir = std::make_unique<TempDir>();
  Log::StartCapture();
  Log::ClearCaptured();
  engine = std::make_unique<Engine>();
  engine->random().Seed(12345);
  Application::SetPersistentDataPath(dir->path());
  Application::SetHeadless(true);
  Prefs::Open(dir->path());
}

void EngineTest::TearDown() {
  // The engine goes first, while its data directory still exists.
  engine.reset();
  dir.reset();
}

void EngineTest::Frames(int n, float dt) {
  for (int i = 0; i < n; ++i) engine->Step(dt);
}

}  // namespace vq::test
