#include "content/ui/SpritesAhead.h"

#include <future>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

#include "content/ui/HomeSprites.h"
#include "content/ui/ProfileSprites.h"
#include "content/ui/UiSprites.h"
#include "platform/services/Log.h"

namespace vq::content {
namespace {

using Painted = std::vector<std::pair<SpriteSet, Atlas>>;

struct Ahead {
  bool started = false;
  std::vector<std::future<Painted>> workers;
  std::map<SpriteSet, Atlas> done;
};

Ahead& ahead() {
  static Ahead a;
  return a;
}

Atlas Paint(SpriteSet set) {
  switch (set) {
    case SpriteSet::Ui: return PaintUiSprites();
    case SpriteSet::Profile: return PaintProfileSprites();
    case SpriteSet::HomeIcons: return PaintHomeIcons();
    case SpriteSet::HomeCards: return PaintHomeCards();
  }
  return PaintUiSprites();
}

Painted PaintAll(std::vector<SpriteSet> sets) {
  Painted out;
  for (SpriteSet s : sets) {
    out.emplace_back(s, Paint(s));
    out.back().second.tex->pixels();  // an atlas that leaves its painting for later paints here and now
  }
  return out;
}

}  // namespace

void PaintSpritesAhead() {
  Ahead& a = ahead();
  if (a.started) return;
  a.started = true;
  // The sets the first home frame draws; the others are painted when a panel first shows them. Only
  // one worker reads the font, which is not made to be read from two threads.
  const std::vector<std::vector<SpriteSet>> split = {{SpriteSet::Ui}, {SpriteSet::HomeIcons}};
  try {
    for (const auto& sets : split) a.workers.push_back(std::async(std::launch::async, PaintAll, sets));
  } catch (const std::system_error& e) {
    Log::debug("Sprites: no worker thread ({}); painting when asked", e.what());
  }
}

Atlas PaintedSet(SpriteSet set) {
  Ahead& a = ahead();
  for (auto& w : a.workers)
    for (auto& [s, atlas] : w.get()) a.done.emplace(s, std::move(atlas));
  a.workers.clear();
  if (auto it = a.done.find(set); it != a.done.end()) {
    Atlas atlas = std::move(it->second);
    a.done.erase(it);
    return atlas;
  }
  return Paint(set);
}

}  // namespace vq::content
