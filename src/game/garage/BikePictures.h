// The bike pictures of the garage list ("UI/Bikes/" + id), rendered from the bikes' own models: the
// first time a picture is asked for, every catalogue bike is photographed once, three-quarter on, into
// one atlas that is kept for the rest of the session, so a new bike needs no artwork. Where nothing
// can be rendered (no GPU) the painted icon under the same path is used.
#pragma once
#include <memory>
#include <string>

namespace vq {

struct Sprite;

class BikePictures {
 public:
  static constexpr int WIDTH = 256;
  static constexpr int HEIGHT = 160;
  static constexpr int LAYER = 12;
  static constexpr const char* LAYER_NAME = "BikePicture";

  static std::string Path(int bikeId) { return "UI/Bikes/" + std::to_string(bikeId); }
  /// The bike's picture, rendering all of them first if that has not been done this session.
  static std::shared_ptr<Sprite> Picture(int bikeId);
  /// Renders every catalogue bike now and registers the pictures; the number rendered (0 without a GPU).
  static int RenderAll();
  /// Whether this session's pictures were rendered from the models.
  static bool Rendered();
  /// Forgets the rendered pictures (tests).
  static void Reset();
};

}  // namespace vq
