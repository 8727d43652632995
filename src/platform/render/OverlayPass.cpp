/*
 * Keeps one process-wide list of overlay passes in registration order, ignoring null and repeated
 * entries. It holds plain pointers, so a pass must unregister before it is destroyed.
 */
#include "platform/render/OverlayPass.h"

#include <algorithm>

namespace vq {
namespace {
std::vector<OverlayPass*>& passes() {
  static std::vector<OverlayPass*> p;
  return p;
}
}  // namespace

void RegisterOverlayPass(OverlayPass* pass) {
  if (pass && std::find(passes().begin(), passes().end(), pass) == passes().end()) passes().push_back(pass);
}
void UnregisterOverlayPass(OverlayPass* pass) { std::erase(passes(), pass); }
const std::vector<OverlayPass*>& OverlayPasses() { return passes(); }

}  // namespace vq
