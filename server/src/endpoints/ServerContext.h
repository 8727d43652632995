// What every endpoint group is built with: the store, the operator's settings, the clock and the limits
// of what a bike can do. Nothing in it changes while the server runs.
#pragma once
#include "app/ServerConfig.h"
#include "domain/Clock.h"
#include "domain/Plausibility.h"
#include "store/Store.h"

namespace vq::server {

class ReplayWorkers;

struct ServerContext {
  Store& store;
  const ServerConfig& config;
  const Clock& clock;
  RaceLimits raceLimits;
  ReplayWorkers* replays;  // told when a replay is queued
};

}  // namespace vq::server
