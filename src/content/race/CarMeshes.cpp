// Traffic car bodies: a lower body, a cabin with dark windows, bumpers, and lamp quads, per model.
// Cars face +z with their origin on the ground at the middle of the body.
#include <map>

#include "content/race/RaceLook.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Mesh.h"

namespace vq::content {
namespace {

const Color kGlass = Color::Hex(0x26323d);
const Color kBumper = Color::Hex(0x2b2b2e);
const Color kTyre = Color::Hex(0x1e1e20);
const Color kRim = Color::Hex(0xb8bcc2);

struct Paint {
  Color body, roof;
};

// The roof colour also serves as the truck's cargo box and the bus's window posts. A kind with no
// case falls through to grey.
Paint PaintOf(CarKind k) {
  switch (k) {
    case CarKind::Hatchback: return {Color::Hex(0xc8332b), Color::Hex(0xc8332b)};
    case CarKind::Sedan: return {Color::Hex(0x4a79b8), Color::Hex(0x4a79b8)};
    case CarKind::SUV: return {Color::Hex(0x3d5d3f), Color::Hex(0x2f4731)};
    case CarKind::Van: return {Color::Hex(0xe9e9e6), Color::Hex(0xdedfdc)};
    case CarKind::Truck: return {Color::Hex(0xe3b229), Color::Hex(0x9da3aa)};
    case CarKind::Bus: return {Color::Hex(0xe07a2a), Color::Hex(0xf0f0ec)};
  }
  return {Color::gray(), Color::gray()};
}

void AddCabinCar(MeshBuilder& b, const CarShape& s, const Paint& p, float cabinStart, float cabinEnd, float sill) {
  const float w = s.width / 2, l = s.length / 2;
  // The floor hangs at 0.6 of the wheel radius, which leaves the lower part of the wheels in view.
  b.AddBox({-w, s.wheelRadius * 0.6f, -l}, {w, sill, l}, p.body);
  // Bonnet slope and boot.
  b.AddWedge({-w * 0.98f, sill, l - 1.1f}, {w * 0.98f, sill + 0.18f, l - 0.05f}, p.body);
  // Cabin: windows all round (dark), roof on top.
  const float roof = s.height;
  // The windows are one solid dark box, narrower than the body, that stops 0.08 short of the full
  // height to make room for the roof slab.
  b.AddBox({-w * 0.9f, sill, -l + cabinStart}, {w * 0.9f, roof - 0.08f, -l + cabinEnd}, kGlass);
  b.AddBox({-w * 0.92f, roof - 0.08f, -l + cabinStart + 0.1f}, {w * 0.92f, roof, -l + cabinEnd - 0.1f}, p.roof);
  // Pillars break up the glass a little.
  for (float side : {-1.0f, 1.0f})
    b.AddBox({side * w * 0.91f - 0.04f, sill, -l + (cabinStart + cabinEnd) / 2 - 0.08f},
             {side * w * 0.91f + 0.04f, roof - 0.08f, -l + (cabinStart + cabinEnd) / 2 + 0.08f}, p.body);
  // The bumpers stand 0.02 out from the sides and 0.08 past the ends. Faces in the same plane as
  // the body's would flicker.
  b.AddBox({-w - 0.02f, s.wheelRadius * 0.5f, l - 0.15f}, {w + 0.02f, s.wheelRadius * 0.5f + 0.3f, l + 0.08f}, kBumper);
  b.AddBox({-w - 0.02f, s.wheelRadius * 0.5f, -l - 0.08f}, {w + 0.02f, s.wheelRadius * 0.5f + 0.3f, -l + 0.15f}, kBumper);
}

// The three cabin cars differ only in the numbers passed on; the larger kinds are put together
// here, with most heights given as plain distances from the ground and the front parts measured
// back from l.
void BuildBody(MeshBuilder& b, CarKind k) {
  const CarShape& s = CarShapeOf(k);
  const Paint p = PaintOf(k);
  const float w = s.width / 2, l = s.length / 2;
  switch (k) {
    case CarKind::Hatchback: AddCabinCar(b, s, p, 0.35f, 2.5f, 0.95f); break;
    case CarKind::Sedan: AddCabinCar(b, s, p, 1.1f, 3.3f, 0.9f); break;
    case CarKind::SUV: AddCabinCar(b, s, p, 0.4f, 3.4f, 1.15f); break;
    case CarKind::Van:
      b.AddBox({-w, s.wheelRadius * 0.6f, -l}, {w, s.height, l - 1.0f}, p.body);
      b.AddWedge({-w, 0.9f, l - 1.0f}, {w, s.height - 0.2f, l}, p.body);
      b.AddBox({-w * 0.95f, 1.3f, l - 1.05f}, {w * 0.95f, s.height - 0.35f, l - 0.9f}, kGlass);
      for (float side : {-1.0f, 1.0f}) b.AddBox({side * w - 0.02f, 1.35f, l - 2.2f}, {side * w + 0.02f, 1.9f, l - 1.1f}, kGlass);
      b.AddBox({-w - 0.02f, 0.25f, l - 0.1f}, {w + 0.02f, 0.55f, l + 0.06f}, kBumper);
      break;
    case CarKind::Truck: {
      const float cab = 2.3f;
      // With a length of 9.5 the front is at 4.75, so the cab starts at 2.45 and the cargo box
      // ends at 2.2. The low frame runs under that gap of 0.25 and joins the two.
      b.AddBox({-w, 0.5f, l - cab}, {w, 2.9f, l}, p.body);
      b.AddBox({-w * 0.95f, 1.9f, l - 0.02f}, {w * 0.95f, 2.7f, l + 0.02f}, kGlass);
      b.AddBox({-w * 0.8f, 0.5f, -l}, {w * 0.8f, 0.8f, l - cab}, kBumper);
      b.AddBox({-w - 0.05f, 0.8f, -l}, {w + 0.05f, s.height, l - cab - 0.25f}, p.roof);
      // The stripe is 0.01 wider on each side than the cargo box, just enough to show on its
      // surface.
      b.AddBox({-w - 0.06f, 1.2f, -l + 0.5f}, {w + 0.06f, 1.5f, l - cab - 0.8f}, Color::Hex(0x2f6fb8));
      b.AddBox({-w - 0.02f, 0.3f, l - 0.1f}, {w + 0.02f, 0.65f, l + 0.08f}, kBumper);
      break;
    }
    case CarKind::Bus:
      b.AddBox({-w, 0.45f, -l}, {w, 1.35f, l}, p.body);
      b.AddBox({-w, 1.35f, -l}, {w, 2.45f, l}, kGlass);
      b.AddBox({-w, 2.45f, -l}, {w, s.height, l}, p.roof);
      // Posts every 1.6 split the glass band into windows. For a length of 11.5 they run from z
      // -4.15 to 3.85, six a side; the next, at 5.45, is past the limit of 5.25.
      for (float z = -l + 1.6f; z < l - 0.5f; z += 1.6f)
        for (float side : {-1.0f, 1.0f}) b.AddBox({side * w - 0.03f, 1.35f, z - 0.08f}, {side * w + 0.03f, 2.45f, z + 0.08f}, p.roof);
      b.AddBox({-w - 0.02f, 0.3f, l - 0.1f}, {w + 0.02f, 0.6f, l + 0.08f}, kBumper);
      break;
  }
}

}  // namespace

const CarShape& CarShapeOf(CarKind kind) {
  // The first four numbers are length, width, height and wheel radius, which the body and lamp
  // builders work from.
  static const std::map<CarKind, CarShape> shapes = {
      {CarKind::Hatchback, {3.9f, 1.8f, 1.5f, 0.33f, 2.45f, 1.55f, 62}},
      {CarKind::Sedan, {4.7f, 1.85f, 1.45f, 0.34f, 2.8f, 1.6f, 72}},
      {CarKind::SUV, {4.8f, 2.0f, 1.85f, 0.4f, 2.9f, 1.7f, 66}},
      {CarKind::Van, {5.3f, 2.05f, 2.45f, 0.38f, 3.3f, 1.75f, 56}},
      {CarKind::Truck, {9.5f, 2.5f, 3.6f, 0.5f, 6.2f, 2.0f, 44}},
      {CarKind::Bus, {11.5f, 2.55f, 3.3f, 0.5f, 6.8f, 2.1f, 40}},
  };
  // A kind missing from the table makes at() throw, so a new kind needs its row here before any
  // mesh is asked for. The reference stays valid for the whole run.
  return shapes.at(kind);
}

// The body is built at the first request for a kind and then shared by all callers, so a change to
// the returned mesh shows on every car using it.
std::shared_ptr<Mesh> CarBodyMesh(CarKind kind) {
  static std::map<CarKind, std::shared_ptr<Mesh>> cache;
  auto& m = cache[kind];
  if (!m) {
    MeshBuilder b;
    BuildBody(b, kind);
    m = b.Build("CarBody");
  }
  return m;
}

namespace {
std::shared_ptr<Mesh> LampPair(CarKind kind, bool front) {
  const CarShape& s = CarShapeOf(kind);
  MeshBuilder b;
  // The lamps are 0.06 deep and centred 0.03 beyond the end, so their back rests on the body's end
  // face and the rest stands out.
  const float z = front ? s.length / 2 + 0.03f : -s.length / 2 - 0.03f;
  // Truck and bus have a fixed lamp height, since their 0.5 wheels would lift it to 0.95; a sedan
  // gets 0.34 + 0.45 = 0.79.
  const float y = kind == CarKind::Truck || kind == CarKind::Bus ? 0.85f : s.wheelRadius + 0.45f;
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * (s.width / 2 - 0.3f);
    b.AddBoxCentered({x, y, z}, {0.42f, 0.2f, 0.06f}, Color::white());
  }
  return b.Build(front ? "HeadLamps" : "TailLamps");
}
}  // namespace

std::shared_ptr<Mesh> CarHeadLampMesh(CarKind kind) {
  static std::map<CarKind, std::shared_ptr<Mesh>> cache;
  auto& m = cache[kind];
  if (!m) m = LampPair(kind, true);
  return m;
}

// Keeps a cache apart from the head lamps', because the key is the kind alone and does not tell
// front from rear.
std::shared_ptr<Mesh> CarTailLampMesh(CarKind kind) {
  static std::map<CarKind, std::shared_ptr<Mesh>> cache;
  auto& m = cache[kind];
  if (!m) m = LampPair(kind, false);
  return m;
}

std::shared_ptr<Mesh> CarBeamMesh() {
  static std::shared_ptr<Mesh> m;
  if (!m) {
    // A pale pool of light on the road ahead of the car, widening with distance.
    MeshBuilder b;
    const Color c(1, 0.95f, 0.75f, 0.22f);
    // The near edge is at z 0, so the mesh belongs at the car's front, not its middle. It lies
    // 0.04 above the ground to keep from flickering against the road.
    b.AddQuad({-0.9f, 0.04f, 0}, {-2.6f, 0.04f, 16}, {2.6f, 0.04f, 16}, {0.9f, 0.04f, 0}, c);
    m = b.Build("HeadBeam");
  }
  return m;
}

std::shared_ptr<Mesh> WheelMesh(float radius) {
  static std::map<int, std::shared_ptr<Mesh>> cache;
  // The key is the radius in whole hundredths, cut off, so 0.341 and 0.345 both give 34 and share
  // the mesh built for whichever came first.
  auto& m = cache[static_cast<int>(radius * 100)];
  if (!m) {
    MeshBuilder b;
    b.AddWheel({0, 0, 0}, radius, 0.28f, 8, kTyre);
    // The rim is 0.3 wide against the tyre's 0.28, so it shows on both sides instead of being
    // buried inside.
    b.AddWheel({0, 0, 0}, radius * 0.55f, 0.3f, 6, kRim);
    m = b.Build("Wheel");
  }
  return m;
}

}  // namespace vq::content

namespace vq::content {

// One shared mesh holds bike, wheels and rider together, so no part can turn by itself. Wheel
// centres at 0.7 with a radius of 0.7 put the ground at y 0.
std::shared_ptr<Mesh> StandInBikeMesh() {
  static std::shared_ptr<Mesh> m;
  if (!m) {
    MeshBuilder b;
    const Color paint = Color::Hex(0x1f6fd1), dark = Color::Hex(0x222428), skin = Color::Hex(0x2d2f33);
    b.AddWheel({0, 0.7f, 1.6f}, 0.7f, 0.3f, 10, dark);
    b.AddWheel({0, 0.7f, -1.6f}, 0.7f, 0.34f, 10, dark);
    b.AddBox({-0.35f, 0.9f, -1.3f}, {0.35f, 1.6f, 1.2f}, paint);
    b.AddWedge({-0.3f, 1.6f, 0.4f}, {0.3f, 2.1f, 1.5f}, paint);
    b.AddBox({-0.3f, 1.6f, -1.4f}, {0.3f, 1.9f, -0.2f}, dark);
    // Rider: legs, torso leaning forward, helmet.
    b.AddBox({-0.45f, 1.5f, -0.6f}, {0.45f, 1.9f, 0.3f}, skin);
    // Built around its own origin so that the 35 degree lean turns it about its middle before it
    // is lifted to 2.45. Its top then lies near y 2.9, z 0.42, which is why the helmet is set
    // forward at z 0.55.
    MeshBuilder torso;
    torso.AddBoxCentered({0, 0, 0}, {0.8f, 1.1f, 0.5f}, Color::Hex(0xd23a2f));
    b.AddBuilder(torso, MeshBuilder::TRS({0, 2.45f, 0.1f}, Quaternion::Euler(35, 0, 0)));
    b.AddSphere({0, 3.05f, 0.55f}, 0.32f, 4, 8, Color::Hex(0xf2f2f2));
    m = b.Build("StandInBike");
  }
  return m;
}

}  // namespace vq::content
