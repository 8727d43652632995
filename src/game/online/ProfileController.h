// The profile client. When it starts it creates the database tables and loads the stores in their fixed
// order (achievements first: the bike store posts to them), then logs the player in with the backend:
// the login gives the player id, the device's backend id and token, the newest version and the
// forced-update flag; the user query and the wallet snapshot follow it. Network errors are retried on
// their timers (login and user query 10 s, snapshot and booking poll 60 s); replies that say no are not.
// Long-lived: survives scene loads, a later copy removes itself.
#pragma once
#include <nlohmann/json_fwd.hpp>

#include "game/data/DateTime.h"
#include "game/common/Service.h"
#include "game/online/OnlineAnalytics.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace vq {

class ProfileController : public Component {
 public:
  static ProfileController* instance;

  static constexpr float LOGIN_RETRY_SECONDS = 10;
  static constexpr float QUERY_USER_RETRY_SECONDS = 10;
  static constexpr float SNAPSHOT_RETRY_SECONDS = 60;
  static constexpr float BOOKING_RETRY_SECONDS = 60;
  static constexpr float BOOKING_REPEAT_SECONDS = 120;
  static constexpr double SNAPSHOT_EVERY_HOURS = 12;

  /// Creates the tables and loads DataAchieve, DataPlayer, DataBikes, DataBikeDress, DataBikeDressUse.
  /// The game calls it through Start; tools and tests may call it directly.
  static void LoadLocalProfile();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  bool isLoggedIn() const { return loggedIn; }
  bool isUserInited() const { return userInited; }

  Routine Login();
  Routine QueryUser();
  Routine Snapshot();
  Routine UploadBooking();
  Routine LoginAfter(float delaySeconds);
  Routine QueryUserAfter(float delaySeconds);
  Routine SnapshotAfter(float delaySeconds);
  Routine UploadBookingAfter(float delaySeconds);
  void DoSnapshot();
  /// Starts a snapshot only when the last one began 12 hours ago or more.
  void DoSnapshotIfNeed();

  bool loggedIn = false;
  bool userInited = false;
  /// The stores are loaded (by Start, or already by a race scene that needed them sooner).
  bool profileLoaded = false;
  /// This run's first login has had its answer (or failed on the network).
  bool loginSettled = false;
  /// Whether the token in the player record is the one the backend knows now: true once this run's
  /// login settled, or when this client does not log in.
  bool tokenCurrent() const { return !loginOnStart || loginSettled; }
  /// From the login reply; memory only.
  bool isShowRank = false;
  DateTime snapshotTime;

  /// Where failures are reported; empty while no analytics runs.
  Service<OnlineAnalytics> analytics;
  /// False keeps Start from logging in (tools and tests that drive the routines themselves).
  bool loginOnStart = true;

 private:
  /// Takes a login reply that said yes; false when it lacks a usable identity.
  bool TakeLogin(const nlohmann::json& reply);
};

}  // namespace vq
