/*
 * Loads the gallery scene in a test engine, once to check what it draws and once to work it
 * through pointer and text events. Both tests register the scenes, load the gallery and step
 * frames before they look for objects, since its dialogs open and close with time. Snapshots need
 * a GL context and are left out where none can be opened.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "content/scenes/Scenes.h"
#include "game/ui/ConfirmPanel.h"
#include "game/ui/MessageDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/window/UiSnapshot.h"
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
  // The skip leaves the test here, so the checks above have already run and need no display.
  if (!OverlaySnapshotAvailable()) GTEST_SKIP() << "no GL context can be opened here (no display, no EGL)";
  const std::string shots = std::string(VELQUORA_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(shots);
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
    const std::string path = shots + "/ui_gallery_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
    ASSERT_TRUE(RenderOverlaySnapshot(w, h, path));
    EXPECT_GT(std::filesystem::file_size(path), 10000u);
  }
}

TEST_F(UiGalleryTest, TypingAndConfirmingThroughThePointer) {
  content::RegisterScenes(*engine);
  engine->LoadScene(content::UI_GALLERY_SCENE);
  // Long enough for the countdown dialog to be gone before the pointer presses anything.
  Frames(60 * 4);
  UiSystem::Get().SetScreenSize(1280, 720);
  // Corners 0 and 2 lie opposite each other, so their mean is the middle: (100, 40) and (300, 100)
  // give (200, 70). The canvas then turns it into a screen point for the pointer.
  auto centreOfObject = [](GameObject* go) {
    auto c = dynamic_cast<RectTransform*>(go->transform())->GetWorldCorners();
    return go->GetComponentInParent<Canvas>()->CanvasToScreen({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
  };
  auto centreOf = [&](const std::string& name) {
    GameObject* go = GameObject::Find(name);
    EXPECT_NE(go, nullptr) << name;
    return centreOfObject(go);
  };
  EventSystem& es = EventSystem::Get();
  Vector2 field = centreOf("NameField");
  es.PointerDown(field);
  es.PointerUp(field);
  // The text is handed to the event system and names no field, so the click before it must come
  // first. Even without the four-byte character it has 33 others, well over the 16 kept.
  es.TextInput("Ghost Rider \xF0\x9F\x8F\x8D and a very long tail");
  Frames(2);
  auto* input = GameObject::Find("NameField")->GetComponent<InputField>();
  EXPECT_EQ(input->length(), 16) << "the gallery's field takes 16 characters";
  Vector2 buy = centreOf("BuyButton");
  es.PointerDown(buy);
  es.PointerUp(buy);
  Frames(2);
  ConfirmPanel* panel = FindObjectOfType<ConfirmPanel>();
  ASSERT_NE(panel, nullptr);
  if (OverlaySnapshotAvailable()) {
    const std::string shots = std::string(VELQUORA_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(RenderOverlaySnapshot(1280, 720, shots + "/ui_gallery_confirm.png"));
  }
  GameObject* confirm = nullptr;
  // Searches below the panel only, so a button of the same name elsewhere is not pressed.
  for (auto* b : panel->gameObject()->GetComponentsInChildren<Button>())
    if (b->name() == "ConfirmButton") confirm = b->gameObject();
  ASSERT_NE(confirm, nullptr);
  Vector2 ok = centreOfObject(confirm);
  es.PointerDown(ok);
  es.PointerUp(ok);
  Frames(2);
  EXPECT_EQ(FindObjectOfType<ConfirmPanel>(), nullptr);
  EXPECT_EQ(GameObject::Find("Status")->GetComponent<Text>()->text(), "Confirmed") << "the confirm action ran";
}

}  // namespace
}  // namespace vq
