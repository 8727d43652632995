// Shared test helpers: a temporary data directory per test and a fresh engine with a fixed frame time.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"

namespace vq::test {

/// A directory under /tmp removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

/// Each test gets its own engine, data directory, preference store and captured log.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  /// Runs n frames of dt seconds each.
  void Frames(int n, float dt = 1.0f / 60.0f);

  std::unique_ptr<TempDir> dir;
  std::unique_ptr<Engine> engine;
};

}  // namespace vq::test
