// The garage as the player meets it: the home scene with its garage views, on a real database file,
// with the real dialog host, and a log of the garage's events.
#pragma once
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace vq {
class BikeSelect;
class Button;
class ConfirmPanel;
class GameObject;
class HomeContext;
class MainMenu;
class GenericDictionary;
class DataPlayer;
}  // namespace vq

namespace vq::test {

/// Every garage event with its "id" (and "type"/"type_2" where sent), in order.
struct GarageEvents {
  struct Event {
    std::string name;
    int id = -1, type = -1, type2 = -1;
  };
  std::vector<Event> all;
  void Listen();
  void Stop();
  int Count(const std::string& name) const;
  const Event* Last(const std::string& name) const;
  void OnBikeSelect(GenericDictionary* p) { Add("bike_select", p); }
  void OnBikeBuy(GenericDictionary* p) { Add("bike_buy", p); }
  void OnBikeUpgrade(GenericDictionary* p) { Add("bike_upgrade", p); }
  void OnUnlockDress(GenericDictionary* p) { Add("bike_unlock_dress", p); }
  void OnChooseDecor(GenericDictionary* p) { Add("bike_choose_decor", p); }
  void OnChooseDressItem(GenericDictionary* p) { Add("bike_choose_dress_item", p); }

 private:
  void Add(const std::string& name, GenericDictionary* p);
};

class GarageTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  /// Loads the garage (its editing view open when asked) and lets it start.
  void OpenGarage(bool editing = false);
  HomeContext* ctx() const;
  MainMenu* menu() const;
  /// Whether the menu's coin panel opener ran: the panel is shown, or (while the game has none) the
  /// menu said it is coming.
  bool CoinPanelOpened();
  BikeSelect* select() const;
  DataPlayer* player() const;
  void SetCoins(int64_t coins);
  void SetGems(int64_t gems);
  /// The text of the message dialog on screen ("" when none), and closes it.
  std::string TakeMessage();
  /// The confirmation dialog on screen, or null.
  ConfirmPanel* Confirmation() const;
  /// The active button of that name, or null.
  static Button* ButtonNamed(const std::string& name);
  static GameObject* Named(const std::string& name);
  /// Raw database reads.
  int64_t Count(const std::string& sql) const;
  void Exec(const std::string& sql);

  GarageEvents events;
};

}  // namespace vq::test
