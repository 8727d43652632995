// The race screen's drawn pictures: steering arrows, pedals, the nitro bolt, pause and play, and the
// warning triangle, each a vector shape filling a square node so it stays sharp at any size.
#pragma once
#include <string>

#include "content/hud/UiKit.h"

namespace vq::content {

class VectorShape;

enum class Pictogram { ArrowLeft, ArrowRight, BrakePedal, GasPedal, Bolt, Pause, Play, Warning };

/// A pictogram of size × size canvas units centred at pos in its parent, in colour c.
VectorShape* AddPictogram(Transform* parent, const std::string& name, Pictogram kind, ui_kit::Anchor a, Vector2 pos,
                          float size, Color c);

}  // namespace vq::content
