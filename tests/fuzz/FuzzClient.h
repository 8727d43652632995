// The game's online clients in a harness: an engine, a data directory with the local profile loaded on a
// real database file, and the backend address pointed at a loopback server that answers every request
// with the fuzz input. A client's own routine then fetches it and reads it exactly as in the game.
#pragma once
#include <memory>
#include <string>

#include "FuzzReplyServer.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace vq::fuzz {

class ClientBench {
 public:
  /// Once per harness process: logs go to a capture only, the profile is loaded.
  ClientBench();
  ~ClientBench();

  template <class T>
  T* Make(const char* name) {
    return GameObject::Create(name)->AddComponent<T>();
  }
  /// Answers every request with body and runs the routine on host until it and every transfer started
  /// meanwhile have finished; the routines it left behind on host are stopped.
  void Run(Component* host, Routine r, const std::string& body);
  /// Log lines since the last call, then forgotten.
  std::vector<std::string> TakeLog();

  ReplyServer server;
  std::unique_ptr<Engine> engine;
};

}  // namespace vq::fuzz
