// Input recordings (replay files) from anywhere. Reading never crashes; a recording that reads writes
// out to text that reads back the same, and playing it through the input layer is safe.
#include <string>

#include "FuzzSupport.h"
#include "platform/input/InputRecording.h"
#include "platform/input/InputService.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vq::fuzz::QuietLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vq;
  const auto rec = InputRecording::FromJson(fuzz::Text(data, size));
  if (!rec) return 0;
  const auto again = InputRecording::FromJson(rec->ToJson());
  if (!again || !(*again == *rec)) fuzz::Fail("a recording does not read back the same after writing it");

  InputService input;
  input.Play(*rec);
  // A recording may claim any length; the frames that hold events and a few after are enough.
  const size_t frames = rec->frames.size() + 3;
  for (size_t f = 0; f < frames && input.playing(); ++f) {
    input.BeginFrame();
    if (input.touchCount() > static_cast<int>(InputService::kMaxTouches)) fuzz::Fail("more fingers than a frame keeps");
    for (int i = 0; i < input.touchCount(); ++i) (void)input.GetTouch(i);
    (void)input.GetAxis("Horizontal");
    (void)input.acceleration();
  }
  return 0;
}
