// Pictures of the garage through the real renderer at a phone-like 1280x720 and a long 2400x1080: the
// garage on every catalogue bike (the locked ones with their price and lock), the upgrade rows before
// and after an upgrade, each restyling tab, a bike wearing a bought colour, wheel colour and decal, and
// the same bike in a race. They are written to <build>/screenshots/garage_*.png for looking at; the test
// checks they were drawn. Skips, saying why, where no GL context can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "content/bike/BikeTemplates.h"
#include "content/scenes/Scenes.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DBController.h"
#include "game/data/DataBikeDress.h"
#include "game/data/DataBikes.h"
#include "game/data/DataPlayer.h"
#include "game/frontend/HomeContext.h"
#include "game/frontend/MainMenu.h"
#include "game/garage/BikeDecalGroups.h"
#include "game/garage/BikeDecorConfig.h"
#include "game/garage/BikePictures.h"
#include "game/garage/BikeSelect.h"
#include "game/garage/DecalItem.h"
#include "game/garage/MouseOrbit.h"
#include "game/garage/PaintItem.h"
#include "game/garage/UpgradeProgressItem.h"
#include "game/race/RaceContext.h"
#include "game/race/bike/BikeControl.h"
#include "game/ui/ConfirmPanel.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Application.h"
#include "platform/services/Prefs.h"
#include "platform/services/Resources.h"
#include "platform/ui/UiTexture.h"
#include "platform/ui/Button.h"
#include "platform/window/GameLoop.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

class GarageShotsTest : public test::EngineTest {
 protected:
  void TearDown() override {
    if (display) display->Close();
    display.reset();
    engine.reset();
    DBController::Shutdown();
    RacingGameConfig::ClearRegisteredPrefabs();
    EngineTest::TearDown();
  }
  /// A window of that size with the real renderer; false (the test then skips) when none can be made.
  bool Open(int w, int h) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    DBController::Shutdown();
    Application::SetHeadless(false);
    display = std::make_unique<GameLoop>(*engine);
    LoopOptions o;
    o.width = w;
    o.height = h;
    o.vsync = false;
    if (!display->Open(o)) return false;
    RacingGameConfig::ClearRegisteredPrefabs();
    content::RegisterBikeTemplates();
    content::RegisterScenes(*engine);
    shots = std::string(VELQUORA_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(shots);
    size = std::to_string(w) + "x" + std::to_string(h);
    return true;
  }
  void Run(int frames, float dt = 1.0f / 30) {
    for (int i = 0; i < frames; ++i) {
      engine->Step(dt);
      display->Present();
    }
  }
  void Shot(const std::string& name) {
    const std::string path = shots + "/garage_" + name + "_" + size + ".png";
    ASSERT_TRUE(engine->service<RenderSystem>().SaveScreenshot(path)) << path;
    EXPECT_GT(std::filesystem::file_size(path), 20000u) << path;
    written.push_back(path);
  }
  HomeContext* Home() const { return FindObjectOfType<HomeContext>(); }
  static Button* ButtonNamed(const std::string& name) {
    for (Button* b : FindObjectsOfType<Button>())
      if (b->gameObject()->name() == name) return b;
    return nullptr;
  }
  /// Keeps the camera still at its starting angle so pictures of one state compare.
  void HoldCamera() {
    if (MouseOrbit* o = Home()->cameraController.get()) o->AutoRotate = false;
  }
  void Confirm() {
    for (ConfirmPanel* p : FindObjectsOfType<ConfirmPanel>())
      if (!p->closed()) p->OnConfirm();
  }

  void Pictures() {
    engine->LoadScene(content::HOME_SCENE);
    Run(4);
    HoldCamera();
    DataPlayer* player = DataPlayer::getInstance();
    player->AddCoin(200000, BookingEventType::LEVEL_TRY, "shots");
    player->AddGem(120, BookingEventType::WATCH_AD, "shots");
    Run(20);
    Shot("showroom");
    ButtonNamed("GarageButton")->Click();
    for (const BikeConfig& bike : RacingGameConfig::instance->BikesConfig()) {
      Home()->bikeSelect->SelectBike(bike.id);
      Run(24);
      Shot("bike" + std::to_string(bike.id) + (DataBikes::getInstance()->hasBike(bike.id) ? "" : "_locked"));
    }
    // A sport bike bought, then upgraded: the rows before and after.
    const int sport = 3;
    Home()->bikeSelect->SelectBike(sport);
    Run(2);
    ButtonNamed("BuyBike")->Click();
    Run(2);
    Confirm();
    Run(20);
    Shot("upgrades_before");
    for (UpgradeProgressItem* row : FindObjectsOfType<UpgradeProgressItem>())
      if (row->sceneRefs.upgradeType == BikeUpgradeType::MAX_SPEED) {
        for (int i = 0; i < 3; ++i) {
          row->TouchUpgrade();
          Run(1);
          Confirm();
          Run(1);
        }
      }
    Run(20);
    Shot("upgrades_after");

    // Each tab, each with a bought item put on.
    auto buy = [&] {
      ButtonNamed("BuyDressButton")->Click();
      Run(4);
    };
    ButtonNamed("TabCOLOR")->Click();
    Run(4);
    for (PaintItem* p : FindObjectsOfType<PaintItem>())
      if (p->decorType == BikeDressType::COLOR && p->colorId == 2) p->OnClick();
    Run(4);
    Shot("tab_paint_preview");
    buy();
    ButtonNamed("TabWHEEL_COLOR")->Click();
    Run(4);
    for (PaintItem* p : FindObjectsOfType<PaintItem>())
      if (p->decorType == BikeDressType::WHEEL_COLOR && p->colorId == 3) p->OnClick();
    Run(4);
    buy();
    Shot("tab_wheels");
    Prefs::SetInt(BikeDecalGroups::DECAL_IDX_KEY, 1);
    ButtonNamed("TabDECAL")->Click();
    Run(4);
    const BikeDecorConfig* decor = Home()->bikeSelect->CurrentBike()->GetComponent<BikeDecorConfig>();
    const int decal = BikeDecorConfig::MaterialNameToId(decor->getDecalPosConfig(BikeDecalPosType::CHEST)->materials[2]->name);
    for (DecalItem* d : FindObjectsOfType<DecalItem>())
      if (d->decalId == decal) d->OnClick();
    Run(6);
    buy();
    Shot("tab_decals");
    // The bike with all three on, from its side.
    ButtonNamed("EndEditButton")->Click();
    MouseOrbit* orbit = Home()->cameraController.get();
    orbit->x = 180;
    orbit->y = 8;
    orbit->distance = 8.5f;
    Run(10);
    Shot("wearing");

    // The same bike in a race.
    Prefs::SetInt("single_play_mode", 9908);  // free ride: no traffic in the way of the picture
    SceneManager::LoadScene(content::SINGLE_PLAY_SCENE);
    Run(90);
    Shot("race_wearing");
    // And from beside the road, where the wheels show: a second camera over the race's own.
    RaceContext* race = RaceContext::OfActiveScene();
    ASSERT_TRUE(race && race->bike);
    GameObject* side = GameObject::Create("SideCamera");
    Camera* cam = side->AddComponent<Camera>();
    cam->depth = 10;
    cam->fieldOfView = 35;
    const Vector3 at = race->bike->transform()->position() + Vector3{0, 1.2f, 1.5f};
    side->transform()->setPosition(at + Vector3{-9.5f, 1.8f, 2.5f});
    side->transform()->setRotation(Quaternion::LookRotation(at - side->transform()->position()));
    Run(1);
    Shot("race_wearing_side");
  }

  std::unique_ptr<GameLoop> display;
  std::string shots, size;
  std::vector<std::string> written;
};

TEST_F(GarageShotsTest, EveryBikesPictureIsPhotographedFromItsModelOnceAndKept) {
  if (!Open(640, 360)) GTEST_SKIP() << "no GL context could be opened here; run under xvfb-run or with Mesa's EGL";
  BikePictures::Reset();
  engine->LoadScene(content::HOME_SCENE);
  Run(1);
  // The garage opened on the first frame, before the photographs could all be taken a frame at a
  // time: the list that shows holds every picture.
  ButtonNamed("GarageButton")->Click();
  ASSERT_TRUE(BikePictures::Rendered());
  std::vector<std::vector<uint8_t>> seen;
  for (const BikeConfig& bike : RacingGameConfig::instance->BikesConfig()) {
    std::shared_ptr<Sprite> picture = BikePictures::Picture(bike.id);
    ASSERT_TRUE(picture) << bike.id;
    EXPECT_EQ(Resources::Load<Sprite>(BikePictures::Path(bike.id)), picture) << "the list's resource path";
    EXPECT_EQ(picture->width, BikePictures::WIDTH);
    EXPECT_EQ(picture->height, BikePictures::HEIGHT);
    int opaque = 0, clearCorners = 0;
    std::vector<uint8_t> pixels;
    for (int y = 0; y < picture->height; ++y)
      for (int x = 0; x < picture->width; ++x) {
        const uint8_t* p = picture->texture->pixel(picture->x + x, picture->y + y);
        opaque += p[3] > 200;
        if ((x < 8 || x >= picture->width - 8) && (y < 8 || y >= picture->height - 8)) clearCorners += p[3] < 10;
        pixels.insert(pixels.end(), p, p + 4);
      }
    EXPECT_GT(opaque, picture->width * picture->height / 8) << "bike " << bike.id << " fills its picture";
    EXPECT_EQ(clearCorners, 4 * 64) << "bike " << bike.id << ": drawn on a see-through background";
    for (const auto& other : seen) EXPECT_NE(other, pixels) << "bike " << bike.id << " looks like another";
    seen.push_back(pixels);
  }
  // Kept for the session: a second garage uses the same pictures without photographing again.
  std::shared_ptr<Sprite> first = BikePictures::Picture(1);
  engine->LoadScene(content::HOME_SCENE);
  Run(3);
  EXPECT_EQ(BikePictures::Picture(1), first);
}

TEST_F(GarageShotsTest, BikePicturesAreTakenWhileTheHomeScreenShowsWithoutTheList) {
  if (!Open(640, 360)) GTEST_SKIP() << "no GL context could be opened here; run under xvfb-run or with Mesa's EGL";
  BikePictures::Reset();
  engine->LoadScene(content::HOME_SCENE);
  const size_t bikes = RacingGameConfig::instance->BikesConfig().size();
  Run(static_cast<int>(bikes) + 2);
  ASSERT_TRUE(BikePictures::Rendered()) << "the photographs are finished within a frame a bike";
  std::shared_ptr<Sprite> picture = BikePictures::Picture(RacingGameConfig::instance->BikesConfig().back().id);
  ASSERT_TRUE(picture);
  int opaque = 0;
  for (int y = 0; y < picture->height; ++y)
    for (int x = 0; x < picture->width; ++x) opaque += picture->texture->pixel(picture->x + x, picture->y + y)[3] > 200;
  EXPECT_GT(opaque, picture->width * picture->height / 8) << "the last bike was photographed too";
}

TEST_F(GarageShotsTest, At1280x720) {
  if (!Open(1280, 720)) GTEST_SKIP() << "no GL context could be opened here; run under xvfb-run or with Mesa's EGL";
  ASSERT_NO_FATAL_FAILURE(Pictures());
  EXPECT_EQ(written.size(), 16u);
}

TEST_F(GarageShotsTest, At2400x1080) {
  if (!Open(2400, 1080)) GTEST_SKIP() << "no GL context could be opened here; run under xvfb-run or with Mesa's EGL";
  ASSERT_NO_FATAL_FAILURE(Pictures());
  EXPECT_EQ(written.size(), 16u);
}

}  // namespace
}  // namespace vq
