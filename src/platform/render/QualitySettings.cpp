/*
 * Keeps a fixed table of quality levels and the settings in force, which start from a level and
 * can then be changed one by one. SetQualityLevel copies a row of the table into the instance that
 * current() finds, and the getters read that copy, not the table. A pixel-light count set by the
 * game therefore lasts until the next SetQualityLevel overwrites it. Frame rate and vsync are not
 * in the table, so changing level leaves them alone.
 */
#include "platform/render/QualitySettings.h"

#include <algorithm>

#include "platform/services/Log.h"

namespace vq {
namespace {
const std::vector<QualityLevel>& levels() {
  // A row's position is its level number, and lookups clamp to kLevelCount - 1, so the rows and
  // kLevelCount must change together.
  static const std::vector<QualityLevel> l = {
      {"Fastest", 0, ShadowQuality::Disable, 0, 0, 0.25f, 0.6f, false},
      {"Fast", 1, ShadowQuality::Disable, 0, 0, 0.5f, 0.7f, false},
      {"Simple", 2, ShadowQuality::Disable, 0, 0, 0.75f, 0.8f, false},
      {"Good", 2, ShadowQuality::HardOnly, 1024, 50, 1.0f, 0.85f, false},
      {"Beautiful", 3, ShadowQuality::HardOnly, 1536, 70, 1.0f, 1.0f, false},
      {"Fantastic", 4, ShadowQuality::All, 2048, 90, 1.0f, 1.0f, true},
  };
  return l;
}
}  // namespace

QualitySettings& QualitySettings::current() {
  static QualitySettings fallback;
  Engine* e = Engine::current();
  return e ? e->service<QualitySettings>() : fallback;
}

int QualitySettings::GetQualityLevel() { return current().level_; }

void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
  QualitySettings& q = current();
  q.level_ = std::clamp(level, 0, kLevelCount - 1);
  const QualityLevel& l = Level(q.level_);
  q.pixelLights_ = l.pixelLightCount;
  q.shadows_ = l.shadows;
  q.shadowDistance_ = l.shadowDistance;
  q.particleBudget_ = l.particleBudget;
  if (applyExpensiveChanges) q.renderScale_ = l.renderScale;
  q.antiAliasing_ = l.antiAliasing;
  // A size of 0 is replaced even on a cheap change, or shadows could come on with no map size:
  // level 0 to 4 gives 1536, while 5 to 3 without expensive changes keeps 2048.
  if (applyExpensiveChanges || q.shadowResolution_ == 0) q.shadowResolution_ = l.shadowResolution;
  Log::debug("QualitySettings: level {} ({})", q.level_, l.name);
}

const std::vector<std::string>& QualitySettings::names() {
  static const std::vector<std::string> n = [] {
    std::vector<std::string> v;
    for (auto& l : levels()) v.push_back(l.name);
    return v;
  }();
  return n;
}

const QualityLevel& QualitySettings::Level(int level) {
  return levels()[static_cast<size_t>(std::clamp(level, 0, kLevelCount - 1))];
}

int QualitySettings::pixelLightCount() { return current().pixelLights_; }
void QualitySettings::setPixelLightCount(int n) { current().pixelLights_ = std::max(0, n); }
ShadowQuality QualitySettings::shadows() { return current().shadows_; }
int QualitySettings::shadowResolution() { return current().shadowResolution_; }
float QualitySettings::shadowDistance() { return current().shadowDistance_; }
float QualitySettings::particleBudget() { return current().particleBudget_; }
float QualitySettings::renderScale() { return current().renderScale_; }
bool QualitySettings::antiAliasing() { return current().antiAliasing_; }
int QualitySettings::targetFrameRate() { return current().targetFrameRate_; }
// Zero and negative rates are all stored as -1, the one value that means no target.
void QualitySettings::setTargetFrameRate(int fps) { current().targetFrameRate_ = fps <= 0 ? -1 : fps; }
int QualitySettings::vSyncCount() { return current().vSyncCount_; }
void QualitySettings::setVSyncCount(int n) { current().vSyncCount_ = std::clamp(n, 0, 4); }

}  // namespace vq
