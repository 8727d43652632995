/*
 * Reads and adjusts the clock of the current engine, which is looked up again on each call, so no
 * value here is cached. With no engine current, a shared idle clock takes its place.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

namespace vq {
namespace {
Clock& clock() {
  // Its fixedDeltaTime starts at 0.02 and its timeScale at 1, and the setters write to it as well.
  static Clock idle;  // answers zeros when no engine runs
  Engine* e = Engine::current();
  return e ? e->clock() : idle;
}
}  // namespace

float Time::deltaTime() {
  const Clock& c = clock();
  return c.inFixedTimeStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() { return clock().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return clock().fixedDeltaTime; }
void Time::setFixedDeltaTime(float s) {
  // Zero, negative and NaN steps are ignored and the previous step stays.
  if (s > 0) clock().fixedDeltaTime = s;
}
float Time::timeScale() { return clock().timeScale; }
void Time::setTimeScale(float s) { clock().timeScale = s < 0 ? 0 : s; }
float Time::time() { return static_cast<float>(clock().inFixedTimeStep ? clock().fixedTime : clock().time); }
float Time::unscaledTime() { return static_cast<float>(clock().unscaledTime); }
float Time::fixedTime() { return static_cast<float>(clock().fixedTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(clock().realtime); }
float Time::timeSinceLevelLoad() { return static_cast<float>(clock().time - clock().levelLoadTime); }
int64_t Time::frameCount() { return clock().frameCount; }
bool Time::inFixedTimeStep() { return clock().inFixedTimeStep; }
// Unlike time(), this does not switch to fixedTime inside a fixed step.
double Time::timeAsDouble() { return clock().time; }
double Time::realtimeAsDouble() { return clock().realtime; }

}  // namespace vq
