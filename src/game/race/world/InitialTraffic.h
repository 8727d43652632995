// The traffic a spawner that had been running would have left on the road ahead, laid at race set-up
// so the road is busy from the first second instead of the first car showing up a thousand units away.
#pragma once

namespace vq {

class VehicleSpawner;

/// Replays the spawner's own rules over a ride of historyMetres at historyKmh that ends where the bike
/// starts: one spawn attempt through SpawnCar every minSpawnDistance to maxSpawnDistance metres of that
/// ride, with the lanes where they stood then (so the cap, the lane weights around the bike, the
/// free-stretch search, the templates in turn and the ids are the spawner's), the cars driving at their
/// cruising speeds in between, a car closing up on a slower one in its lane staying behind it, and
/// cars taken back as the despawn rule does (50 units behind the ride, or 1000 away). What is left
/// stays, except cars that would start beside the bike or closer than a few car lengths ahead, which
/// go back to the pool. Slow cars thus end up near the bike and fast ones near the placing line, as
/// in a race under way. The lanes go back where they were. Returns the cars left on the road (none
/// while the spawner is paused).
int LayInitialTraffic(VehicleSpawner& spawner, float historyKmh = 150, float historyMetres = 2500);

}  // namespace vq
