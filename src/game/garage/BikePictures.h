// The bike pictures of the garage list ("UI/Bikes/" + id), rendered from the bikes' own models: the
// first time a picture is asked for, every catalogue bike gets a cell of one atlas that is kept for the
// rest of the session, so a new bike needs no artwork. The photographs themselves (three-quarter on)
// are taken later, one a frame while the list is hidden, or all at once when it shows, so opening the
// home screen does not wait for them. Where nothing can be rendered (no GPU) the painted icon under the
// same path is used.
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
  /// The bike's picture, laying out (and registering) every bike's cell first if that has not been done
  /// this session; its photograph may still be waiting to be taken.
  static std::shared_ptr<Sprite> Picture(int bikeId);
  /// Takes one waiting photograph; false when none was waiting.
  static bool PhotographNext();
  /// Takes every waiting photograph now (laying the pictures out first when needed); the number of
  /// pictures this session holds (0 without a GPU).
  static int RenderAll();
  /// Whether this session's pictures were rendered from the models (every photograph taken).
  static bool Rendered();
  /// Forgets the rendered pictures (tests).
  static void Reset();
};

}  // namespace vq
