// The race scene's context: where the parts of one race find each other (the session manager, the
// bike and its rider, the input, the road and traffic spawners, the race screen) and the services
// they call outside the scene (ads, analytics, report upload, sounds, dialogs, records, quality, the
// bike catalogue). The race scene's builder puts it on a root object of its own and fills it; each
// main part also claims its empty slot when it wakes. A part looks the context up once, in Awake.
#pragma once
#include "game/common/Multicast.h"
#include "game/common/SceneContext.h"
#include "game/common/Service.h"
#include "game/frontend/OfferServices.h"
#include "game/race/RaceServices.h"
#include "game/race/bike/BikeConfigLink.h"
#include "platform/core/Object.h"

namespace vq {

class GameManager;
class BikeControl;
class PlayerController;
class InputSystem;
class VehicleSpawner;
class RoadSpawner;
class RoadManager;
class GameUI;

class RaceContext : public SceneContext {
 public:
  /// The race context of the scene obj (or the component's object) belongs to; null outside a race.
  static RaceContext* Of(const GameObject* obj) { return Find<RaceContext>(obj); }
  static RaceContext* Of(const Component* c) { return Find<RaceContext>(c); }
  /// The race of the scene now running (tools and tests); null when it is not a race.
  static RaceContext* OfActiveScene() { return InScene<RaceContext>(SceneManager::GetActiveScene()); }

  // The scene's main parts.
  Ref<GameManager> gameManager;
  Ref<BikeControl> bike;
  Ref<PlayerController> rider;
  Ref<InputSystem> input;
  Ref<VehicleSpawner> vehicleSpawner;
  Ref<RoadSpawner> roadSpawner;
  Ref<RoadManager> roadManager;
  Ref<GameUI> hud;

  // The services the race calls; an empty one means the race goes on without that system.
  Service<RaceAdService> ads;
  Service<RaceAnalytics> analytics;
  Service<RaceReportUploader> reports;
  Service<RaceSounds> sounds;
  Service<RaceDialogs> dialogs;
  Service<RaceRecords> records;
  /// Empty: the renderer's own level.
  Service<RaceQuality> quality;
  /// Empty: the game's catalogue and upgrade store.
  Service<BikeCatalogue> bikeCatalogue;
  /// What the race's gem offer calls.
  OfferServices offers;

  /// The rider controller's notifications, held here so a listener can subscribe before the bike
  /// is spawned. OnNearMiss(score, side), side Left 0 or Right 1; OnGameOver after a crash.
  Multicast<int, int> OnNearMiss;
  Multicast<> OnGameOver;

  // What the bike, the rider and the traffic ask of the race; a scene without a session manager
  // (a test's bare road) answers as an endless one-way race in play.
  bool IsPlaying() const;
  int Mode() const;
  int WayDireMode() const;
  /// The graphics quality level 0..5.
  int QualityLevel() const;
  BikeConfigLink::Values BikeValues(int cfgId) const;
};

/// The context's answers for a part that may live outside a race (ctx null).
bool RaceIsPlaying(const RaceContext* ctx);
int RaceQualityLevel(const RaceContext* ctx);

}  // namespace vq
