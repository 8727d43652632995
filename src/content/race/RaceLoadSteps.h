// The work of loading a race ahead of its scene: the meshes of the chosen scenery's segments (a step
// each), of the traffic and of the finish line, built and kept while the home screen still shows its
// loading bar, so the bar follows real work and the race's first frame does not make them.
#pragma once
#include <functional>
#include <vector>

#include "game/config/GameTypes.h"

namespace vq::content {

std::vector<std::function<void()>> RaceLoadSteps(PlaySceneType scenery, WeatherMode weather);

}  // namespace vq::content
