// A copy of the game's JSON resources in a temporary directory, which a test may rewrite file by file.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/config/LocksConfig.h"
#include "game/config/RacingGameConfig.h"
#include "platform/core/GameObject.h"
#include "platform/services/Resources.h"
#include "support/TestSupport.h"

namespace vq::test {

class CatalogueTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Kept before the redirect: Original reads from it and TearDown restores it.
    realRoot = Resources::root();
    root = dir->file("assets");
    std::filesystem::create_directories(root);
    std::filesystem::copy(realRoot + "/Config", root + "/Config", std::filesystem::copy_options::recursive);
    Resources::SetRoot(root);
  }
  void TearDown() override {
    // The root comes back before the reload. LocksConfig is shared and outlives the test, so in
    // the other order it would keep the table of a rewritten file.
    Resources::SetRoot(realRoot);
    LocksConfig::getInstance().Reload();
    EngineTest::TearDown();
  }
  // Binary mode keeps the bytes as they are. A file that can't be opened gives an empty string.
  static std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string Original(const std::string& name) const { return ReadText(realRoot + "/Config/" + name + ".json"); }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(root + "/Config/" + name + ".json", std::ios::binary | std::ios::trunc) << text;
  }
  void Remove(const std::string& name) const { std::filesystem::remove(root + "/Config/" + name + ".json"); }
  // Loading happens within AddComponent, so IsConfigLoaded is valid on return. Each call makes
  // another component.
  RacingGameConfig* Load() { return GameObject::Create("RacingGameConfig")->AddComponent<RacingGameConfig>(); }

  std::string realRoot;
  std::string root;
};

}  // namespace vq::test
