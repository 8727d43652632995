// The garage's small templates in the look of the interface kit: the padlock, a bike list entry, an
// upgrade row, a colour swatch, a decal choice and a restyling tab. Sizes are canvas units of the
// 1280x720 layout.
#pragma once
#include <string>

#include "content/ui/UiFactory.h"
#include "game/config/GameTypes.h"
#include "platform/core/Prefab.h"

namespace vq {
class UpgradeProgressItem;
class BikeDecorTab;
}  // namespace vq

namespace vq::content::garage {

inline constexpr Color kPanel = Color::Hex(0x111827, 0.92f);
inline constexpr Color kCard = Color::Hex(0x1E293B);
inline constexpr Color kCardEdge = Color::Hex(0x334155);
inline constexpr Color kGood = Color::Hex(0x22C55E);
inline constexpr Color kLockedFace = Color::Hex(0x475569);

/// A button whose press calls member f of target, while target lives.
template <class C, class F>
void OnPress(Button* b, C* target, F f) {
  b->onClick.AddListener([ref = Ref<C>(target), f] {
    if (C* c = ref.get()) (c->*f)();
  });
}

/// A padlock drawn from plain shapes, size units tall, centred in its rectangle.
GameObject* Padlock(Transform* parent, const std::string& name, float size);
/// Places go's rectangle stretched over its parent with margins (left, bottom, right, top).
RectTransform* Fill(GameObject* go, float left = 0, float bottom = 0, float right = 0, float top = 0);

/// A bike list entry, 205 wide: the picture, the name, the lock and the chosen marker (BikeListItem).
Prefab BikeEntryPrefab();
/// A colour swatch (PaintItem).
Prefab SwatchPrefab();
/// A decal choice (DecalItem).
Prefab DecalChoicePrefab();
/// A page of decal choices for one position (BikeDecalItems).
Prefab DecalPagePrefab();
/// One upgrade row: name, level, the two bars and the upgrade button with its price.
UpgradeProgressItem* UpgradeRow(Transform* parent, BikeUpgradeType type, const std::string& label, float y);
/// A restyling tab with its icon; the caption shows while it is the open one.
BikeDecorTab* DecorTab(Transform* parent, BikeDressType type, const std::string& caption, float x);

}  // namespace vq::content::garage
