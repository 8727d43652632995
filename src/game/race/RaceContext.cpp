/*
 * Answers questions about the race by reading the manager or service slot at each call, and falls
 * back to fixed or engine-wide values when the slot is empty.
 */
#include "game/race/RaceContext.h"

#include "game/race/GameManager.h"
#include "platform/render/QualitySettings.h"

namespace vq {

bool RaceContext::IsPlaying() const {
  const GameManager* gm = gameManager.get();
  return gm ? gm->IsPlaying() : true;
}

int RaceContext::Mode() const {
  const GameManager* gm = gameManager.get();
  return static_cast<int>(gm ? gm->Mode() : SinglePlayMode::ENDLESS);
}

int RaceContext::WayDireMode() const {
  const GameManager* gm = gameManager.get();
  // The enum needs its vq:: prefix because inside this class the plain name means the method.
  return static_cast<int>(gm ? gm->wayDireMode : vq::WayDireMode::ONE);
}

int RaceContext::QualityLevel() const {
  if (RaceQuality* q = quality.get()) return q->GetQualityLevel();
  return QualitySettings::GetQualityLevel();
}

// An installed catalogue takes precedence over the static read.
BikeConfigLink::Values RaceContext::BikeValues(int cfgId) const {
  if (const BikeCatalogue* c = bikeCatalogue.get()) return c->Read(cfgId);
  return BikeConfigLink::Read(cfgId);
}

bool RaceIsPlaying(const RaceContext* ctx) { return ctx ? ctx->IsPlaying() : true; }

int RaceQualityLevel(const RaceContext* ctx) { return ctx ? ctx->QualityLevel() : QualitySettings::GetQualityLevel(); }

}  // namespace vq
