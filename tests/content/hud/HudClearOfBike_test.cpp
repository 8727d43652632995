// The race screen never covers the bike: in each camera view, on a 16:9 and on a wide 20:9 phone screen,
// the game's own bike and rider are projected to the screen and compared with where the HUD's pieces are
// laid out. The thumb controls stay at the corners and are left out; everything else must keep clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "content/audio/GameClips.h"
#include "content/bike/BikeTemplates.h"
#include "content/scenes/Scenes.h"
#include "game/data/DBController.h"
#include "game/race/RaceContext.h"
#include "game/race/bike/BikeCamera.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/hud/DynamicScoreDisplayer.h"
#include "game/race/hud/GameUI.h"
#include "game/ui/ButtonSlideAnimation.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Application.h"
#include "platform/services/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/TestSupport.h"

namespace vq::test {
namespace {

struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  bool empty() const { return x1 < x0; }
  void Add(float x, float y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  bool Overlaps(const Box& o) const { return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

class HudClearOfBikeTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DBController::Shutdown();
  }
  void TearDown() override {
    engine.reset();
    DBController::Shutdown();
    EngineTest::TearDown();
  }

  /// Where the bike and its rider show on screen, in pixels (y up), clipped to the screen: every vertex
  /// in front of the camera. The first-person hands reach in from the corners under the thumb controls
  /// and are left out with them.
  static Box BikeOnScreen(const Camera& cam, GameObject& bike, GameObject* hands, int w, int h) {
    Box b;
    for (MeshRenderer* r : bike.GetComponentsInChildren<MeshRenderer>()) {
      if (!r->gameObject()->activeInHierarchy() || !r->enabled() || !r->mesh) continue;
      if (hands && r->transform()->IsChildOf(hands->transform())) continue;
      for (const Vector3& v : r->mesh->vertices()) {
        const Vector3 s = cam.WorldToScreenPoint(r->transform()->TransformPoint(v));
        if (s.z <= cam.nearClipPlane) continue;
        b.Add(std::clamp(s.x, 0.0f, static_cast<float>(w)), std::clamp(s.y, 0.0f, static_cast<float>(h)));
      }
    }
    return b;
  }
  /// A HUD piece's rectangle on screen, in pixels (y up).
  static Box OnScreen(RectTransform* rt, float scale) {
    Box b;
    for (const Vector3& c : rt->GetWorldCorners()) b.Add(c.x * scale, c.y * scale);
    return b;
  }
};

TEST_F(HudClearOfBikeTest, EveryViewOnBothScreensKeepsTheDashboardAndBannersOffTheBike) {
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
    for (int view = 0; view < 4; ++view) {
      SCOPED_TRACE(testing::Message() << w << "x" << h << " view " << view);
      engine.reset();
      engine = std::make_unique<Engine>();
      DBController::Shutdown();
      Application::SetScreenSize(w, h);
      UiSystem::Get().SetScreenSize(w, h);
      Prefs::SetInt("single_play_mode", 9902);  // the time mode: its warning shows too
      Prefs::SetInt("single_way_mode", 1);
      Prefs::SetInt("camera_idx", view);
      content::RegisterGameClips();
      content::RegisterBikeTemplates();
      content::RegisterScenes(*engine);
      engine->LoadScene(content::SINGLE_PLAY_SCENE);
      Frames(60);
      RaceContext* race = RaceContext::OfActiveScene();
      ASSERT_TRUE(race && race->bike && race->hud);
      GameUI* ui = race->hud.get();
      // Every banner that can come up, up at once.
      for (ButtonSlideAnimation* s : {ui->wrongWayNode.get(), ui->comboNode.get()}) {
        s->gameObject()->SetActive(true);
        s->Show(false);
        s->Show(true);
      }
      Frames(60);
      auto* cam = FindObjectOfType<BikeCamera>();
      ASSERT_TRUE(cam && cam->target);
      ASSERT_EQ(cam->Switch, view);
      const Box bike = BikeOnScreen(*cam->GetComponent<Camera>(), *race->bike->gameObject(),
                                    race->bike->sceneRefs.hands.get(), w, h);
      ASSERT_FALSE(bike.empty());
      const float scale = ui->GetComponent<Canvas>()->scaleFactor();
      std::vector<std::pair<std::string, RectTransform*>> pieces;
      for (const char* name : {"DashboardLeft", "Dashboard", "ScoreNode", "DistanceNode", "TimeNode", "LowSpeedNode",
                               "WrongWayNode", "ComboNode", "PauseButton", "NitroButton"}) {
        Transform* t = ui->transform()->Find(name);
        ASSERT_NE(t, nullptr) << name;
        pieces.emplace_back(name, dynamic_cast<RectTransform*>(t));
      }
      for (auto& [name, rt] : pieces) {
        ASSERT_NE(rt, nullptr) << name;
        const Box piece = OnScreen(rt, scale);
        EXPECT_FALSE(piece.Overlaps(bike)) << name << " (" << piece.x0 << ".." << piece.x1 << ", " << piece.y0 << ".."
                                           << piece.y1 << ") covers the bike (" << bike.x0 << ".." << bike.x1 << ", "
                                           << bike.y0 << ".." << bike.y1 << ")";
      }
      // Near misses on both sides: their labels rise and fade beside the rider, never over him.
      auto* labels = FindObjectOfType<DynamicScoreDisplayer>();
      ASSERT_NE(labels, nullptr);
      labels->DisplayScore(150, -128);
      labels->DisplayScore(150, 128);
      for (int f = 0; f < 60; ++f) {
        Frames(1);
        for (Text* t : labels->gameObject()->GetComponentsInChildren<Text>()) {
          if (t->color().a < 0.05f) continue;
          const Box label = OnScreen(t->rectTransform(), scale);
          EXPECT_FALSE(label.Overlaps(bike)) << "near-miss label (" << label.x0 << ".." << label.x1 << ", " << label.y0
                                             << ".." << label.y1 << ") frame " << f;
        }
      }
    }
  }
  Application::SetScreenSize(1280, 720);
}

}  // namespace
}  // namespace vq::test
