#include <gtest/gtest.h>

#include <filesystem>

#include "content/scenes/Scenes.h"
#include "game/ui/MessageDialog.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSnapshot.h"
#include "platform/ui/UiSystem.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

class UiGalleryTest : public test::EngineTest {};

TEST_F(UiGalleryTest, BuildsAndRendersAtTwoScreenSizes) {
  content::RegisterScenes(*engine);
  engine->LoadScene(content::UI_GALLERY_SCENE);
  Frames(3);
  UiSystem& ui = UiSystem::Get();
  ASSERT_FALSE(ui.SortedCanvases().empty());
  EXPECT_GT(ui.BuildDrawList().indices.size(), 1000u);
  EXPECT_NE(FindObjectOfType<MessageDialog>(), nullptr) << "the countdown dialog opens at start";
  Frames(60 * 4);  // the dialog closes after 3 s, the panels slide in and count
  EXPECT_EQ(FindObjectOfType<MessageDialog>(), nullptr);
  if (!OverlaySnapshotAvailable()) GTEST_SKIP() << "no GL context can be opened here (no display, no EGL)";
  const std::string dir = std::string(VELQUORA_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(dir);
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
    const std::string path = dir + "/ui_gallery_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
    ASSERT_TRUE(RenderOverlaySnapshot(w, h, path));
    EXPECT_GT(std::filesystem::file_size(path), 10000u);
  }
}

}  // namespace
}  // namespace vq
