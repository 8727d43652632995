/*
 * Records each picture as a sprite of the atlas and later puts the whole list into the resource
 * table, and converts hue, saturation and value to a colour.
 */
#include "content/ui/SpritePainter.h"

#include "platform/services/Resources.h"

namespace vq::content {

std::shared_ptr<Sprite> Atlas::Register(const std::string& path, int x, int y, int width, int height, float border) {
  auto s = std::make_shared<Sprite>();
  s->name = path;
  s->texture = tex;
  s->x = x;
  s->y = y;
  s->width = width;
  s->height = height;
  s->borderLeft = s->borderRight = s->borderTop = s->borderBottom = border;
  sprites.push_back(s);
  return s;
}

void Atlas::Publish() const {
  for (const auto& s : sprites) Resources::Register<Sprite>(s->name, s);
}

// Hue counts in turns and wraps: 1.25 becomes 1.5 after scaling, so i is 1 and f is 0.5, and full
// s and v give {0.5, 1, 0}.
Color Hsv(float h, float s, float v) {
  h = std::fmod(h, 1.0f) * 6;
  int i = static_cast<int>(h);
  float f = h - static_cast<float>(i), p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i % 6) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
  }
}

}  // namespace vq::content
