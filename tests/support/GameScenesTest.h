// A test with the game's real scenes registered: a fresh database per test, the steady stand-in rider in
// races (these tests are about screens), and a 1280x720 screen for taps.
#pragma once
#include <string>

#include "support/TestSupport.h"

namespace vq::test {

class GameScenesTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  /// The game's scenes on the current engine (a test that makes a new engine calls it again).
  void RegisterGameScenes();
  static std::string SceneName();
  /// Runs frames until the scene of that name runs (at most the given seconds), then two more.
  bool RunUntilScene(const std::string& name, float seconds);
};

}  // namespace vq::test
