// The City scenery: a raised pavement with street furniture along the rails, blocks of buildings on
// both sides with rows of windows facing the road and the oncoming rider, glass towers, a park, an
// overpass across all eight lanes, and a skyline beyond. About one window in three lights up at night.
#include <algorithm>
#include <cmath>

#include "content/race/SegmentParts.h"
#include "platform/math/Quaternion.h"

namespace vq::content {
namespace {

const float L = kSegmentLength;
constexpr float kPavementOut = 25.0f;  // the pavement runs from the road's edge out to here
constexpr float kFacadeX = 26.0f;      // where the first row of buildings begins
constexpr float kFloor = 3.2f;
constexpr float kProud = 0.15f;        // windows stand off their wall so they never fight it at a distance

const Color kPavement = Color::Hex(0x96989b);
const Color kKerb = Color::Hex(0xc9cacb);
const Color kGlassDark = Color::Hex(0x34414f);
const Color kGlassDay = Color::Hex(0x5f7e99);
const Color kConcrete = Color::Hex(0x9b9d9f);
const Color kGrass = Color::Hex(0x5c8f3e);
const Color kTrunk = Color::Hex(0x6b4a2f);
const Color kLeaf = Color::Hex(0x4f8f3a);

struct Facade {
  Color wall, trim;
};

Facade FacadeOf(PropRng& r) {
  static const Facade kinds[] = {
      {Color::Hex(0xa4553f), Color::Hex(0x7b3d2d)}, {Color::Hex(0xcbb892), Color::Hex(0x9a8a6a)},
      {Color::Hex(0x8d939a), Color::Hex(0x646a71)}, {Color::Hex(0x5e6f80), Color::Hex(0x44515e)},
      {Color::Hex(0xd9d7d0), Color::Hex(0xa9a7a0)}, {Color::Hex(0x4d7f84), Color::Hex(0x375d61)},
      {Color::Hex(0xc98a5a), Color::Hex(0x98643f)},
  };
  const Facade& f = kinds[static_cast<int>(r.next() * 7) % 7];
  return {r.tint(f.wall, 0.06f), f.trim};
}

/// A flat window pane on a wall that faces the road (normal along -side x) at x = wallX.
void PaneTowardsRoad(MeshBuilder& b, float side, float wallX, float z0, float z1, float y0, float y1, Color c) {
  const float x = wallX - side * kProud;
  if (side > 0) b.AddQuad({x, y1, z1}, {x, y1, z0}, {x, y0, z0}, {x, y0, z1}, c);
  else b.AddQuad({x, y1, z0}, {x, y1, z1}, {x, y0, z1}, {x, y0, z0}, c);
}

/// A pane on a wall facing the oncoming rider (normal -z) at z = wallZ.
void PaneTowardsRider(MeshBuilder& b, float wallZ, float x0, float x1, float y0, float y1, Color c) {
  const float z = wallZ - kProud;
  const float lo = std::min(x0, x1), hi = std::max(x0, x1);
  b.AddQuad({lo, y1, z}, {hi, y1, z}, {hi, y0, z}, {lo, y0, z}, c);
}

/// One window: into the lit set (about one in three) or the dark glass of the wall.
MeshBuilder& Pick(MeshBuilder& b, MeshBuilder& lit, PropRng& r, float share = 0.35f) {
  return r.next() < share ? lit : b;
}

/// A block of flats or offices from z0 to z0 + width, depth deep, with windows on the two faces seen
/// from the road, a shop front with an awning at street level and a roof cap.
void AddBlock(MeshBuilder& b, MeshBuilder& lit, PropRng& r, float side, float z0, float width, float depth,
              int floors) {
  const Facade f = FacadeOf(r);
  const float h = static_cast<float>(floors) * kFloor + 1.0f;
  const float xn = side * kFacadeX, xf = side * (kFacadeX + depth);
  b.AddBox({std::min(xn, xf), 0, z0}, {std::max(xn, xf), h, z0 + width}, f.wall);
  if (r.next() < 0.6f) b.AddBox({std::min(xn, xf) - 0.2f, h, z0 - 0.2f}, {std::max(xn, xf) + 0.2f, h + 0.6f, z0 + width + 0.2f}, f.trim);
  if (r.next() < 0.3f) {
    const float cx = side * (kFacadeX + depth * r.range(0.3f, 0.7f)), cz = z0 + width * r.range(0.3f, 0.7f);
    b.AddBoxCentered({cx, h + 1.4f, cz}, {3.0f, 1.6f, 2.4f}, kConcrete);
  }
  // Street level: a shop window and an awning over the pavement.
  PaneTowardsRoad(b, side, xn, z0 + 1, z0 + width - 1, 0.5f, 2.6f, kGlassDark);
  if (r.next() < 0.6f) {
    const Color awning = r.tint(r.next() < 0.5f ? Color::Hex(0xb8412f) : Color::Hex(0x2f6fa3), 0.1f);
    b.AddBox({std::min(xn, xn - side * 1.6f), 2.8f, z0 + 1}, {std::max(xn, xn - side * 1.6f), 3.1f, z0 + width - 1}, awning);
  }
  const float bay = 5.0f;
  const int roadBays = std::max(1, static_cast<int>((width - 1.5f) / bay));
  const int frontBays = std::max(1, static_cast<int>((depth - 1.5f) / bay));
  const float roadPad = (width - static_cast<float>(roadBays) * bay) / 2;
  const float frontPad = (depth - static_cast<float>(frontBays) * bay) / 2;
  for (int fl = 1; fl < floors; ++fl) {
    const float y0 = static_cast<float>(fl) * kFloor + 0.9f, y1 = y0 + 1.6f;
    for (int i = 0; i < roadBays; ++i) {
      const float a = z0 + roadPad + static_cast<float>(i) * bay + 0.9f;
      MeshBuilder& m = Pick(b, lit, r);
      PaneTowardsRoad(m, side, xn, a, a + bay - 1.8f, y0, y1, &m == &lit ? Color::white() : kGlassDay);
    }
    for (int i = 0; i < frontBays; ++i) {
      const float a = kFacadeX + frontPad + static_cast<float>(i) * bay + 0.9f;
      MeshBuilder& m = Pick(b, lit, r);
      PaneTowardsRider(m, z0, side * a, side * (a + bay - 1.8f), y0, y1, &m == &lit ? Color::white() : kGlassDay);
    }
  }
}

/// A glass tower on a plinth: one band of glass per floor on each face seen from the road.
void AddTower(MeshBuilder& b, MeshBuilder& lit, PropRng& r, float side, float z0, float width, float depth, int floors) {
  const float h = static_cast<float>(floors) * kFloor;
  const float xn = side * kFacadeX, xf = side * (kFacadeX + depth);
  const Color frame = r.tint(Color::Hex(0x7f8c99), 0.08f);
  b.AddBox({std::min(xn, xf), 0, z0}, {std::max(xn, xf), h, z0 + width}, frame);
  b.AddBox({std::min(xn, xf) + side * 2, h, z0 + 2}, {std::max(xn, xf) - side * 2, h + 3, z0 + width - 2}, frame * 0.85f);
  PaneTowardsRoad(b, side, xn, z0 + 1, z0 + width - 1, 0.5f, 3.0f, kGlassDark);
  for (int fl = 1; fl < floors; ++fl) {
    const float y0 = static_cast<float>(fl) * kFloor + 0.5f, y1 = y0 + 2.2f;
    MeshBuilder& m = Pick(b, lit, r, 0.22f);
    const Color c = &m == &lit ? Color::white() : Color::Hex(0x4f7592);
    PaneTowardsRoad(m, side, xn, z0 + 0.8f, z0 + width - 0.8f, y0, y1, c);
    PaneTowardsRider(m, z0, xn + side * 0.8f, xf - side * 0.8f, y0, y1, c);
  }
}

/// Plain tall boxes beyond the first row, a few lit bands on the faces the rider sees.
void AddSkyline(MeshBuilder& b, MeshBuilder& lit, PropRng& r, int count) {
  for (int i = 0; i < count; ++i) {
    const float side = i % 2 ? 1.0f : -1.0f;
    const float x0 = side * r.range(75, 260), w = r.range(18, 40), d = r.range(18, 36), z0 = r.range(-10, L - 30);
    const float h = r.range(30, 110);
    const float x1 = x0 + side * d;
    b.AddBox({std::min(x0, x1), -0.3f, z0}, {std::max(x0, x1), h, z0 + w}, r.tint(Color::Hex(0x8390a0), 0.12f));
    for (float y = 8; y < h - 4; y += 9) {
      if (r.next() > 0.45f) continue;
      PaneTowardsRider(lit, z0, x0 + side * 2, x1 - side * 2, y, y + 1.4f, Color::white());
    }
  }
}

void AddStreetTree(MeshBuilder& b, PropRng& r, Vector3 at) {
  b.AddCylinder(at, 0.18f, 2.6f, 4, kTrunk, false);
  MeshBuilder crown;
  crown.AddSphere({0, 0, 0}, 1, 2, 6, r.tint(kLeaf, 0.15f));
  b.AddBuilder(crown, MeshBuilder::TRS(at + Vector3{0, 3.6f, 0}, Quaternion::Euler(0, r.range(0, 60), 0), {1.7f, 1.6f, 1.7f}));
}

void AddBench(MeshBuilder& b, float side, float z) {
  const float x = side * 22.5f;
  const Color wood = Color::Hex(0x8a5a35);
  b.AddBox({x - 0.35f, 0.45f, z - 1.0f}, {x + 0.35f, 0.55f, z + 1.0f}, wood);
  b.AddBox({x + side * 0.3f - 0.06f, 0.0f, z - 1.0f}, {x + side * 0.3f + 0.06f, 1.05f, z + 1.0f}, wood);
}

void AddBusStop(MeshBuilder& b, float side, float z) {
  const float xin = side * 19.5f, xout = side * 23.5f;
  const float lo = std::min(xin, xout), hi = std::max(xin, xout);
  b.AddBox({lo, 2.6f, z - 3}, {hi, 2.8f, z + 3}, Color::Hex(0xd3d6d9));
  b.AddBox({xout - side * 0.1f - 0.05f, 0, z - 3}, {xout - side * 0.1f + 0.05f, 2.6f, z + 3}, Color::Hex(0x8fb3c9));
  for (float dz : {-2.9f, 2.9f}) b.AddBox({xout - 0.1f, 0, z + dz - 0.1f}, {xout + 0.1f, 2.6f, z + dz + 0.1f}, kPost);
  b.AddBox({xin - 0.1f, 0, z + 3.2f}, {xin + 0.1f, 2.9f, z + 3.4f}, kPost);
  b.AddBox({xin - 0.05f, 2.2f, z + 2.8f}, {xin + 0.05f, 2.9f, z + 3.8f}, Color::Hex(0xe2b93b));
}

void AddBin(MeshBuilder& b, float side, float z) {
  b.AddCylinder({side * 21.0f, 0, z}, 0.35f, 0.9f, 5, Color::Hex(0x3e6b4a), true);
}

void AddHydrant(MeshBuilder& b, float side, float z) {
  b.AddCylinder({side * 17.6f, 0, z}, 0.18f, 0.7f, 6, Color::Hex(0xc0392b), true);
}

/// The raised pavement with its kerb, trees, benches, bins and hydrants, on both sides.
void AddPavements(MeshBuilder& b, PropRng& r, bool busStop) {
  for (float side : {-1.0f, 1.0f}) {
    const float xr = side * (kRoadHalfWidth + 0.6f), xo = side * kPavementOut;
    b.AddBox({std::min(xr, xo), -0.05f, 0}, {std::max(xr, xo), 0.12f, L}, kPavement);
    b.AddBox({std::min(xr, xr + side * 0.3f), -0.05f, 0}, {std::max(xr, xr + side * 0.3f), 0.16f, L}, kKerb);
    for (float z = 15; z < L; z += 60) AddStreetTree(b, r, {side * 20.5f, 0.12f, z + r.range(-3, 3)});
    for (float z = 45; z < L; z += 120) AddBench(b, side, z);
    for (float z = 8; z < L; z += 120) AddBin(b, side, z + r.range(0, 6));
    AddHydrant(b, side, r.range(50, 100));
  }
  if (busStop) AddBusStop(b, 1, 120);
}

/// Buildings along one side from fromZ to toZ: blocks of varied width with alleys between.
void AddStreetFront(MeshBuilder& b, MeshBuilder& lit, PropRng& r, float side, float fromZ, float toZ, bool towers) {
  for (float z = fromZ + r.range(0, 6); z < toZ - 8;) {
    const float width = std::min(r.range(towers ? 26.0f : 16.0f, towers ? 40.0f : 36.0f), toZ - z);
    if (width < 8) break;
    if (towers) AddTower(b, lit, r, side, z, width, r.range(20, 30), static_cast<int>(r.range(12, 24)));
    else AddBlock(b, lit, r, side, z, width, r.range(12, 24), static_cast<int>(r.range(3, 9)));
    z += width + r.range(5, 11);
  }
}

/// A gantry across the road with two green direction boards, high enough for every camera view to
/// pass under it.
void AddSignGantry(MeshBuilder& b, float z) {
  const float y = 9.8f;
  for (float side : {-1.0f, 1.0f}) b.AddBox({side * 16.8f - 0.25f, 0, z - 0.25f}, {side * 16.8f + 0.25f, y + 2.8f, z + 0.25f}, kPost);
  b.AddBox({-16.8f, y + 2.3f, z - 0.3f}, {16.8f, y + 2.8f, z + 0.3f}, kPost);
  for (float x : {-7.0f, 7.0f}) {
    b.AddBox({x - 5, y, z - 0.45f}, {x + 5, y + 2.6f, z - 0.3f}, Color::Hex(0x1f7a46));
    b.AddBox({x - 4.2f, y + 1.0f, z - 0.47f}, {x + 2.5f, y + 1.3f, z - 0.45f}, Color::white());
    b.AddBox({x - 4.2f, y + 0.5f, z - 0.47f}, {x + 1.0f, y + 0.75f, z - 0.45f}, Color::white());
  }
}

/// A road bridge crossing over all eight lanes, high enough for every camera view to pass under it.
void AddOverpass(MeshBuilder& b, float z) {
  const float deckY = 10.5f, span = 150.0f;
  const Color deck = Color::Hex(0xa2a4a6), edge = Color::Hex(0xc3c5c7), pier = Color::Hex(0x8e9194);
  b.AddBox({-span, deckY, z - 7}, {span, deckY + 1.2f, z + 7}, deck);
  for (float s : {-1.0f, 1.0f}) {
    b.AddBox({-span, deckY + 1.2f, z + s * 7 - 0.25f}, {span, deckY + 2.1f, z + s * 7 + 0.25f}, edge);
    b.AddBox({-span, deckY - 0.6f, z + s * 5 - 0.4f}, {span, deckY, z + s * 5 + 0.4f}, pier);
  }
  for (float x : {17.6f, 48.0f, 82.0f, 118.0f})
    for (float s : {-1.0f, 1.0f}) b.AddBox({s * x - 0.9f, -0.05f, z - 2.5f}, {s * x + 0.9f, deckY - 0.6f, z + 2.5f}, pier);
  // Lamps along the bridge railing.
  for (float x = -135; x <= 135; x += 30) b.AddCylinder({x, deckY + 1.2f, z - 6.6f}, 0.1f, 3, 4, kPost, false);
}

void AddPark(MeshBuilder& b, PropRng& r, float side) {
  const float x0 = side * kPavementOut, x1 = side * 110;
  b.AddBox({std::min(x0, x1), -0.04f, 6}, {std::max(x0, x1), 0.08f, L - 6}, kGrass);
  for (int i = 0; i < 14; ++i) {
    const Vector3 at{side * r.range(30, 100), 0.08f, r.range(12, L - 12)};
    const float h = r.range(5, 9);
    b.AddCylinder(at, 0.28f, h * 0.45f, 5, kTrunk, false);
    MeshBuilder crown;
    crown.AddSphere({0, 0, 0}, 1, 2, 6, r.tint(kLeaf, 0.2f));
    b.AddBuilder(crown, MeshBuilder::TRS(at + Vector3{0, h * 0.62f, 0}, Quaternion::Euler(0, r.range(0, 60), 0),
                                         {h * 0.3f, h * 0.28f, h * 0.3f}));
  }
  // A fountain in the middle of the lawn.
  const Vector3 c{side * 60, 0.08f, L / 2};
  b.AddCylinder(c, 6, 0.8f, 10, kConcrete, true);
  b.AddCylinder(c + Vector3{0, 0.8f, 0}, 5.2f, 0.05f, 10, Color::Hex(0x3f86b8), true);
  b.AddCylinder(c, 0.6f, 3.0f, 6, kConcrete, true);
}

}  // namespace

void BuildCitySegment(MeshBuilder& b, MeshBuilder& lit, SegmentKind k) {
  PropRng r(static_cast<uint32_t>(k) + 11);
  const Palette p{Color::Hex(0x7c8085), Color::Hex(0x5d6166), Color::Hex(0x8390a0), Color::Hex(0x8390a0)};
  AddRoad(b, false);
  AddGround(b, p, kWorldEdge, kWorldEdge);
  AddStreetLamps(b, false);
  switch (k) {
    case SegmentKind::CityTowers:
      AddPavements(b, r, false);
      AddStreetFront(b, lit, r, -1, 0, L, true);
      AddStreetFront(b, lit, r, 1, 0, L, true);
      AddSkyline(b, lit, r, 6);
      break;
    case SegmentKind::CityPark:
      AddPavements(b, r, true);
      AddPark(b, r, -1);
      AddStreetFront(b, lit, r, 1, 0, L, false);
      AddSkyline(b, lit, r, 8);
      break;
    case SegmentKind::CityOverpass:
      AddPavements(b, r, false);
      // The bridge lands between the blocks; the alley under it stays open.
      for (float side : {-1.0f, 1.0f}) {
        AddStreetFront(b, lit, r, side, 0, 96, false);
        AddStreetFront(b, lit, r, side, 138, L, false);
      }
      AddOverpass(b, 117);
      AddSkyline(b, lit, r, 6);
      break;
    default:
      AddPavements(b, r, true);
      AddStreetFront(b, lit, r, -1, 0, L, false);
      AddStreetFront(b, lit, r, 1, 0, L, false);
      AddSignGantry(b, 200);
      AddSkyline(b, lit, r, 6);
      break;
  }
}

}  // namespace vq::content
