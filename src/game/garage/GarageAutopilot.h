// Shops in the garage like a player, for drills and tools: every few frames it picks a bike and buys it,
// buys an upgrade level, or buys a body colour, wheel colour or decal, through the garage's own controls
// (the selector, the upgrade rows, the swatches and decal choices, the menu's buy button, the
// confirmation dialogs), and closes the messages that come up. Each purchase it asks for is logged.
// Running short, it books itself coins and gems through the player record, so the ledger holds them.
#pragma once
#include "game/frontend/HomeContext.h"
#include "platform/core/Component.h"

namespace vq {

class GarageAutopilot : public Component {
 public:
  /// Frames between two purchases.
  int interval = 3;
  /// Below these it books itself more (enough for the dearest bike, and for a few dozen items).
  static constexpr int COIN_FLOOR = 200000;
  static constexpr int GEM_FLOOR = 300;
  int purchasesAsked() const { return asked_; }

  void Awake() override;
  void Update() override;

 private:
  void Shop();
  void TopUp();
  bool BuyBike();
  bool BuyUpgrade();
  bool BuyStyle(BikeDressType kind);
  /// Says yes to an open confirmation and closes any message.
  void AnswerDialogs();
  /// Chooses an owned bike at random; false when the selector is not there.
  bool ChooseOwnedBike();

  Ref<HomeContext> ctx_;
  int frames_ = 0;
  int asked_ = 0;
};

}  // namespace vq
