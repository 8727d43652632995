/*
 * Shows one achievement as a list row and lets the player claim its next stage. InitWithConfig
 * copies the config and calls refreshStatus, which reads the stored record and picks one of three
 * looks: everything claimed, ready to claim, or in progress. Claim goes through DataShop and then
 * refreshes, so the row is drawn from the store and not from remembered state. UI references are
 * tested before use, so a row lacking some of them still works.
 */
#include "game/frontend/AchieveItem.h"

#include <algorithm>

#include "game/common/NotificationCenter.h"
#include "game/data/DataAchieve.h"
#include "game/data/DataShop.h"
#include "game/frontend/OfferServices.h"
#include "platform/core/GameObject.h"
#include "platform/services/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vq {
namespace {
void SetActive(GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

void AchieveItem::Awake() { offers_ = OffersOf(this); }

std::string AchieveItem::Describe(const std::string& desc, int goal) {
  std::string out = desc;
  const std::string g = std::to_string(goal);
  // The search resumes behind the inserted number, so replaced text is not scanned again. "Ride %g
  // km" with goal 500 becomes "Ride 500 km".
  for (size_t at = out.find("%g"); at != std::string::npos; at = out.find("%g", at + g.size())) out.replace(at, 2, g);
  return out;
}

// For SMALL a lower value is better, so the ratio is turned round: goal 60 with progress 80 fills
// 0.75, and progress 50 gives 1.2, clamped to 1. Otherwise 30 of 120 fills 0.25. A divisor of zero
// or less counts as full.
float AchieveItem::Fill(AchieveCountType countType, int progress, int goal) {
  float f = 0;
  if (countType == AchieveCountType::SMALL) f = progress > 0 ? static_cast<float>(goal) / static_cast<float>(progress) : 1;
  else f = goal > 0 ? static_cast<float>(progress) / static_cast<float>(goal) : 1;
  return std::clamp(f, 0.0f, 1.0f);
}

// Values from PROGRESS_UNKNOWN upward mean no result yet and show as a dash, such as "-/60".
std::string AchieveItem::ProgressText(int progress, int goal) {
  return (progress >= PROGRESS_UNKNOWN ? std::string("-") : std::to_string(progress)) + "/" + std::to_string(goal);
}

void AchieveItem::InitWithConfig(const AchieveConfig& config) {
  cfg = config;
  const std::string path = "UI/" + cfg.icon;
  // If the sprite does not exist, the image keeps the one it already has.
  if (Image* img = icon.get(); img && Resources::Has<Sprite>(path)) img->setSprite(Resources::Load<Sprite>(path));
  refreshStatus();
}

void AchieveItem::refreshStatus() {
  const auto item = DataAchieve::getInstance()->getItem(cfg.type);
  // Serves both as the number of stages claimed and as the index of the next one; without a record
  // it starts at 0.
  const int claimIdx = item ? item->claimIdx : 0;
  // Hidden first so that each branch below switches on just what it needs and nothing remains from
  // the previous look.
  SetActive(nodeReward.get(), false);
  SetActive(buttonClaim ? buttonClaim->gameObject() : nullptr, false);
  SetActive(nodeProgress.get(), false);
  const auto stage = cfg.getSub(claimIdx);
  if (!stage) {
    SetActive(nodeClaimed.get(), true);
    // With three stages claimed, claimIdx is 3 and has no stage, so the texts come from index 2,
    // the last one.
    if (const auto last = cfg.getSub(claimIdx - 1)) ShowStage(*last);
    return;
  }
  SetActive(nodeClaimed.get(), false);
  SetActive(nodeReward.get(), true);
  // Without a record the progress shown is the start value for this count type, and the stage
  // cannot count as reached.
  const int progress = item ? item->progress : DataAchieve::StartValue(cfg.countType);
  const bool reached = item && item->CanClaim(cfg, *stage);
  if (reached) {
    SetActive(buttonClaim ? buttonClaim->gameObject() : nullptr, true);
  } else {
    SetActive(nodeProgress.get(), true);
    if (Image* bar = progressBar.get()) bar->setFillAmount(Fill(cfg.countType, progress, stage->goal));
    if (Text* t = textProgress.get()) t->setText(ProgressText(progress, stage->goal));
  }
  ShowStage(*stage);
}

void AchieveItem::ShowStage(const AchieveSubConfig& stage) {
  if (Text* t = textTitle.get()) t->setText(stage.title);
  if (Text* t = textDesc.get()) t->setText(Describe(stage.desc, stage.goal));
  if (Text* t = textNumReward.get()) t->setText(std::to_string(stage.reward));
}

void AchieveItem::Claim() {
  const auto item = DataAchieve::getInstance()->getItem(cfg.type);
  if (!item) return;
  const auto stage = cfg.getSub(item->claimIdx);
  // Tested again at the tap, since the stored record may have changed since the button was drawn.
  if (!stage || !item->CanClaim(cfg, *stage)) return;
  // The stage, its gems and the ledger row are stored together; a second tap finds the next stage.
  DataShop::ClaimAchieve(cfg.type, item->claimIdx);
  // Reads the record anew, so the row moves on to the following stage before listeners are
  // notified.
  refreshStatus();
  NotificationCenter::getInstance()->Notify(NotificationCenter::CLAIM_ACHIEVE);
  if (OfferSounds* s = offers_ ? offers_->sounds.get() : nullptr) s->playClaimReward();
}

}  // namespace vq
