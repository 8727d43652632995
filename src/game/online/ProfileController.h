// The profile client. When it starts it creates the database tables and loads the stores in their fixed
// order (achievements first: the bike store posts to them); the login with the backend follows it.
// Long-lived: survives scene loads, a later copy removes itself.
#pragma once
#include "game/data/DateTime.h"
#include "platform/core/Component.h"

namespace vq {

class ProfileController : public Component {
 public:
  static ProfileController* instance;

  /// Creates the tables and loads DataAchieve, DataPlayer, DataBikes, DataBikeDress, DataBikeDressUse.
  /// The game calls it through Start; tools and tests may call it directly.
  static void LoadLocalProfile();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  bool isLoggedIn() const { return loggedIn; }
  bool isUserInited() const { return userInited; }

  bool loggedIn = false;
  bool userInited = false;
  DateTime snapshotTime;
};

}  // namespace vq
