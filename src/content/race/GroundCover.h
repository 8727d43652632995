// Content-internal: what the weather leaves on a road segment's mesh. Rain darkens everything and
// takes the road surface into a mesh of its own, drawn glossy; snow lies white on whatever faces the
// sky beside the road (verges, tops of rails, roofs, the upper side of trees), never on the road or water.
#pragma once

#include "game/config/GameTypes.h"

namespace vq {
class MeshBuilder;
}

namespace vq::content {

enum class GroundCover { Dry, Wet, Snow };
GroundCover GroundCoverOf(WeatherMode weather);

/// Rewrites a built segment for the cover; with Wet the road surface's triangles move from b into road.
void ApplyGroundCover(MeshBuilder& b, MeshBuilder& road, GroundCover cover);

}  // namespace vq::content
