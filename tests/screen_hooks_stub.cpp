// Stand-ins for the event service's hooks, used by the screen tests only while that service is absent.
#include <cstdlib>
#include <cstring>

#include "platform/internal.h"

namespace platform_internal {
static uint64_t frames = 0;
void PumpEvents() {}
void OnFramePresented() { ++frames; }
uint64_t FrameNumber() { return frames; }
bool FrameCapDisabled() {
  const char* v = std::getenv("LUMIVEX_NO_FRAME_CAP");
  return v && std::strcmp(v, "1") == 0;
}
bool AppInForeground() { return true; }
bool InitShouldFail(const char* service) { return false; }
bool TakeRenderReset() { return false; }
bool TakeRepaintOwed() { return false; }
}  // namespace platform_internal
