// Road segments, props and the finish line, as flat-shaded vertex-coloured low-poly meshes. Each
// segment kind is built once with its own fixed random stream, so a kind always looks the same.
#include <algorithm>
#include <cmath>
#include <map>

#include "content/race/GroundCover.h"
#include "content/race/RaceLook.h"
#include "content/race/SegmentParts.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Mesh.h"

namespace vq::content {
namespace {

// Segments join end to end, so roads, rails and ground have to fill z from 0 to exactly L.
const float L = kSegmentLength;

// The default serves the forest kinds. City kinds get it too, but BuildCitySegment is not passed a
// palette.
Palette PaletteOf(SegmentKind k) {
  switch (k) {
    case SegmentKind::DesertDunes:
    case SegmentKind::DesertMesas:
    case SegmentKind::DesertOasis:
      return {Color::Hex(0xbf9455), Color::Hex(0xb38649), Color::Hex(0xb5703f), Color::Hex(0xc98650)};
    case SegmentKind::MountainRocks:
    case SegmentKind::MountainPines:
    case SegmentKind::MountainCutIn:
    case SegmentKind::MountainCut:
    case SegmentKind::MountainCutOut:
      return {Color::Hex(0x6f8a55), Color::Hex(0x5d7049), Color::Hex(0x7b7f86), Color::Hex(0xf2f4f7)};
    case SegmentKind::SeashoreBeach:
    case SegmentKind::SeashoreApproach:
    case SegmentKind::SeashoreBridge:
    case SegmentKind::SeashoreLanding:
      return {Color::Hex(0x679447), Color::Hex(0x5a8a40), Color::Hex(0x5f8d48), Color::Hex(0x79a55a)};
    default:
      return {Color::Hex(0x4f8a36), Color::Hex(0x447a30), Color::Hex(0x4f7f3a), Color::Hex(0x6a9a4c)};
  }
}

const Color kLine = Color::Hex(0xe9e9e4);
const Color kYellow = Color::Hex(0xe8c33a);
const Color kRail = Color::Hex(0xb9bfc6);
const Color kSand = Color::Hex(0xcdb47c);
const Color kSea = Color::Hex(0x2c7fb8);
const Color kDeepSea = Color::Hex(0x1f5f93);
const Color kRock = Color::Hex(0x8a8580);
const Color kTrunk = Color::Hex(0x6b4a2f);
const Color kPine = Color::Hex(0x2f6b3a);
const Color kLeaf = Color::Hex(0x4f8f3a);

// The parts overlap so no gap shows: at h = 10 the trunk reaches 2.5, the lower cone spans 2 to
// 7.5 and the upper one 5 to 10.
void AddPine(MeshBuilder& b, Vector3 at, float h, PropRng& r) {
  b.AddCylinder(at, 0.25f * h / 7, h * 0.25f, 5, kTrunk, false);
  const Color c = r.tint(kPine, 0.15f);
  b.AddCone(at + Vector3{0, h * 0.2f, 0}, h * 0.3f, h * 0.55f, 6, c);
  b.AddCone(at + Vector3{0, h * 0.5f, 0}, h * 0.22f, h * 0.5f, 6, c * 1.08f);
}

void AddBroadleaf(MeshBuilder& b, Vector3 at, float h, PropRng& r) {
  b.AddCylinder(at, 0.3f, h * 0.45f, 5, kTrunk, false);
  // The crown is a unit sphere in its own builder, so it can be squashed and turned without
  // touching the trunk. It spans 0.32h to 0.92h, and the trunk ends inside it at 0.45h.
  MeshBuilder crown;
  crown.AddSphere({0, 0, 0}, 1, 3, 6, r.tint(kLeaf, 0.18f));
  b.AddBuilder(crown, MeshBuilder::TRS(at + Vector3{0, h * 0.62f, 0}, Quaternion::Euler(0, r.range(0, 60), 0),
                                       {h * 0.32f, h * 0.3f, h * 0.32f}));
}

// The scale gives half-sizes about the centre, so a blob placed at y = 0 is half buried.
void AddBlob(MeshBuilder& b, Vector3 at, Vector3 scale, Color c, PropRng& r, int rings = 3, int segs = 6) {
  MeshBuilder part;
  part.AddSphere({0, 0, 0}, 1, rings, segs, c);
  b.AddBuilder(part, MeshBuilder::TRS(at, Quaternion::Euler(0, r.range(0, 90), 0), scale));
}

// The frustum is left open at the top because the cone covers it with the same radius and seven
// sides. With radius 80 and height 100, a snow cap is 20 in radius and brings the peak to 135.
void AddHill(MeshBuilder& b, Vector3 at, float radius, float height, const Palette& p, PropRng& r, bool snowCap) {
  b.AddFrustum(at, radius, radius * 0.25f, height, 7, r.tint(p.hill, 0.1f), false);
  if (snowCap) {
    b.AddCone(at + Vector3{0, height, 0}, radius * 0.25f, height * 0.35f, 7, p.hillTop);
  } else {
    b.AddCone(at + Vector3{0, height, 0}, radius * 0.25f, height * 0.12f, 7, r.tint(p.hillTop, 0.08f));
  }
}

void AddCactus(MeshBuilder& b, Vector3 at, float h, PropRng& r) {
  const Color c = r.tint(Color::Hex(0x4f8a4a), 0.12f);
  b.AddCylinder(at, 0.35f, h, 6, c, true);
  const float side = r.next() < 0.5f ? -1.0f : 1.0f;
  b.AddBox(at + Vector3{side * 0.3f, h * 0.45f, -0.2f}, at + Vector3{side * 1.1f, h * 0.45f + 0.4f, 0.2f}, c);
  b.AddBox(at + Vector3{side * 0.8f, h * 0.45f, -0.2f}, at + Vector3{side * 1.2f, h * 0.8f, 0.2f}, c);
}

void AddPalm(MeshBuilder& b, Vector3 at, float h, PropRng& r) {
  const float lean = r.range(-12, 12);
  const Quaternion q = Quaternion::Euler(0, 0, lean);
  MeshBuilder trunk;
  trunk.AddFrustum({0, 0, 0}, 0.32f, 0.2f, h, 5, Color::Hex(0x8a6a45), false);
  b.AddBuilder(trunk, MeshBuilder::TRS(at, q));
  // The crown point goes through the same rotation as the trunk, so the fronds stay on the tip of
  // a leaning palm. At h = 8 and a lean of 12 degrees the tip shifts about 1.7 sideways.
  const Vector3 top = at + q * Vector3{0, h, 0};
  const Color leaf = r.tint(Color::Hex(0x3f8f3a), 0.12f);
  for (int i = 0; i < 6; ++i) {
    MeshBuilder frond;
    frond.AddWedge({-0.35f, -0.1f, 0}, {0.35f, 0.15f, 3.2f}, leaf);
    // Fronds are 60 degrees apart with at most 20 of jitter, so they keep their order around the
    // trunk.
    b.AddBuilder(frond, MeshBuilder::TRS(top, Quaternion::Euler(25, static_cast<float>(i) * 60 + r.range(0, 20), 0)));
  }
}

// Shallow water within 200 units of the road, deep beyond, side by side and never one over the other
// (planes that close fight far away).
void AddSea(MeshBuilder& b, float fromX, float toX, float y) {
  // Clips a band to the requested range and drops it if nothing is left; this also removes the
  // infinite ends. For the beach, from x = 44, the left deep band vanishes and the shallow one
  // becomes 44 to 200, 156 wide and centred on 122.
  auto band = [&](float lo, float hi, Color c) {
    lo = std::max(lo, fromX);
    hi = std::min(hi, toX);
    if (hi > lo) b.AddPlane(hi - lo, L, c, {(lo + hi) / 2, y, L / 2});
  };
  band(-INFINITY, -200, kDeepSea);
  band(-200, 200, kSea);
  band(200, INFINITY, kDeepSea);
}

// Sand from the rail out to the water on the right, then the sea to the horizon.
void AddBeach(MeshBuilder& b) {
  // The sand runs from x = 15, the edge of the asphalt, to 44, where the sea starts. It takes the
  // place of the right verge, so callers tell AddGround to leave that out.
  b.AddPlane(29, L, kSand, {kRoadHalfWidth + 0.6f + 14.5f, -0.03f, L / 2});
  AddSea(b, 44, kWorldEdge, -0.2f);
}

// Sides alternate by index, so both get an even share. With both flags set a random draw picks the
// type of each tree; with one flag no draw is spent on it. Trunks stay 2 units inside the
// segment's ends.
void ScatterTrees(MeshBuilder& b, PropRng& r, int count, float nearX, float farX, bool pines, bool broad) {
  for (int i = 0; i < count; ++i) {
    const float side = i % 2 ? 1.0f : -1.0f;
    const Vector3 at{side * r.range(nearX, farX), -0.05f, r.range(2, L - 2)};
    const float h = r.range(6, 12);
    if (pines && (!broad || r.next() < 0.5f)) AddPine(b, at, h, r);
    else AddBroadleaf(b, at, h, r);
  }
}

// minX limits the hill's centre, not its foot: a radius of 95 at the default 230 reaches in to x =
// 135, and at the meadow's 160 to x = 65. The base at -0.5 lies under the outer land at -0.3,
// which hides its edge.
void AddDistantHills(MeshBuilder& b, const Palette& p, PropRng& r, int count, bool snow, float minX = 230) {
  for (int i = 0; i < count; ++i) {
    const float side = i % 2 ? 1.0f : -1.0f;
    const float radius = r.range(50, 95);
    AddHill(b, {side * r.range(minX, 380), -0.5f, r.range(0, L)}, radius, r.range(30, snow ? 120 : 60), p, r, snow);
  }
}

void AddRockWall(MeshBuilder& b, PropRng& r, float side, float fromZ, float toZ, float rise) {
  // Overlapping faceted rock masses, leaning back from the road, rising or falling along the segment.
  for (float z = fromZ; z < toZ; z += 10) {
    // Only the sign of rise counts. A rising wall goes from t = 0 at the start to about 0.96 at
    // its last rock, a falling one runs from 1 down to about 0.04, and zero keeps full height.
    const float t = rise < 0 ? (toZ - z) / (toZ - fromZ) : rise > 0 ? (z - fromZ) / (toZ - fromZ) : 1;
    // The floor of 0.2 keeps the low end of a sloping wall at least 1.8 high instead of shrinking
    // to nothing.
    const float h = (9 + r.range(0, 10)) * std::max(0.2f, t);
    const float radius = r.range(7, 11);
    const Color c = r.tint(kRock, 0.14f);
    MeshBuilder rock;
    rock.AddFrustum({0, 0, 0}, 1, r.range(0.3f, 0.55f), 1, 6, c, true);
    // The centre moves outward with the radius, so bigger rocks stand further back: 23.5 from the
    // centre line for radius 7 and 26.7 for radius 11, before the random extra.
    const Vector3 at{side * (kRailX + 2.5f + radius * 0.8f + r.range(0, 2)), -0.3f, z + r.range(0, 5)};
    b.AddBuilder(rock, MeshBuilder::TRS(at, Quaternion::Euler(0, r.range(0, 60), side * 6), {radius, h, radius * 1.2f}));
    if (r.next() < 0.5f)
      AddBlob(b, at + Vector3{-side * radius * 0.6f, 0, r.range(-3, 3)}, {r.range(1.5f, 3), r.range(1, 2.2f), r.range(1.5f, 3)},
              c * 0.9f, r, 2, 5);
  }
}

// Fills b with everything the segment shows except lamp heads, which SegmentLampMesh makes. The
// props draw from one random stream in call order, so adding, removing or moving a draw changes
// each prop placed after it in that kind.
void BuildSegment(MeshBuilder& b, MeshBuilder& windows, SegmentKind k) {
  const Palette p = PaletteOf(k);
  // The seed comes from the enum's position: ForestMixed gives 11 and CityBlocks 26. Reordering
  // SegmentKind would therefore reshuffle the scenery.
  PropRng r(static_cast<uint32_t>(k) + 11);
  switch (k) {
    case SegmentKind::CityBlocks:
    case SegmentKind::CityTowers:
    case SegmentKind::CityPark:
    case SegmentKind::CityOverpass:
      // Only the city kinds are given the windows builder. It stays empty for the others, which is
      // why their window mesh is null.
      BuildCitySegment(b, windows, k);
      break;
    case SegmentKind::ForestMixed:
      AddRoad(b, false);
      AddGround(b, p, kWorldEdge, kWorldEdge);
      ScatterTrees(b, r, 26, 20, 70, true, true);
      AddDistantHills(b, p, r, 3, false);
      AddStreetLamps(b, false);
      break;
    case SegmentKind::ForestDense:
      AddRoad(b, false);
      AddGround(b, p, kWorldEdge, kWorldEdge);
      ScatterTrees(b, r, 40, 19, 55, true, false);
      AddStreetLamps(b, false);
      break;
    case SegmentKind::ForestMeadow:
      AddRoad(b, false);
      AddGround(b, p, kWorldEdge, kWorldEdge);
      ScatterTrees(b, r, 8, 25, 110, false, true);
      for (int i = 0; i < 10; ++i)
        AddBlob(b, {(i % 2 ? 1.0f : -1.0f) * r.range(20, 60), 0, r.range(0, L)}, {1.2f, 0.8f, 1.2f},
                r.tint(Color::Hex(0x3f7f35), 0.2f), r, 2, 5);
      AddDistantHills(b, p, r, 5, false, 160);
      AddStreetLamps(b, false);
      break;
    case SegmentKind::DesertDunes:
      AddRoad(b, false);
      AddGround(b, p, kWorldEdge, kWorldEdge);
      for (int i = 0; i < 10; ++i)
        AddBlob(b, {(i % 2 ? 1.0f : -1.0f) * r.range(30, 160), -1.0f, r.range(0, L)},
                {r.range(12, 30), r.range(3, 8), r.range(14, 28)}, r.tint(p.verge, 0.06f), r, 3, 7);
      for (int i = 0; i < 14; ++i) AddCactus(b, {(i % 2 ? 1.0f : -1.0f) * r.range(19, 45), 0, r.range(2, L - 2)}, r.range(2.5f, 5), r);
      AddStreetLamps(b, false);
      break;
    case SegmentKind::DesertMesas:
      AddRoad(b, false);
      AddGround(b, p, kWorldEdge, kWorldEdge);
      // Mesas stand at least 90 out with a foot of at most 40, so they stay 50 or more from the
      // centre line.
      for (int i = 0; i < 4; ++i) {
        const float side = i % 2 ? 1.0f : -1.0f;
        b.AddFrustum({side * r.range(90, 220), -0.5f, r.range(0, L)}, r.range(25, 40), r.range(18, 28),
                     r.range(25, 45), 6, r.tint(p.hill, 0.1f), true);
      }
      for (int i = 0; i < 12; ++i)
        AddBlob(b, {(i % 2 ? 1.0f : -1.0f) * r.range(19, 50), 0, r.range(0, L)},
                {r.range(0.8f, 2.5f), r.range(0.6f, 1.6f), r.range(0.8f, 2.5f)}, r.tint(Color::Hex(0xa5673e), 0.12f), r, 2, 5);
      for (int i = 0; i < 6; ++i) AddCactus(b, {(i % 2 ? 1.0f : -1.0f) * r.range(22, 60), 0, r.range(2, L - 2)}, r.range(3, 5), r);
      AddStreetLamps(b, false);
      break;
    case SegmentKind::DesertOasis:
      AddRoad(b, false);
      AddGround(b, p, kWorldEdge, kWorldEdge);
      // The pool covers x 30 to 60 and z 75 to 165, slightly above the verge at -0.04. The palms
      // below use a range a little wider on all sides, so they ring it and some stand in it.
      b.AddPlane(30, 90, kSea, {45, 0.05f, L / 2});
      for (int i = 0; i < 9; ++i) AddPalm(b, {r.range(24, 66), 0, L / 2 + r.range(-55, 55)}, r.range(6, 9), r);
      for (int i = 0; i < 8; ++i)
        AddBlob(b, {-r.range(30, 150), -1.0f, r.range(0, L)}, {r.range(12, 26), r.range(3, 7), r.range(14, 24)},
                r.tint(p.verge, 0.06f), r, 3, 7);
      AddStreetLamps(b, false);
      break;
    case SegmentKind::MountainRocks:
      AddRoad(b, false);
      AddGround(b, p, kWorldEdge, kWorldEdge);
      for (int i = 0; i < 14; ++i)
        AddBlob(b, {(i % 2 ? 1.0f : -1.0f) * r.range(19, 60), 0, r.range(0, L)},
                {r.range(1, 4), r.range(1, 3), r.range(1, 4)}, r.tint(kRock, 0.15f), r, 2, 5);
      for (int i = 0; i < 3; ++i)
        b.AddFrustum({-r.range(45, 90), -0.5f, r.range(0, L)}, r.range(14, 22), r.range(4, 8), r.range(30, 55), 6,
                     r.tint(kRock, 0.1f), true);
      AddDistantHills(b, p, r, 4, true);
      ScatterTrees(b, r, 8, 25, 60, true, false);
      AddStreetLamps(b, false);
      break;
    case SegmentKind::MountainPines:
      AddRoad(b, false);
      AddGround(b, p, kWorldEdge, kWorldEdge);
      ScatterTrees(b, r, 30, 19, 80, true, false);
      AddDistantHills(b, p, r, 4, true);
      AddStreetLamps(b, false);
      break;
    case SegmentKind::MountainCutIn:
    case SegmentKind::MountainCut:
    case SegmentKind::MountainCutOut: {
      AddRoad(b, false);
      AddGround(b, p, kWorldEdge, kWorldEdge);
      // The two end pieces slope so that the full-height cut between them does not begin or stop
      // abruptly.
      const float rise = k == SegmentKind::MountainCutIn ? 1 : k == SegmentKind::MountainCutOut ? -1 : 0;
      AddRockWall(b, r, -1, 0, L, rise);
      AddRockWall(b, r, 1, 0, L, rise);
      AddDistantHills(b, p, r, 2, true, 280);
      AddStreetLamps(b, false);
      break;
    }
    case SegmentKind::SeashoreBeach:
      AddRoad(b, false);
      // No land or verge on the right: AddBeach lays sand and sea there.
      AddGround(b, p, kWorldEdge, 0, false);
      AddBeach(b);
      for (int i = 0; i < 10; ++i) AddPalm(b, {r.range(19, 38), 0, r.range(3, L - 3)}, r.range(6, 10), r);
      ScatterTrees(b, r, 6, 25, 60, false, true);
      AddDistantHills(b, p, r, 3, false);
      AddStreetLamps(b, false);
      break;
    case SegmentKind::SeashoreApproach:
    case SegmentKind::SeashoreLanding: {
      AddRoad(b, false);
      // Only the left verge is laid. The land beyond it is split into two planes below, and the
      // right side is beach.
      AddGround(b, p, 0, 0, false);
      AddBeach(b);
      // The shore bends in on the left towards the bridge (or back out after it): land on one half
      // beyond the verge, a bay on the other.
      const bool in = k == SegmentKind::SeashoreApproach;
      // These are the centres of planes half a segment long. On the approach the land covers z 0
      // to 120 and the bay 120 to 240; the landing swaps them, so the bay is at the bridge end
      // both times.
      const float landZ = in ? L * 0.25f : L * 0.75f, bayZ = in ? L * 0.75f : L * 0.25f;
      b.AddPlane(kWorldEdge - 60, L / 2, p.outer, {-(kWorldEdge + 60) / 2, -0.3f, landZ});
      b.AddPlane(kWorldEdge - 60, L / 2, kSea, {-(kWorldEdge + 60) / 2, -0.3f, bayZ});
      for (int i = 0; i < 6; ++i) AddPalm(b, {r.range(19, 36), 0, r.range(3, L - 3)}, r.range(6, 10), r);
      AddStreetLamps(b, false);
      break;
    }
    case SegmentKind::SeashoreBridge:
      AddRoad(b, true);
      // The deck's top is just under the asphalt at 0 so the two surfaces do not coincide, and it
      // is 0.8 wider on each side.
      b.AddBox({-(kRailX + 0.4f), -1.6f, 0}, {kRailX + 0.4f, -0.01f, L}, Color::Hex(0x9aa0a6));
      for (float z = 0; z < L; z += 60)
        for (float side : {-1.0f, 1.0f}) b.AddBox({side * 9 - 1.2f, -9, z + 28}, {side * 9 + 1.2f, -1.6f, z + 32}, Color::Hex(0x8c9197));
      // The piers go down to -9, one unit below this water level, so their feet never show. No
      // ground is laid on a bridge.
      AddSea(b, -kWorldEdge, kWorldEdge, -8);
      AddStreetLamps(b, true);
      break;
  }
}

}  // namespace

// Shared by all the segment kinds above, at y = 0 with the markings raised by 0.02 so they do not
// flicker against the asphalt. The bridge flag changes only the height of the guard rail.
void AddRoad(MeshBuilder& b, bool bridge) {
  b.AddPlane(2 * (kRoadHalfWidth + 0.6f), L, kAsphalt, {0, 0, L / 2});
  const float y = 0.02f;
  for (float side : {-1.0f, 1.0f}) {
    b.AddPlane(0.2f, L, kLine, {side * (kRoadHalfWidth - 0.2f), y, L / 2});
    b.AddPlane(0.14f, L, kYellow, {side * 0.16f, y, L / 2});
    // Three lines on each side, at 3.6, 7.2 and 10.8, with the yellow pair at the middle, divide
    // the road into eight lanes.
    for (int lane = 1; lane <= 3; ++lane) {
      const float x = side * kLaneWidth * static_cast<float>(lane);
      // Dashes repeat every 12, which divides the 240 length, so the pattern runs on across a
      // join: the last dash ends at 235.5 and the next segment's first begins at 243, the usual
      // gap of 7.5.
      for (float z = 3; z < L; z += 12) b.AddPlane(0.16f, 4.5f, kLine, {x, y, z + 2.25f});
    }
    // Guard rail: a continuous beam on posts.
    const float rx = side * kRailX;
    const float top = bridge ? 1.3f : 0.9f;
    b.AddBox({rx - 0.08f, top - 0.35f, 0}, {rx + 0.08f, top, L}, kRail);
    // No post is placed at z = L, because the next segment's first post stands there.
    for (float z = 0; z < L; z += 12) b.AddBox({rx - 0.09f, 0, z}, {rx + 0.09f, top - 0.3f, z + 0.18f}, kPost);
  }
}

// Each verge covers 15 to 60 from the centre line and the outer land starts at 60. An outer value
// of 60 or less, such as 0, therefore means no outer land on that side.
void AddGround(MeshBuilder& b, const Palette& p, float leftOuter, float rightOuter, bool rightVerge) {
  // Verges beside the rails, then the wide land to the horizon, a little lower so they never fight.
  b.AddPlane(45, L, p.verge, {-(kRoadHalfWidth + 0.6f + 22.5f), -0.04f, L / 2});
  if (rightVerge) b.AddPlane(45, L, p.verge, {kRoadHalfWidth + 0.6f + 22.5f, -0.04f, L / 2});
  if (leftOuter > 60) b.AddPlane(leftOuter - 60, L, p.outer, {-(60 + (leftOuter - 60) / 2), -0.3f, L / 2});
  if (rightOuter > 60) b.AddPlane(rightOuter - 60, L, p.outer, {60 + (rightOuter - 60) / 2, -0.3f, L / 2});
}

// Posts stand at z = 30, 90, 150 and 210 on alternating sides, left first. The spacing of 60 holds
// across a join, since the next one is at 270. SegmentLampPosition repeats this layout for the
// heads, so change both together.
void AddStreetLamps(MeshBuilder& b, bool bridge) {
  for (int i = 0; i < 4; ++i) {
    const float side = i % 2 ? 1.0f : -1.0f;
    const float z = 30 + static_cast<float>(i) * 60;
    const float x = side * (kRailX + 0.8f);
    b.AddCylinder({x, bridge ? 0.0f : -0.05f, z}, 0.13f, 8, 5, kPost, false);
    // The arm reaches 3.2 towards the road, from 16.2 in to 13.0. Which end has the smaller x
    // depends on the side, so min and max sort the corners.
    b.AddBox({std::min(x, x - side * 3.2f), 7.8f, z - 0.1f}, {std::max(x, x - side * 3.2f), 8.0f, z + 0.1f}, kPost);
  }
}

namespace {

// wetRoad and windows stay null when their builder ends up empty, so users must check them.
struct SegmentSet {
  std::shared_ptr<Mesh> world, wetRoad, windows;
};

/// The meshes of a kind under the race's weather, built once per kind and cover.
const SegmentSet& SegmentMeshes(SegmentKind kind, GroundCover cover) {
  // Map entries do not move when others are added, so the returned reference stays valid while the
  // cache grows. A null world mesh marks an entry not built yet.
  static std::map<std::pair<SegmentKind, GroundCover>, SegmentSet> cache;
  SegmentSet& set = cache[{kind, cover}];
  if (!set.world) {
    MeshBuilder b, road, windows;
    BuildSegment(b, windows, kind);
    // Has to come after the whole segment is in b and before b is built, since it works on the
    // finished geometry and may put the road surface into its own builder.
    ApplyGroundCover(b, road, cover);
    const std::string name = "Segment" + std::to_string(static_cast<int>(kind));
    set.world = b.Build(name);
    if (!road.empty()) set.wetRoad = road.Build(name + "WetRoad");
    if (!windows.empty()) set.windows = windows.Build(name + "Windows");
  }
  return set;
}

}  // namespace

std::shared_ptr<Mesh> SegmentMesh(SegmentKind kind, GroundCover cover) { return SegmentMeshes(kind, cover).world; }
// Shares the cache entry with SegmentMesh: whichever is called first builds both.
std::shared_ptr<Mesh> SegmentWetRoadMesh(SegmentKind kind, GroundCover cover) {
  return SegmentMeshes(kind, cover).wetRoad;
}
// The windows are the same under every cover (snow lies on them as on any wall: not at all).
std::shared_ptr<Mesh> SegmentWindowMesh(SegmentKind kind) { return SegmentMeshes(kind, GroundCover::Dry).windows; }

// Has to match the four posts of AddStreetLamps.
int SegmentLampCount(SegmentKind) { return 4; }

// The head hangs just under the end of the arm: lamp 0 is at (-13.2, 7.6, 30) and lamp 1 at (13.2,
// 7.6, 90). The index is not checked; use 0 to SegmentLampCount - 1.
Vector3 SegmentLampPosition(SegmentKind, int i) {
  const float side = i % 2 ? 1.0f : -1.0f;
  return {side * (kRailX + 0.8f - 3.0f), 7.6f, 30 + static_cast<float>(i) * 60};
}

std::shared_ptr<Mesh> SegmentLampMesh(SegmentKind kind) {
  static std::map<SegmentKind, std::shared_ptr<Mesh>> cache;
  auto& m = cache[kind];
  if (!m) {
    MeshBuilder b;
    for (int i = 0; i < SegmentLampCount(kind); ++i) {
      const Vector3 p = SegmentLampPosition(kind, i);
      // White vertices leave the lamp's colour to the shared material, which ApplyLampLook changes
      // with the weather.
      b.AddBoxCentered(p, {0.9f, 0.25f, 0.5f}, Color::white());
    }
    m = b.Build("SegmentLamps");
  }
  return m;
}

std::shared_ptr<Mesh> FinishLineMesh() {
  static std::shared_ptr<Mesh> m;
  if (!m) {
    MeshBuilder b;
    const Color post = Color::Hex(0xd0d4d9);
    for (float side : {-1.0f, 1.0f}) b.AddBox({side * (kRailX + 0.6f) - 0.5f, 0, -0.5f}, {side * (kRailX + 0.6f) + 0.5f, 9, 0.5f}, post);
    // The beam rests on the posts at height 9 and spans 16.5 to each side, flush with their outer
    // faces.
    b.AddBox({-(kRailX + 1.1f), 9, -0.6f}, {kRailX + 1.1f, 10.6f, 0.6f}, Color::Hex(0xc0392b));
    // Chequered line across the road.
    for (int i = 0; i < 32; ++i)
      for (int j = 0; j < 2; ++j) {
        // 32 squares of 0.9 make 28.8, exactly the road between its edges at -14.4 and 14.4.
        const float x = -kRoadHalfWidth + static_cast<float>(i) * 0.9f;
        const bool dark = (i + j) % 2 == 0;
        // At 0.03 the squares lie above the lane markings at 0.02, so they cover them cleanly.
        b.AddPlane(0.9f, 0.9f, dark ? Color::Hex(0x1b1b1b) : Color::white(), {x + 0.45f, 0.03f, static_cast<float>(j) * 0.9f});
      }
    m = b.Build("FinishLine");
  }
  return m;
}

// Sixteen panels, each 1.925 wide, fill the 30.8 between the rails. They sit 0.02 in front of the
// beam's face at z = -0.6, on the side a rider coming along +z sees.
std::shared_ptr<Mesh> FinishBannerMesh() {
  static std::shared_ptr<Mesh> m;
  if (!m) {
    MeshBuilder b;
    for (int i = 0; i < 16; ++i)
      b.AddBox({-kRailX + static_cast<float>(i) * (2 * kRailX / 16), 9.1f, -0.65f},
               {-kRailX + static_cast<float>(i + 1) * (2 * kRailX / 16), 10.5f, -0.62f},
               i % 2 ? Color::white() : Color::Hex(0x111111));
    m = b.Build("FinishBanner");
  }
  return m;
}

}  // namespace vq::content
