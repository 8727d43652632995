/*
 * Runs the home scene on a fresh engine for the garage tests and gives them the means to drive and
 * inspect it. SetUp registers the bikes and scenes and starts the event log; OpenGarage then loads
 * the scene, and the lookups search that live scene at each call, so they give null before it is
 * loaded. Tests act through buttons and balances, then compare the screen, the logged events and
 * the rows in the database file.
 */
#include "GarageFixture.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "content/bike/BikeTemplates.h"
#include "content/scenes/Scenes.h"
#include "game/common/NotificationCenter.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DBController.h"
#include "game/data/DataPlayer.h"
#include "game/garage/BikeSelect.h"
#include "game/frontend/HomeContext.h"
#include "game/frontend/MainMenu.h"
#include "game/online/TimeManager.h"
#include "game/ui/ConfirmPanel.h"
#include "game/ui/MessageDialog.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace vq::test {

void GarageEvents::Listen() {
  NotificationCenter* bus = NotificationCenter::getInstance();
  bus->Register(NotificationCenter::BIKE_SELECT, DelegateNoti::bind<&GarageEvents::OnBikeSelect>(this));
  bus->Register(NotificationCenter::BIKE_BUY, DelegateNoti::bind<&GarageEvents::OnBikeBuy>(this));
  bus->Register(NotificationCenter::BIKE_UPGRADE, DelegateNoti::bind<&GarageEvents::OnBikeUpgrade>(this));
  bus->Register(NotificationCenter::BIKE_UNLOCK_DRESS, DelegateNoti::bind<&GarageEvents::OnUnlockDress>(this));
  bus->Register(NotificationCenter::BIKE_CHOOSE_DECOR, DelegateNoti::bind<&GarageEvents::OnChooseDecor>(this));
  bus->Register(NotificationCenter::BIKE_CHOOSE_DRESS_ITEM, DelegateNoti::bind<&GarageEvents::OnChooseDressItem>(this));
}

// Takes off the same six handlers that Listen registers. The delegates are bound to this object,
// so one left on the bus would outlive the log it writes to; a new event needs a line in both
// methods.
void GarageEvents::Stop() {
  NotificationCenter* bus = NotificationCenter::getInstance();
  bus->UnRegister(NotificationCenter::BIKE_SELECT, DelegateNoti::bind<&GarageEvents::OnBikeSelect>(this));
  bus->UnRegister(NotificationCenter::BIKE_BUY, DelegateNoti::bind<&GarageEvents::OnBikeBuy>(this));
  bus->UnRegister(NotificationCenter::BIKE_UPGRADE, DelegateNoti::bind<&GarageEvents::OnBikeUpgrade>(this));
  bus->UnRegister(NotificationCenter::BIKE_UNLOCK_DRESS, DelegateNoti::bind<&GarageEvents::OnUnlockDress>(this));
  bus->UnRegister(NotificationCenter::BIKE_CHOOSE_DECOR, DelegateNoti::bind<&GarageEvents::OnChooseDecor>(this));
  bus->UnRegister(NotificationCenter::BIKE_CHOOSE_DRESS_ITEM,
                  DelegateNoti::bind<&GarageEvents::OnChooseDressItem>(this));
}

// A null payload or an absent key leaves -1, so a colour's unlock, sent without type_2, is logged
// with type2 -1.
void GarageEvents::Add(const std::string& name, GenericDictionary* p) {
  Event e;
  e.name = name;
  if (p && p->ContainsKey("id")) e.id = p->GetValue<int>("id");
  if (p && p->ContainsKey("type")) e.type = p->GetValue<int>("type");
  if (p && p->ContainsKey("type_2")) e.type2 = p->GetValue<int>("type_2");
  all.push_back(e);
}

int GarageEvents::Count(const std::string& name) const {
  int n = 0;
  for (const Event& e : all) n += e.name == name;
  return n;
}

// Searches from the newest back. The pointer goes into the vector, so the next logged event may
// invalidate it; read it before causing more events.
const GarageEvents::Event* GarageEvents::Last(const std::string& name) const {
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

void GarageTest::SetUp() {
  EngineTest::SetUp();
  DBController::Shutdown();
  TimeManager::getInstance()->Reset();
  RacingGameConfig::ClearRegisteredPrefabs();
  content::RegisterBikeTemplates();
  content::RegisterScenes(*engine);
  events.Listen();
}

// The log stops first, so events sent during teardown are not recorded. The engine goes before the
// database is shut down, while its scene objects may still need the data.
void GarageTest::TearDown() {
  events.Stop();
  engine.reset();
  DBController::Shutdown();
  RacingGameConfig::ClearRegisteredPrefabs();
  EngineTest::TearDown();
}

void GarageTest::OpenGarage(bool editing) {
  engine->LoadScene(content::HOME_SCENE);
  Frames(3);
  if (!editing) return;
  // A failed ASSERT leaves this method but not the calling test, which carries on without the
  // editing view.
  ASSERT_NE(ButtonNamed("GarageButton"), nullptr);
  ButtonNamed("GarageButton")->Click();
  Frames(2);
}

HomeContext* GarageTest::ctx() const { return FindObjectOfType<HomeContext>(); }
MainMenu* GarageTest::menu() const {
  HomeContext* c = ctx();
  return c ? c->mainMenu.get() : nullptr;
}

// Without a panel this reads the message dialog, which also closes it, so a second call finds no
// message and returns false.
bool GarageTest::CoinPanelOpened() {
  if (GameObject* panel = menu() ? menu()->coinPanel.get() : nullptr) return panel->activeInHierarchy();
  return TakeMessage() == "Coming soon";
}
BikeSelect* GarageTest::select() const {
  HomeContext* c = ctx();
  return c ? c->bikeSelect.get() : nullptr;
}
DataPlayer* GarageTest::player() const { return DataPlayer::getInstance(); }

void GarageTest::SetCoins(int64_t coins) {
  ASSERT_TRUE(player()->AddCoin(static_cast<int>(coins - player()->getNumCoin()), BookingEventType::LEVEL_TRY, "set"));
}
// Reaches the balance by adding the difference: from 10 gems, SetGems(29) adds 19 and SetGems(0)
// adds -10.
void GarageTest::SetGems(int64_t gems) {
  ASSERT_TRUE(player()->AddGem(static_cast<int>(gems - player()->getNumGem()), BookingEventType::WATCH_AD, "set"));
}

std::string GarageTest::TakeMessage() {
  MessageDialog* d = FindObjectOfType<MessageDialog>();
  if (!d) return "";
  // The text is copied before Close, and the frame after it lets the dialog go before the next
  // lookup.
  const std::string text = d->message ? d->message->text() : "";
  d->Close();
  Frames(1);
  return text;
}

ConfirmPanel* GarageTest::Confirmation() const {
  for (ConfirmPanel* p : FindObjectsOfType<ConfirmPanel>())
    if (!p->closed()) return p;
  return nullptr;
}

Button* GarageTest::ButtonNamed(const std::string& name) {
  for (Button* b : FindObjectsOfType<Button>())
    if (b->gameObject()->name() == name) return b;
  return nullptr;
}

GameObject* GarageTest::Named(const std::string& name) { return GameObject::Find(name); }

void GarageTest::Exec(const std::string& sql) {
  SQLite::Database db(dir->file("velquora"), SQLite::OPEN_READWRITE);
  db.exec(sql);
}

// Opens its own read-only connection to the file, so it sees what has been committed there. The
// query must yield a row, as COUNT(*) does even when nothing matches; SQLiteCpp throws otherwise.
int64_t GarageTest::Count(const std::string& sql) const {
  SQLite::Database db(dir->file("velquora"), SQLite::OPEN_READONLY);
  return db.execAndGet(sql).getInt64();
}

}  // namespace vq::test
