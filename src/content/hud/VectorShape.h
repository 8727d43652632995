// Flat vector pictures for the race screen (dial faces, needles, arrows, pedals): convex polygons and
// arc bands in the graphic's rectangle, drawn as triangles so they stay sharp at any screen size, each
// edge with a thin fringe fading to clear so it looks smooth rather than stepped.
#pragma once
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/ui/Graphic.h"

namespace vq::content {

class VectorShape : public Graphic {
 public:
  /// Width of the soft edge, canvas units.
  float fringe = 1.2f;

  void Clear();
  /// A convex polygon, points anticlockwise or clockwise, in unit coordinates of the rectangle: (0, 0)
  /// its bottom left corner, (1, 1) its top right.
  void AddPolygon(std::vector<Vector2> points, Color c);
  /// A band around centre between radius − width/2 and radius + width/2 (in units of the rectangle's
  /// width), from angle `from` to `to` in degrees measured from straight up, anticlockwise positive
  /// (the way the UI turns things).
  void AddArc(Vector2 centre, float radius, float width, float from, float to, Color c);
  void AddDisc(Vector2 centre, float radius, Color c);
  /// A straight stroke from a to b.
  void AddStroke(Vector2 a, Vector2 b, float width, Color c);

  /// The unit direction at angle degrees from up, anticlockwise positive.
  static Vector2 Direction(float degrees);
  int primitiveCount() const { return static_cast<int>(prims_.size()); }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  struct Prim {
    bool arc = false;
    std::vector<Vector2> points;  // polygon
    Vector2 centre;               // arc
    float radius = 0, width = 0, from = 0, to = 0;
    Color color;
  };
  void PopulatePolygon(VertexHelper& vh, const Prim& p, Rect r) const;
  void PopulateArc(VertexHelper& vh, const Prim& p, Rect r) const;
  std::vector<Prim> prims_;
};

}  // namespace vq::content
