#include "platform/render/DecalMesh.h"

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace vq {
namespace {

struct Corner {
  glm::vec3 p;
  glm::vec3 n;
};

/// Keeps the part of the polygon where p[axis] * side <= limit (Sutherland-Hodgman, one plane).
void ClipPlane(std::vector<Corner>& poly, int axis, float side, float limit, std::vector<Corner>& scratch) {
  scratch.clear();
  const size_t count = poly.size();
  for (size_t i = 0; i < count; ++i) {
    const Corner& a = poly[i];
    const Corner& b = poly[(i + 1) % count];
    const float da = a.p[axis] * side - limit, db = b.p[axis] * side - limit;
    if (da <= 0) scratch.push_back(a);
    // A corner on the plane is kept as it is; only a strict crossing makes a new corner.
    if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
      const float t = da / (da - db);
      scratch.push_back({a.p + (b.p - a.p) * t, glm::normalize(a.n + (b.n - a.n) * t)});
    }
  }
  poly.swap(scratch);
}

}  // namespace

int ProjectDecal(const Mesh& mesh, const glm::mat4& meshToDecal, const DecalBox& box, MeshBuilder& out) {
  const std::vector<Vector3>& pos = mesh.vertices();
  const std::vector<Vector3>& nrm = mesh.normals();
  const std::vector<uint32_t>& tris = mesh.triangles();
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(meshToDecal)));
  // A mirroring placement turns the winding round; the decal's triangles must face the same way.
  const bool mirrored = glm::determinant(glm::mat3(meshToDecal)) < 0;
  const float half[3] = {box.size.x * 0.5f, box.size.y * 0.5f, box.size.z * 0.5f};
  const float facing = std::cos(box.maxAngle * 3.14159265f / 180.0f);
  std::vector<Corner> poly, scratch;
  int added = 0;
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    poly.clear();
    for (size_t k = 0; k < 3; ++k) {
      const uint32_t i = tris[t + k];
      if (i >= pos.size()) return added;
      const glm::vec3 p = glm::vec3(meshToDecal * glm::vec4(pos[i].x, pos[i].y, pos[i].z, 1));
      const Vector3 n0 = i < nrm.size() ? nrm[i] : Vector3{0, 0, -1};
      poly.push_back({p, glm::normalize(normalMatrix * glm::vec3(n0.x, n0.y, n0.z))});
    }
    // Only surfaces that face the projector (their normal against the projection, -z) take paint.
    const glm::vec3 face = glm::cross(poly[1].p - poly[0].p, poly[2].p - poly[0].p);
    const float len = glm::length(face);
    if (len < 1e-9f) continue;
    // Clockwise seen from the front in a left-handed frame: the front normal is b-a x c-a.
    const glm::vec3 front = (mirrored ? -face : face) / len;
    if (-front.z < facing) continue;
    for (int axis = 0; axis < 3 && !poly.empty(); ++axis) {
      ClipPlane(poly, axis, 1, half[axis], scratch);
      if (!poly.empty()) ClipPlane(poly, axis, -1, half[axis], scratch);
    }
    if (poly.size() < 3) continue;
    // A triangle that only touches the box leaves a sliver without area.
    float area2 = 0;
    for (size_t k = 1; k + 1 < poly.size(); ++k)
      area2 += glm::length(glm::cross(poly[k].p - poly[0].p, poly[k + 1].p - poly[0].p));
    if (area2 < 1e-10f) continue;
    const uint32_t base = static_cast<uint32_t>(out.pos.size());
    for (const Corner& c : poly) {
      const glm::vec3 lifted = c.p + c.n * box.pushOut;
      out.pos.push_back({lifted.x, lifted.y, lifted.z});
      out.nrm.push_back({c.n.x, c.n.y, c.n.z});
      out.col.push_back(Color::white());
      out.uvs.push_back({c.p.x / box.size.x + 0.5f, c.p.y / box.size.y + 0.5f});
    }
    for (uint32_t k = 1; k + 1 < poly.size(); ++k) {
      if (mirrored) out.tris.insert(out.tris.end(), {base, base + k + 1, base + k});
      else out.tris.insert(out.tris.end(), {base, base + k, base + k + 1});
      ++added;
    }
  }
  return added;
}

}  // namespace vq
