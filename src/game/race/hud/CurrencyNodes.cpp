/*
 * Writes the player's balances, level and experience from the player data into labels and a fill
 * image. Coins and gems redraw on change notifications, while the experience bar steps a model
 * each frame and shows its state, passing level-ups on to the level node. The moving stripe at the
 * end depends on time alone.
 */
#include "game/race/hud/CurrencyNodes.h"

#include "game/common/NotificationCenter.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DataPlayer.h"
#include "game/race/hud/HudFormat.h"
#include "game/ui/SoundController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/services/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vq {

namespace {
// Searches the children only while the reference is empty and stores what it finds, so a label set
// beforehand wins.
Text* LabelOf(Ref<Text>& label, Component* c) {
  if (!label) label = c->GetComponentInChildren<Text>(true);
  return label.get();
}
void PlayButton() {
  if (SoundController* s = SoundController::instance) s->playButton();
}
}  // namespace

void CoinNode::Awake() { Refresh(); }
void CoinNode::OnEnable() {
  NotificationCenter::getInstance()->Register(NotificationCenter::COIN_CHANGE, DelegateNoti::bind<&CoinNode::OnCoinChange>(this));
  // Changes made while this node was disabled sent it nothing, so it catches up here.
  Refresh();
}
void CoinNode::OnDisable() {
  NotificationCenter::getInstance()->UnRegister(NotificationCenter::COIN_CHANGE, DelegateNoti::bind<&CoinNode::OnCoinChange>(this));
}
void CoinNode::OnCoinChange(GenericDictionary*) { Refresh(); }
void CoinNode::Refresh() {
  if (Text* t = LabelOf(label, this)) t->setText(FormatN(static_cast<double>(DataPlayer::getInstance()->getNumCoin()), 0));
}
void CoinNode::TouchButton() { PlayButton(); }

// Listens from here until OnDestroy, where CoinNode listens only while enabled.
void GemNode::Awake() {
  NotificationCenter::getInstance()->Register(NotificationCenter::GEM_CHANGE, DelegateNoti::bind<&GemNode::OnGemChange>(this));
  Refresh();
}
void GemNode::OnDestroy() {
  NotificationCenter::getInstance()->UnRegister(NotificationCenter::GEM_CHANGE, DelegateNoti::bind<&GemNode::OnGemChange>(this));
}
void GemNode::OnGemChange(GenericDictionary*) { Refresh(); }
void GemNode::Refresh() {
  if (Text* t = LabelOf(label, this)) t->setText(FormatN(static_cast<double>(DataPlayer::getInstance()->getNumGem()), 0));
}
void GemNode::TouchButton() { PlayButton(); }

void PlayerLevelNode::Start() { Write(); }
void PlayerLevelNode::Broadcast_LevelUp() {
  Log::info("Broadcast_LevelUp");
  Write();
}
void PlayerLevelNode::Write() {
  if (Text* t = LabelOf(label, this)) t->setText(std::to_string(DataPlayer::getInstance()->getLevel()));
}

// If the last experience of a level is 99, its end is 100.
int64_t ExpBar::LevelEnd(int level) { return RacingGameConfig::level2Exp(level) + 1; }

void ExpBar::Start() {
  // Begin may have run before Start, and its values must not be overwritten with the player's
  // present ones.
  if (begun_) return;
  DataPlayer* p = DataPlayer::getInstance();
  Begin(p->getExp(), p->getLevel());
}

void ExpBar::Begin(int64_t exp, int level) {
  model_ = ExpBarModel(&ExpBar::LevelEnd);
  model_.Reset(exp, level);
  begun_ = true;
  Show();
}

void ExpBar::AddExp() {
  DataPlayer* p = DataPlayer::getInstance();
  // Moves only the target; the bar itself follows in the steps Update makes.
  model_.SetTarget(p->getExp(), p->getLevel());
}

void ExpBar::Update() {
  model_.Step([this] {
    if (GameObject* n = levelNode.get())
      if (auto* level = n->GetComponent<PlayerLevelNode>()) level->Broadcast_LevelUp();
  });
  Show();
}

void ExpBar::Show() {
  if (Image* f = fillImage.get()) f->setFillAmount(model_.fill());
  if (Text* t = progText.get(); t && t->text() != model_.text()) t->setText(model_.text());
}

void RunningBar::Start() {
  RectTransform* b = bar.get();
  if (!b) return;
  barLength = b->rect().width;
  b->setAnchoredPosition({-0.25f * barLength, b->anchoredPosition().y});
}

void RunningBar::Update() {
  RectTransform* b = bar.get();
  if (!b) return;
  Vector2 p = b->anchoredPosition();
  // At the default speed the stripe covers a tenth of its width per second, and its path is half
  // the width, so a round takes about five seconds: with a width of 400 it goes from -100 to 100
  // at 40 a second.
  p.x += barLength * speed * 0.5f * Time::deltaTime();
  if (p.x > 0.25f * barLength) p.x = -0.25f * barLength;
  b->setAnchoredPosition(p);
}

}  // namespace vq
