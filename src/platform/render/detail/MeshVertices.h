// A mesh as the GPU takes it: interleaved vertices (position, normal, colour, uv) and triangle indices,
// optionally moved into another space first (the parts of an object merged into its root's space).
#pragma once
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/render/RenderBackend.h"

namespace vq {

class Mesh;

/// Appends the mesh's vertices and triangles (indices shifted past what is there already); with
/// `toSpace` its positions and normals are moved by that matrix.
void AppendMeshVertices(const Mesh& mesh, const glm::mat4* toSpace, std::vector<RenderVertex>& vertices,
                        std::vector<uint32_t>& indices);

}  // namespace vq
