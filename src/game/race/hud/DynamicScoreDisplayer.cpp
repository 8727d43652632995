/*
 * Turns the race's near-miss events into floating score labels. The ring works out each label's
 * text, offset and opacity, and this component copies them onto text objects cloned from a
 * template. Start builds those objects once; after that an event passes through OnNearMiss and
 * DisplayScore, while Update advances the ring each frame. Both paths end in Apply, which does
 * nothing until Start has set made_.
 */
#include "game/race/hud/DynamicScoreDisplayer.h"

#include "game/race/RaceContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vq {

void DynamicScoreDisplayer::Awake() { race_ = RaceContext::Of(this); }

void DynamicScoreDisplayer::Start() {
  if (!scoreText) scoreText = GetComponentInChildren<Text>(true);
  Text* tmpl = scoreText.get();
  // Without a template made_ stays false, so later events still move the ring but draw nothing.
  if (!tmpl) return;
  tmpl->gameObject()->SetActive(false);
  auto* tr = static_cast<RectTransform*>(tmpl->transform());
  for (int i = 0; i < ScoreLabelRing::SIZE; ++i) {
    GameObject* go = CreateUIObject(tmpl->name() + "_" + std::to_string(i), transform());
    auto* rt = EnsureRectTransform(go);
    rt->setAnchors(tr->anchorMin(), tr->anchorMax());
    rt->setPivot(tr->pivot());
    rt->setSizeDelta(tr->sizeDelta());
    rt->setAnchoredPosition(tr->anchoredPosition());
    auto* t = go->AddComponent<Text>();
    t->setFont(tmpl->font());
    t->setFontSize(tmpl->fontSize());
    t->setFontStyle(tmpl->fontStyle());
    t->setAlignment(tmpl->alignment());
    t->setHorizontalOverflow(HorizontalWrapMode::Overflow);
    t->raycastTarget = false;
    Color c = tmpl->color();
    // Each copy starts transparent and becomes visible only when Apply copies a ring alpha above
    // zero.
    c.a = 0;
    t->setColor(c);
    scoreTexts.emplace_back(t);
  }
  defPos = tr->anchoredPosition();
  ring_.lifeTime = lifeTime;
  ring_.timer = 0;
  made_ = true;
}

void DynamicScoreDisplayer::OnEnable() {
  if (RaceContext* race = race_.get())
    race->OnNearMiss.Add(this, [this](int score, int side) { OnNearMiss(score, side); });
}

void DynamicScoreDisplayer::OnDisable() {
  if (RaceContext* race = race_.get()) race->OnNearMiss.Remove(this);
}

void DynamicScoreDisplayer::OnNearMiss(int score, int side) {
  DisplayScore(score, ScoreLabelRing::OffsetFor(static_cast<NearMissSide>(side)));
}

void DynamicScoreDisplayer::DisplayScore(int score, float offset) {
  const int i = ring_.DisplayScore(score, offset);
  if (made_ && i < static_cast<int>(scoreTexts.size()))
    if (Text* t = scoreTexts[static_cast<size_t>(i)].get()) t->setText(ring_.label(i).text);
  Apply();
}

void DynamicScoreDisplayer::Update() {
  ring_.Step(Time::deltaTime());
  Apply();
}

void DynamicScoreDisplayer::Apply() {
  if (!made_) return;
  for (size_t i = 0; i < scoreTexts.size(); ++i) {
    Text* t = scoreTexts[i].get();
    if (!t) continue;
    const ScoreLabelRing::Label& l = ring_.label(static_cast<int>(i));
    // Ring offsets are relative to the template's place: a left miss after 0.2 s sits at defPos +
    // (-128, 15).
    static_cast<RectTransform*>(t->transform())->setAnchoredPosition({defPos.x + l.x, defPos.y + l.y});
    Color c = t->color();
    if (c.a != l.alpha) {
      c.a = l.alpha;
      t->setColor(c);
    }
  }
}

}  // namespace vq
