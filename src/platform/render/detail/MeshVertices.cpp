/*
 * Flattens a mesh into the shared vertex and index lists, filling in attributes the mesh lacks:
 * normals point up, colours are white and uvs are zero.
 */
#include "platform/render/detail/MeshVertices.h"

#include <algorithm>

#include <glm/gtc/matrix_inverse.hpp>

#include "platform/render/Mesh.h"

namespace vq {
namespace {
// Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

void AppendMeshVertices(const Mesh& mesh, const glm::mat4* toSpace, std::vector<RenderVertex>& vertices,
                        std::vector<uint32_t>& indices) {
  const auto base = static_cast<uint32_t>(vertices.size());
  const auto& v = mesh.vertices();
  const auto& n = mesh.normals();
  const auto& col = mesh.colors();
  const auto& uv = mesh.uv();
  // The inverse transpose keeps normals perpendicular to their surface under uneven scaling; the
  // matrix itself would tilt them.
  const glm::mat3 nm = toSpace ? glm::inverseTranspose(glm::mat3(*toSpace)) : glm::mat3(1.0f);
  for (size_t i = 0; i < v.size(); ++i) {
    glm::vec3 p(v[i].x, v[i].y, v[i].z);
    glm::vec3 wn = i < n.size() ? glm::vec3(n[i].x, n[i].y, n[i].z) : glm::vec3(0, 1, 0);
    if (toSpace) {
      p = glm::vec3(*toSpace * glm::vec4(p, 1.0f));
      wn = nm * wn;
      const float len = glm::length(wn);
      if (len > 1e-6f) wn /= len;
    }
    const Color k = i < col.size() ? col[i] : Color::white();
    const Vector2 t = i < uv.size() ? uv[i] : Vector2{};
    vertices.push_back({p.x, p.y, p.z, wn.x, wn.y, wn.z, Byte(k.r), Byte(k.g), Byte(k.b), Byte(k.a), t.x, t.y});
  }
  // Mesh indices count from 0, so with 4 vertices already in the list, index 2 becomes 6.
  for (uint32_t t : mesh.triangles()) indices.push_back(base + t);
}

}  // namespace vq
