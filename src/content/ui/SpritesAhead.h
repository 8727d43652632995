// Painting the interface pictures while the window opens: at start-up the atlases the first home frame
// draws are painted on worker threads, and the register functions take a finished atlas instead of
// making their own (which would be painted on this thread when first drawn).
#pragma once
#include "content/ui/SpritePainter.h"

namespace vq::content {

enum class SpriteSet { Ui, Profile, HomeIcons, HomeCards };

/// Starts painting the home screen's sets on worker threads (once a process; the game calls it before
/// it opens the window). Without threads the sets are simply made when asked for.
void PaintSpritesAhead();
/// The set's atlas: the one painted ahead (each is handed out once), or else a new one. The first call
/// waits for every worker, so none is still painting (or reading the font) while a scene builds.
Atlas PaintedSet(SpriteSet set);

}  // namespace vq::content
