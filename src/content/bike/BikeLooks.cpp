// The look of each catalogue bike: low-poly body parts by style, fork and bars, spinning wheels,
// lights, nitro exhausts, contact sparks, the wheel dust template, the surface table and the eight
// sound sources.
#include <cmath>
#include <map>

#include "content/audio/GameClips.h"
#include "content/bike/BikeDecor.h"
#include "content/bike/BikeTemplates.h"
#include "content/bike/SurfaceSounds.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/bike/BikeSounds.h"
#include "game/race/bike/LightGlow.h"
#include "game/race/bike/CrashSequence.h"
#include "game/race/bike/PlayerController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace vq::content {
namespace {

// These colours are baked into mesh vertices and shown through a white material, so they stay
// fixed whatever the garage does to a bike. Colours that must change per bike belong in a material
// instead, with white vertices.
const Color kDark = Color::Hex(0x1c1c20);
const Color kMetal = Color::Hex(0x8a8d94);
const Color kChrome = Color::Hex(0xc9ccd2);
const Color kTyre = Color::Hex(0x141414);
const Color kSeat = Color::Hex(0x111111);
const Color kGlass = Color::Hex(0x2a3a48);

// One material shared by the fixed parts of every bike built. Recolouring it would tint them all
// at once, which is why paint and wheel colours get materials of their own in BuildBike.
std::shared_ptr<Material> NeutralMaterial() {
  static auto m = std::make_shared<Material>("BikeParts", Color::white());
  return m;
}

/// A box spanning from a to b (its length along a->b), of the given cross-section.
void Beam(MeshBuilder& mb, Vector3 a, Vector3 b, float w, float h, Color c) {
  // The box is built round the origin with its length on z, then turned to face along a->b and
  // moved to the midpoint. w is therefore its sideways size and h its upward size. Points closer
  // than 0.0001 add nothing, which also avoids dividing by a zero length.
  Vector3 d = b - a;
  float len = d.magnitude();
  if (len < 1e-4f) return;
  MeshBuilder part;
  part.AddBoxCentered(Vector3::zero(), {w, h, len}, c);
  mb.AddBuilder(part, MeshBuilder::TRS((a + b) * 0.5f, Quaternion::LookRotation(d / len, Vector3::up())));
}

/// A cylinder from a to b.
void Tube(MeshBuilder& mb, Vector3 a, Vector3 b, float r, Color c, int seg = 8) {
  // Unlike Beam, the piece is placed at a, not at the midpoint: the cylinder grows from its base
  // along +y, and the rotation swings that axis onto a->b. Centring the cylinder would shift each
  // tube back by half its length.
  Vector3 d = b - a;
  float len = d.magnitude();
  if (len < 1e-4f) return;
  MeshBuilder part;
  part.AddCylinder(Vector3::zero(), r, len, seg, c);
  mb.AddBuilder(part, MeshBuilder::TRS(a, Quaternion::FromToRotation(Vector3::up(), d / len)));
}

MeshRenderer* AddMesh(Transform* parent, const char* name, const MeshBuilder& mb, std::shared_ptr<Material> m) {
  GameObject* go = GameObject::Create(name, parent);
  return AddMeshRenderer(go, mb.Build(name), std::move(m));
}

// Heights and z positions that the body parts and decals are placed from. BuildBike fills it by
// position, so the field order must match its braces; note that headZ comes before headY.
struct Frame {
  float axleY, frontZ, backZ, seatY, seatZ, headZ, headY;
};

// Paint parts take the body colour from the "BodyPaint" material (white vertices), so the garage can
// repaint a bike by changing one material colour.
void BodyParts(const BikeLook& look, const Frame& f, MeshBuilder& paint, MeshBuilder& parts) {
  // Each part goes into one of two meshes: paint follows the bike's body colour, parts keeps its
  // vertex colours. Sizes are written slim, because BuildBike stretches x afterwards by 1.25 or
  // 1.4; a 0.78 wide fairing ends up about 1.09 wide on a sport bike.
  const Color w = Color::white();
  const Color acc = look.accent;
  // Frame spars, engine and swingarm pivot: every style has them.
  Beam(parts, {0, f.headY - 0.1f, f.headZ - 0.1f}, {0, f.axleY + 0.45f, f.seatZ + 0.1f}, 0.22f, 0.2f, kMetal);
  Beam(parts, {0, f.headY - 0.25f, f.headZ}, {0, f.axleY + 0.25f, 0.35f}, 0.2f, 0.18f, kMetal);
  parts.AddBoxCentered({0, f.axleY + 0.55f, 0.1f}, {0.62f, 0.62f, 0.85f}, kDark);
  parts.AddBoxCentered({0, f.axleY + 0.95f, 0.3f}, {0.5f, 0.35f, 0.45f}, kMetal);
  parts.AddCylinder({-0.36f, f.axleY + 0.45f, 0.1f}, 0.14f, 0.05f, 8, kMetal);

  // There is no default case, so a new BikeStyle without one here would show only the shared frame
  // and engine above. ForkParts, DecalSpots and the widening in BuildBike also branch on the
  // style.
  switch (look.style) {
    case BikeStyle::Standard:
    case BikeStyle::Naked: {
      // The two styles share tank, seat and pipe. Naked differs by a shorter tail, 0.55 against
      // 0.8, and by the shrouds.
      const bool naked = look.style == BikeStyle::Naked;
      paint.AddBoxCentered({0, f.seatY + 0.28f, 0.45f}, {0.72f, 0.42f, 0.95f}, w);  // tank
      paint.AddWedge({-0.3f, f.seatY + 0.05f, 0.05f}, {0.3f, f.seatY + 0.42f, 0.35f}, w);
      parts.AddBoxCentered({0, f.seatY + 0.06f, f.seatZ - 0.05f}, {0.55f, 0.14f, 0.95f}, kSeat);
      paint.AddBoxCentered({0, f.seatY + 0.08f, f.backZ + 0.55f}, {0.42f, 0.2f, naked ? 0.55f : 0.8f}, w);
      if (naked) {
        // The shrouds go into the paint mesh, not parts, so a change of the body colour reaches
        // them as well.
        paint.AddBoxCentered({0.36f, f.seatY + 0.1f, 0.75f}, {0.06f, 0.32f, 0.5f}, acc);  // radiator shrouds
        paint.AddBoxCentered({-0.36f, f.seatY + 0.1f, 0.75f}, {0.06f, 0.32f, 0.5f}, acc);
      }
      Tube(parts, {0.28f, f.axleY + 0.35f, 0.3f}, {0.32f, f.axleY + 0.5f, f.backZ + 0.3f}, 0.09f, kChrome);
      break;
    }
    case BikeStyle::Sport:
    case BikeStyle::Superbike:
    case BikeStyle::Hyper: {
      // Height of the tail above the seat, used by both the wedge and the box behind it so that
      // their tops meet. The taller tail goes with the styles whose pipes sit under the seat.
      const float tailUp = look.style == BikeStyle::Sport ? 0.25f : 0.4f;
      paint.AddBoxCentered({0, f.seatY + 0.25f, 0.35f}, {0.7f, 0.4f, 0.85f}, w);  // tank
      // Fairing: side panels down to the engine, a nose that narrows to the screen.
      paint.AddBoxCentered({0, f.axleY + 0.85f, 0.75f}, {0.78f, 0.7f, 1.1f}, w);
      paint.AddWedge({-0.36f, f.headY - 0.55f, f.headZ - 0.1f}, {0.36f, f.headY + 0.15f, f.headZ + 0.75f}, w);
      parts.AddWedge({-0.3f, f.headY + 0.05f, f.headZ - 0.25f}, {0.3f, f.headY + 0.5f, f.headZ + 0.3f}, kGlass);
      // At 0.8 the stripe is slightly wider than the 0.78 fairing, so it stands out 0.01 on each
      // side before widening. Made as wide as the fairing or narrower, it would flicker against
      // the panel or vanish inside it.
      parts.AddBoxCentered({0, f.axleY + 0.5f, 0.75f}, {0.8f, 0.08f, 1.0f}, acc);  // belly stripe
      parts.AddBoxCentered({0, f.seatY + 0.05f, f.seatZ}, {0.5f, 0.12f, 0.75f}, kSeat);
      paint.AddWedge({-0.24f, f.seatY, f.backZ + 0.15f}, {0.24f, f.seatY + tailUp, f.seatZ - 0.25f}, w);
      paint.AddBox({-0.22f, f.seatY - 0.05f, f.backZ + 0.05f}, {0.22f, f.seatY + tailUp, f.backZ + 0.5f}, w);
      if (look.style == BikeStyle::Sport) {
        Tube(parts, {0.3f, f.axleY + 0.3f, 0.2f}, {0.34f, f.axleY + 0.75f, f.backZ + 0.35f}, 0.11f, kChrome);
      } else {
        parts.AddBoxCentered({0, f.seatY - 0.12f, f.backZ + 0.35f}, {0.36f, 0.2f, 0.5f}, kChrome);  // under-seat pipes
      }
      if (look.style == BikeStyle::Hyper) {
        for (float s : {-1.0f, 1.0f}) {  // winglets
          paint.AddBoxCentered({s * 0.52f, f.headY - 0.3f, f.headZ + 0.3f}, {0.3f, 0.05f, 0.35f}, acc);
        }
        parts.AddBoxCentered({0, f.axleY + 0.95f, 0.75f}, {0.8f, 0.12f, 1.05f}, acc);
      }
      break;
    }
    case BikeStyle::Touring: {
      paint.AddBoxCentered({0, f.seatY + 0.25f, 0.35f}, {0.85f, 0.45f, 0.9f}, w);
      paint.AddBoxCentered({0, f.axleY + 0.95f, 0.8f}, {1.05f, 0.9f, 1.0f}, w);  // wide fairing
      paint.AddWedge({-0.5f, f.headY - 0.55f, f.headZ - 0.1f}, {0.5f, f.headY + 0.3f, f.headZ + 0.7f}, w);
      parts.AddWedge({-0.38f, f.headY + 0.25f, f.headZ - 0.35f}, {0.38f, f.headY + 1.05f, f.headZ + 0.25f}, kGlass);
      parts.AddBoxCentered({0, f.seatY + 0.09f, f.seatZ - 0.1f}, {0.68f, 0.2f, 1.25f}, kSeat);
      parts.AddBoxCentered({0, f.seatY + 0.28f, f.seatZ - 0.65f}, {0.6f, 0.35f, 0.18f}, kSeat);  // backrest
      for (float s : {-1.0f, 1.0f})  // panniers
        paint.AddBoxCentered({s * 0.58f, f.axleY + 0.75f, f.backZ + 0.45f}, {0.36f, 0.75f, 1.0f}, w);
      paint.AddBoxCentered({0, f.seatY + 0.45f, f.backZ + 0.25f}, {0.75f, 0.55f, 0.7f}, w);  // top box
      // One strip runs right across both panniers. Their outer faces lie at 0.58 + 0.18 = 0.76 and
      // the strip reaches 0.775, so only a thin edge shows on the outside.
      parts.AddBoxCentered({0, f.axleY + 0.78f, f.backZ + 0.45f}, {1.55f, 0.06f, 1.02f}, acc);
      Tube(parts, {0.3f, f.axleY + 0.3f, 0.2f}, {0.35f, f.axleY + 0.35f, f.backZ + 0.2f}, 0.1f, kChrome);
      break;
    }
    case BikeStyle::Chopper: {
      // Teardrop tank high on a long frame, a low seat and a sissy bar.
      paint.AddSphere({0, f.seatY + 0.45f, 0.55f}, 0.42f, 5, 8, w);
      paint.AddBoxCentered({0, f.seatY + 0.4f, 0.35f}, {0.55f, 0.35f, 0.7f}, w);
      parts.AddBoxCentered({0, f.seatY - 0.05f, f.seatZ}, {0.62f, 0.16f, 0.8f}, kSeat);
      parts.AddBoxCentered({0, f.seatY + 0.15f, f.seatZ - 0.4f}, {0.55f, 0.3f, 0.12f}, kSeat);
      Beam(parts, {0, f.seatY, f.backZ + 0.6f}, {0, f.seatY + 1.0f, f.backZ + 0.45f}, 0.08f, 0.08f, kChrome);
      paint.AddWedge({-0.42f, f.axleY + 0.75f, f.backZ - 0.1f}, {0.42f, f.axleY + 1.1f, f.backZ + 0.7f}, w);  // fender
      parts.AddBoxCentered({0, f.axleY + 0.6f, 0.05f}, {0.75f, 0.8f, 0.7f}, kChrome);  // V-twin
      for (float s : {-1.0f, 1.0f})
        Tube(parts, {s * 0.3f, f.axleY + 0.45f, 0.35f}, {s * 0.38f, f.axleY + 0.35f, f.backZ - 0.3f}, 0.1f, kChrome);
      break;
    }
  }
}

void ForkParts(const BikeLook& look, float forkLen, float pivotToBars, MeshBuilder& paint, MeshBuilder& parts) {
  // Everything here is relative to the steering pivot, so it turns with the bars. The tubes start
  // 0.1 above the pivot and stop 0.1 short of forkLen below it.
  for (float s : {-1.0f, 1.0f}) Tube(parts, {s * 0.2f, 0.1f, 0}, {s * 0.2f, -forkLen + 0.1f, 0}, 0.07f, kChrome);
  parts.AddBoxCentered({0, 0.05f, 0}, {0.55f, 0.12f, 0.22f}, kMetal);
  const bool clipOns = look.style == BikeStyle::Sport || look.style == BikeStyle::Superbike || look.style == BikeStyle::Hyper;
  // Bar height above the pivot: 0.12 for clip-ons, 0.75 for the chopper, and the caller's
  // pivotToBars for the others. Clip-ons sit low enough to go without the risers that the next
  // branches add.
  const float barY = clipOns ? 0.12f : (look.style == BikeStyle::Chopper ? 0.75f : pivotToBars);
  const float barBack = look.style == BikeStyle::Chopper ? -0.35f : -0.15f;
  if (look.style == BikeStyle::Chopper) {
    for (float s : {-1.0f, 1.0f}) Beam(parts, {s * 0.15f, 0.1f, 0}, {s * 0.3f, barY, barBack}, 0.06f, 0.06f, kChrome);
  } else if (!clipOns) {
    for (float s : {-1.0f, 1.0f}) Beam(parts, {s * 0.12f, 0.1f, 0}, {s * 0.2f, barY, barBack}, 0.06f, 0.06f, kMetal);
  }
  Beam(parts, {-0.5f, barY, barBack}, {0.5f, barY, barBack}, 0.07f, 0.07f, kDark);
  for (float s : {-1.0f, 1.0f}) parts.AddBoxCentered({s * 0.47f, barY, barBack}, {0.16f, 0.1f, 0.1f}, kSeat);
  // This is the one place that fills the fork's paint mesh. For the other styles it stays empty
  // and BuildBike makes no object for it.
  if (look.style == BikeStyle::Naked || look.style == BikeStyle::Standard || look.style == BikeStyle::Chopper) {
    parts.AddCylinder({0, -0.25f, 0.22f}, 0.2f, 0.12f, 10, kChrome);  // round headlight bucket
    paint.AddBoxCentered({0, 0.2f, 0.05f}, {0.3f, 0.18f, 0.2f}, Color::white());
  }
}

void WheelParts(const BikeLook& look, float radius, bool fat, MeshBuilder& tyre, MeshBuilder& rim) {
  // The wheel is a stack of discs in which each smaller one is a little wider, so its faces stand
  // clear of the one outside it. With the normal 0.38 tyre the widths are 0.38, 0.40 for the rim,
  // 0.41 for the dark disc and 0.44 for the hub. Keep that order when changing a width.
  const float width = fat ? 0.55f : 0.38f;
  tyre.AddWheel(Vector3::zero(), radius, width, 14, kTyre);
  rim.AddWheel(Vector3::zero(), radius * 0.74f, width + 0.02f, 14, Color::white());
  tyre.AddWheel(Vector3::zero(), radius * 0.6f, width + 0.03f, 10, kDark);
  // Spokes in the wheel colour, so the spin is visible.
  for (int i = 0; i < 5; ++i) {
    // Five spokes at 72 degrees fill the circle. The axle runs along x, so the ends lie in the y-z
    // plane: spoke 1 ends at about y = 0.19 and z = 0.59 times the radius.
    float a = static_cast<float>(i) * 72.0f * Mathf::Deg2Rad;
    Vector3 e{0, std::cos(a) * radius * 0.62f, std::sin(a) * radius * 0.62f};
    Beam(rim, Vector3::zero(), e, width * 0.6f, 0.08f, Color::white());
  }
  rim.AddWheel(Vector3::zero(), 0.14f, width + 0.06f, 8, kChrome);
  (void)look;
}

// Makes one child object holding the light, its visible lamp mesh and the LightGlow that ties the
// two together. The caller keeps the returned light in the bike's light lists; the callers here
// start it at intensity 0, so lamps begin dark.
Light* AddLight(Transform* parent, const char* name, Vector3 local, Color color, float range, float start,
                std::shared_ptr<Mesh> glowMesh) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->setLocalPosition(local);
  auto* l = go->AddComponent<Light>();
  l->type = LightType::Point;
  l->color = color;
  l->range = range;
  l->intensity = start;
  l->renderMode = LightRenderMode::ForceVertex;
  // The layer is named here too, because a bike may be built before any rider. Defining it again
  // is harmless.
  DefineRiderLayer();
  l->cullingMask = LayerMask::Everything & ~(1 << LAYER_RIDER);
  // Each lamp gets its own material although the mesh is shared; with a common one, lighting the
  // left indicator would light the right one too. The 0.35 dimming matches baseColor below, so
  // change both together.
  auto glowMat = std::make_shared<Material>(std::string(name) + "Glow", color * 0.35f);
  auto* r = AddMeshRenderer(go, std::move(glowMesh), glowMat);
  auto* glow = go->AddComponent<LightGlow>();
  glow->light = l;
  glow->glow = r;
  glow->baseColor = color * 0.35f;
  glow->glowColor = color;
  return l;
}

ParticleSystem* AddNitro(Transform* parent, const char* name, Vector3 local) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->setLocalPosition(local);
  // Turned about so that the flame shoots out behind the bike.
  go->transform()->setLocalRotation(Quaternion::Euler(0, 180, 0));
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->main.startLifetime = 0.28f;
  ps->main.startSpeed = 7;
  ps->main.startSize = 0.2f;
  ps->main.startColor = Color(0.45f, 0.65f, 1.0f, 0.9f);
  ps->main.endSizeMultiplier = 2.2f;
  ps->main.maxParticles = 80;
  // A rate of 0 keeps the flame off until other code raises it. With 80 particles living 0.28 s, a
  // rate above about 285 per second gains nothing.
  ps->emission.rateOverTime = 0;
  ps->shape.angle = 6;
  ps->shape.radius = 0.06f;
  ps->additive = true;
  return ps;
}

Transform* AddSparks(Transform* parent, const char* name, Vector3 local, float side) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->setLocalPosition(local);
  // Sends the sparks backwards, slightly up and away from the bike: side 1 gives a yaw of 145
  // degrees, back and to the right, and side -1 gives 215, back and to the left.
  go->transform()->setLocalRotation(Quaternion::Euler(-15, 180 - side * 35, 0));
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->main.startLifetime = 0.4f;
  ps->main.startSpeed = 7;
  ps->main.startSize = 0.3f;
  ps->main.startColor = Color(1.0f, 0.75f, 0.25f, 1);
  ps->main.gravityModifier = 1.2f;
  ps->main.endSizeMultiplier = 0.3f;
  ps->main.maxParticles = 200;
  // Emission is set to run from the start, so the sparks are switched by activating the whole
  // object, which is left inactive below. About 220 * 0.4 = 88 particles live at once, well under
  // the limit of 200.
  ps->emission.rateOverTime = 220;
  ps->shape.angle = 30;
  ps->additive = true;
  go->SetActive(false);
  return go->transform();
}

// The registered game clip, or one made for the bikes alone when the game's clips are not registered
// (tools and tests that build a bike without the full start-up).
std::shared_ptr<AudioClip> BikeClip(const char* name) {
  // The registered clip is looked up on every call, so it wins even if a substitute was made
  // earlier. Substitutes are kept by name for the life of the program, so a second bike reuses
  // them instead of synthesising the sound again.
  if (auto c = GameClip(name)) return c;
  static std::map<std::string, std::shared_ptr<AudioClip>> own;
  auto& c = own[name];
  if (!c) c = SynthesizeClip(name);
  return c;
}

// Adds a source to the bike's root, one per sound, so that they can overlap. A spatialBlend of 0
// makes it plain 2D sound, equally loud wherever the camera is.
AudioSource* AddSound(GameObject& root, const char* clip, bool loop, bool playOnAwake) {
  auto* s = root.AddComponent<AudioSource>();
  s->clip = BikeClip(clip);
  s->loop = loop;
  s->playOnAwake = playOnAwake;
  s->spatialBlend = 0;
  // The engine layers swell in at the start and die away when the bike stops for a crash.
  if (loop) s->fadeIn = 0.35f;
  return s;
}


// Where each style carries decals: the fairing's sides (HEAD), the tank's (CHEST), the tail's (TAIL)
// and the panniers' (HIP). The chopper keeps its classic paint and takes none.
std::vector<DecalSpot> DecalSpots(const BikeLook& look, const Frame& f, float widen) {
  // Decal ids run on from firstId: 7 with a count of 8 gives 7 to 14. The ranges used below do not
  // overlap: 1-6 HEAD, 7-14 CHEST, 15-20 TAIL, 21-24 HIP.
  auto spot = [](BikeDecalPosType pos, Vector3 c, float size, float halfWidth, int firstId, int count) {
    DecalSpot s;
    s.pos = pos;
    s.center = c;
    s.size = size;
    s.halfWidth = halfWidth;
    for (int i = 0; i < count; ++i) s.decalIds.push_back(firstId + i);
    return s;
  };
  using P = BikeDecalPosType;
  switch (look.style) {
    case BikeStyle::Standard:
    case BikeStyle::Naked:
      // Each halfWidth is half the width of the matching box in BodyParts, times widen, so the
      // decal lies on the stretched surface: the 0.72 tank gives 0.36 * 1.4 = 0.504. Resize a box
      // there and its number here must follow. The centres have x = 0 and need no widening.
      return {spot(P::CHEST, {0, f.seatY + 0.28f, 0.45f}, 0.5f, 0.36f * widen, 7, 8),
              spot(P::TAIL, {0, f.seatY + 0.08f, f.backZ + 0.55f}, 0.3f, 0.21f * widen, 15, 6)};
    case BikeStyle::Sport:
    case BikeStyle::Superbike:
    case BikeStyle::Hyper:
      return {spot(P::HEAD, {0, f.axleY + 0.85f, 0.8f}, 0.62f, 0.39f * widen, 1, 6),
              spot(P::CHEST, {0, f.seatY + 0.25f, 0.35f}, 0.45f, 0.35f * widen, 7, 8),
              spot(P::TAIL, {0, f.seatY + 0.12f, f.backZ + 0.3f}, 0.4f, 0.22f * widen, 15, 6)};
    case BikeStyle::Touring:
      return {spot(P::HEAD, {0, f.axleY + 0.95f, 0.8f}, 0.7f, 0.525f * widen, 1, 6),
              spot(P::CHEST, {0, f.seatY + 0.25f, 0.35f}, 0.45f, 0.425f * widen, 7, 8),
              spot(P::HIP, {0, f.axleY + 0.75f, f.backZ + 0.45f}, 0.6f, 0.76f * widen, 21, 4)};
    case BikeStyle::Chopper:
      return {};
  }
  return {};
}

}  // namespace

// One shared template for all bikes, built on first use and kept for the life of the program.
const Prefab& WheelParticlePrefab() {
  static const Prefab p{"WheelParticle", [](GameObject& root) {
                          auto* ps = root.AddComponent<ParticleSystem>();
                          ps->main.startLifetime = 0.7f;
                          ps->main.startSpeed = 2.5f;
                          ps->main.startSize = 0.35f;
                          ps->main.startColor = Color(0.6f, 0.6f, 0.6f, 0.6f);
                          ps->main.endSizeMultiplier = 3;
                          // Slightly negative gravity lets the dust drift upwards as it spreads.
                          ps->main.gravityModifier = -0.05f;
                          ps->main.maxParticles = 60;
                          ps->emission.rateOverTime = 35;
                          // The rate is already set but emission is off, so enabling it is all
                          // that is needed to throw dust. At 35 per second for 0.7 s about 25
                          // particles are alive, under the limit of 60.
                          ps->emission.enabled = false;
                          ps->shape.angle = 25;
                          root.transform()->setLocalRotation(Quaternion::Euler(-10, 180, 0));
                        }};
  return p;
}

// The chassis must come first: it supplies the control component and the transforms that
// everything else hangs from. The steps after it add meshes, lights, effects and sounds, and store
// what the ride code needs in sceneRefs. The decor comes last because it needs the finished paint
// object and both materials.
void BuildBike(GameObject& root, const BikeLook& look) {
  BikeParts p = BuildBikeChassis(root, look.design);
  BikeControl::SceneRefs& refs = p.control->sceneRefs;
  const BikeDesign& s = look.design;

  // Made anew for each bike, so repainting one leaves the others alone. The body, fork and
  // mudguard share paintMat and change together.
  auto paintMat = std::make_shared<Material>("BodyPaint", look.paint);
  auto wheelMat = std::make_shared<Material>("WheelColor", look.wheelColor);
  Frame f{p.axleHeight, s.wheelBase * 0.5f, -s.wheelBase * 0.5f, p.seat->localPosition().y,
          p.seat->localPosition().z, p.steer->localPosition().z, p.steer->localPosition().y};

  MeshBuilder paint, parts;
  BodyParts(look, f, paint, parts);
  // Drawn slim and widened here, so one set of part sizes serves every style.
  const float widen = look.style == BikeStyle::Touring ? 1.25f : 1.4f;
  // Only the body mesh is stretched; fork, wheels, lights and exhausts hang elsewhere and keep
  // their sizes. The same factor goes to DecalSpots at the end.
  p.bodyMesh->setLocalScale({widen, 1, 1});
  MeshRenderer* bodyPaint = AddMesh(p.bodyMesh, "BodyPaint", paint, paintMat);
  AddMesh(p.bodyMesh, "BodyParts", parts, NeutralMaterial());

  MeshBuilder forkPaint, forkParts;
  // The front axle lies below the steering pivot, so its negative local y becomes a positive
  // length: -0.9 gives 0.9.
  const float forkLen = -p.axleFront->localPosition().y;
  ForkParts(look, forkLen, 0.35f, forkPaint, forkParts);
  if (!forkPaint.empty()) AddMesh(p.steer, "ForkPaint", forkPaint, paintMat);
  AddMesh(p.steer, "Fork", forkParts, NeutralMaterial());

  MeshBuilder guard;
  // Hung on the axle and not on the wheel, so it does not spin. Its underside clears the tyre by
  // 0.12 - 0.03 = 0.09.
  guard.AddBoxCentered({0, s.wheelRadius + 0.12f, 0.05f}, {0.34f, 0.06f, 1.0f}, Color::white());
  AddMesh(p.axleFront, "Mudguard", guard, paintMat);
  MeshBuilder arm;
  Beam(arm, {0.22f, 0, 0}, {0.22f, 0.35f, 1.3f}, 0.1f, 0.16f, kMetal);
  Beam(arm, {-0.22f, 0, 0}, {-0.22f, 0.35f, 1.3f}, 0.1f, 0.16f, kMetal);
  AddMesh(p.axleBack, "Swingarm", arm, NeutralMaterial());

  const bool fatRear = look.style == BikeStyle::Chopper || look.style == BikeStyle::Hyper;
  for (Transform* w : {p.wheelFront, p.wheelBack}) {
    MeshBuilder tyre, rim;
    // Only the rear wheel of a Chopper or Hyper is fat, 0.55 wide; every other wheel is 0.38. Tyre
    // and rim are separate meshes so that the wheel colour touches the rim alone.
    WheelParts(look, s.wheelRadius, fatRear && w == p.wheelBack, tyre, rim);
    AddMesh(w, "Tyre", tyre, NeutralMaterial());
    AddMesh(w, "Rim", rim, wheelMat);
  }

  // Lights: a tail light that glows when braking, four indicators, a head lamp.
  MeshBuilder lamp;
  lamp.AddBoxCentered(Vector3::zero(), {0.3f, 0.1f, 0.06f}, Color::white());
  MeshBuilder blinker;
  blinker.AddBoxCentered(Vector3::zero(), {0.1f, 0.08f, 0.1f}, Color::white());
  auto lampMesh = lamp.Build("TailLamp");
  auto blinkMesh = blinker.Build("Blinker");
  const Vector3 rear = p.rear->localPosition();
  const Vector3 front = p.front->localPosition();
  refs.bikeLights.brakeLights.push_back(AddLight(p.body, "BrakeLight", rear, Color(1, 0.08f, 0.05f), 5, 0, lampMesh));
  const Color amber(1, 0.6f, 0.05f);
  // The lights are stored as rear left, front left, rear right, front right. Entries 0-1 are thus
  // the left side and 2-3 the right; keep this order for code that picks a side by index.
  for (float side : {-1.0f, 1.0f}) {
    refs.bikeLights.signalLights.push_back(
        AddLight(p.body, side < 0 ? "SignalRearL" : "SignalRearR", rear + Vector3{side * 0.35f, -0.05f, 0.05f}, amber, 3, 0, blinkMesh));
    refs.bikeLights.signalLights.push_back(
        AddLight(p.body, side < 0 ? "SignalFrontL" : "SignalFrontR", front + Vector3{side * 0.32f, -0.1f, 0}, amber, 3, 0, blinkMesh));
  }
  MeshBuilder head;
  head.AddCylinder(Vector3::zero(), 0.16f, 0.06f, 10, Color::white());
  auto headMat = std::make_shared<Material>("HeadLamp", Color(1, 0.97f, 0.85f));
  // Unlit, so the lamp looks bright even in shadow. It is only a disc and has no Light, so it
  // casts nothing on the road.
  headMat->unlit = true;
  GameObject* headLamp = GameObject::Create("HeadLamp", p.body);
  headLamp->transform()->setLocalPosition(front + Vector3{0, 0, 0.02f});
  // Tips the cylinder's axis from y to z, so the flat face looks forward.
  headLamp->transform()->setLocalRotation(Quaternion::Euler(90, 0, 0));
  AddMeshRenderer(headLamp, head.Build("HeadLamp"), headMat);

  const Vector3 ex = p.exhaust->localPosition();
  refs.bikeParticles.shiftParticle1 = AddNitro(p.body, "NitroR", ex);
  // The left exhaust is the right one mirrored in x, so the chassis needs to give just one
  // position.
  refs.bikeParticles.shiftParticle2 = AddNitro(p.body, "NitroL", {-ex.x, ex.y, ex.z});
  refs.bikeParticles.blastL = AddSparks(root.transform(), "BlastL", {-0.45f, p.axleHeight - 0.3f, -0.3f}, -1);
  refs.bikeParticles.blastR = AddSparks(root.transform(), "BlastR", {0.45f, p.axleHeight - 0.3f, -0.3f}, 1);
  refs.bikeParticles.brakeParticlePrefab = WheelParticlePrefab();

  refs.bikeSetting.hitGround = SurfaceTable();
  refs.skidMarks = true;

  BikeSounds* snd = refs.bikeSounds;
  // The three engine layers start together and keep looping, so they can be blended by volume
  // alone. Low and High are set to 0 below, which leaves the idle sound to be heard first.
  snd->IdleEngine = AddSound(root, clips::IdleEngine, true, true);
  snd->LowEngine = AddSound(root, clips::LowEngine, true, true);
  snd->HighEngine = AddSound(root, clips::HighEngine, true, true);
  snd->lowCrash = AddSound(root, clips::LowCrash, false, false);
  snd->crash = AddSound(root, clips::Crash, false, false);
  // Nitro and contact loop but do not start by themselves; they stay silent until played, and then
  // sound until stopped.
  snd->nitro = AddSound(root, clips::Nitro, true, false);
  snd->switchGear = AddSound(root, clips::SwitchGear, false, false);
  snd->contact = AddSound(root, clips::Scrape, true, false);
  snd->LowEngine->volume = 0;
  snd->HighEngine->volume = 0;

  // A root without a PlayerController is allowed and just gets no collision or death sound. The
  // component must already be on the root by now to be found.
  if (auto* rider = root.GetComponent<PlayerController>()) {
    rider->collisionSound = BikeClip(clips::RoadImpact);
    rider->deadSound = BikeClip(clips::Crash);
  }

  GameObject* hands = BuildHands(p.eye);
  // The hands start hidden under the eye point; refs.hands is the handle for showing them in the
  // first-person view.
  hands->SetActive(false);
  refs.hands = hands;
  root.AddComponent<CrashSequence>();

  AddBikeDecor(root, look, p.body, bodyPaint->gameObject(), paintMat, wheelMat, DecalSpots(look, f, widen));
}

}  // namespace vq::content
