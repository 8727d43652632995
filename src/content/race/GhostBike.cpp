/*
 * Turns the saved best run of the current mode into a rival on the road. AddGhostOfBestRun fetches
 * and decodes the run first, and creates scene objects only once its track has proved readable. It
 * then hands the track, the time and a model factory to a GhostRider, which shares the gap label
 * with the HUD. The factory calls MakeGhostBike, which copies the meshes of a live bike.
 */
#include "content/race/GhostBike.h"

#include <memory>

#include "content/hud/RaceHudLayout.h"
#include "content/hud/UiKit.h"
#include "game/data/DataReplays.h"
#include "game/race/RaceContext.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/replay/GhostRider.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vq::content {

Transform* MakeGhostBike(BikeControl& bike) {
  Transform* body = bike.sceneRefs.bikeSetting.MainBody.get();
  if (!body) body = bike.transform();
  GameObject* root = GameObject::Create("GhostBike");
  root->transform()->SetPositionAndRotation(body->position(), body->rotation());
  auto look = std::make_shared<Material>("Ghost", Color(0.55f, 0.85f, 1.0f, 0.38f));
  look->transparent = true;
  look->unlit = true;
  look->emissionColor = Color(0.1f, 0.25f, 0.4f);
  // Parts are measured against the body, not their own parents, because the copy is flat: each
  // part hangs directly under the root.
  const Quaternion toBody = Quaternion::Inverse(body->rotation());
  for (MeshRenderer* r : bike.gameObject()->GetComponentsInChildren<MeshRenderer>(false)) {
    // Renderers that are switched off or have no mesh are skipped, so the ghost shows only what
    // the bike shows when it is copied.
    if (!r->mesh || !r->enabled()) continue;
    Transform* t = r->transform();
    GameObject* part = GameObject::Create("GhostPart", root->transform());
    part->transform()->setLocalPosition(body->InverseTransformPoint(t->position()));
    part->transform()->setLocalRotation(toBody * t->rotation());
    // The whole scale of the parent chain goes into the part, since the unscaled root adds none.
    part->transform()->setLocalScale(t->lossyScale());
    MeshRenderer* copy = AddMeshRenderer(part, r->mesh, look);
    copy->castShadows = false;
    copy->receiveShadows = false;
  }
  return root->transform();
}

void AddGhostOfBestRun(RaceContext& race, RaceHud& hud) {
  using namespace ui_kit;
  const int mode = race.Choices().mode;
  if (mode != 9903 && mode != 9905) return;
  const auto best = DataReplays::getInstance()->BestGhost(mode);
  if (!best) return;
  auto track = GhostTrack::Decode(best->ghost);
  if (!track || track->samples.empty()) {
    Log::warn("Ghost: the best run's track of attempt {} cannot be read", best->tryId);
    return;
  }
  auto* ghost = GameObject::Create("GhostRider")->AddComponent<GhostRider>();
  ghost->track = std::move(*track);
  ghost->bestMs = best->duration;
  // The model is made on demand from the bike passed in, so no bike has to exist yet when this
  // function runs.
  ghost->makeModel = [](BikeControl& bike) { return MakeGhostBike(bike); };
  // Without a canvas the ghost still rides; gapText and gapNode are just not set here.
  if (hud.canvas) {
    Image* node = Panel(hud.canvas->transform(), "GhostGapNode", TOP_RIGHT, {-112, -120}, {340, 56}, PANEL);
    Label(node->transform(), "GhostCaption", "GHOST", 22, LEFT, {16, 0}, {120, 40}, Color(0.55f, 0.85f, 1.0f),
          TextAnchor::MiddleLeft, true);
    ghost->gapText = Label(node->transform(), "GhostGap", "+0.00 s", 30, RIGHT, {-16, 0}, {200, 44}, TEXT,
                           TextAnchor::MiddleRight, true);
    ghost->gapNode = node->gameObject();
    node->gameObject()->SetActive(false);
  }
  Log::info("Ghost: racing the best run, attempt {} in {} ms", best->tryId, best->duration);
}

}  // namespace vq::content
