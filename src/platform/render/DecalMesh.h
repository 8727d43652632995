// The geometry of a projected decal: the triangles of a receiving mesh that lie inside the decal's box,
// clipped to the box, lifted a little off the surface and given texture coordinates across the box's
// front face. The box is centred on the origin of the decal's space and projects along +z.
#pragma once
#include <glm/mat4x4.hpp>

#include "platform/math/Vector.h"
#include "platform/render/Mesh.h"

namespace vq {

struct DecalBox {
  /// Width (x), height (y) and depth (z) of the box, decal-space units.
  Vector3 size{1, 1, 1};
  /// Surfaces turned further than this from facing the projector (degrees) are left bare.
  float maxAngle = 80;
  /// How far the decal sits in front of the surface along its normal, so it never sinks into it.
  float pushOut = 0.01f;
};

/// Appends to out the part of mesh (placed in decal space by meshToDecal) that the box paints, in
/// decal space, vertex colour white; u runs 0..1 across x and v 0..1 up y. Returns the triangles added.
int ProjectDecal(const Mesh& mesh, const glm::mat4& meshToDecal, const DecalBox& box, MeshBuilder& out);

}  // namespace vq
