// Cost of the local database on a real file: one coin change (ledger row and balance in one commit),
// and a start-up load of every store with 10,000 ledger rows waiting for upload.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/config/RacingGameConfig.h"
#include "game/data/DBController.h"
#include "game/data/DataBooking.h"
#include "game/data/DataPlayer.h"
#include "game/online/ProfileController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace {

using namespace vq;

// Declared after the Engine in each benchmark, so it is destroyed first, while the engine still
// exists.
struct DataDir {
  std::string path;
  DataDir() {
    // mkdtemp replaces the six X's in place, hence the writable string; each run gets a directory
    // of its own.
    std::string tmpl = (std::filesystem::temp_directory_path() / "velquora-bench-XXXXXX").string();
    path = mkdtemp(tmpl.data());
    Application::SetPersistentDataPath(path);
  }
  ~DataDir() {
    // The database is shut down before the directory holding its files is deleted.
    DBController::Shutdown();
    std::filesystem::remove_all(path);
  }
};

void LoadCatalogue() { GameObject::Create("RacingGameConfig")->AddComponent<RacingGameConfig>(); }

void BM_AddCoin(benchmark::State& state) {
  spdlog::set_level(spdlog::level::off);
  Engine engine;
  DataDir dir;
  LoadCatalogue();
  ProfileController::LoadLocalProfile();
  DataPlayer* player = DataPlayer::getInstance();
  // Nothing is undone between iterations, so later additions work on the data left by earlier
  // ones.
  for (auto _ : state) benchmark::DoNotOptimize(player->AddCoin(1, BookingEventType::LEVEL_TRY, ""));
}
BENCHMARK(BM_AddCoin)->Unit(benchmark::kMicrosecond);

void BM_StartupLoadWith10000LedgerRows(benchmark::State& state) {
  spdlog::set_level(spdlog::level::off);
  Engine engine;
  DataDir dir;
  LoadCatalogue();
  ProfileController::LoadLocalProfile();
  // The fourth argument climbs by each row's 10 coins like a running balance: 1000, 1010, up to
  // 100990 for the last row.
  for (int i = 0; i < 10000; ++i) DataBooking::getInstance()->Add(BookingEventType::LEVEL_TRY, MoneyType::COIN, 10, 1000 + 10 * i, "");
  for (auto _ : state) {
    // Shutting down inside the loop makes every pass load again; its own time counts in the
    // result.
    DBController::Shutdown();
    ProfileController::LoadLocalProfile();
    benchmark::DoNotOptimize(DataPlayer::getInstance()->getNumCoin());
  }
}
BENCHMARK(BM_StartupLoadWith10000LedgerRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
