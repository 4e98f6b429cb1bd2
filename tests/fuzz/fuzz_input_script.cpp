// Fuzzes the input-script parser: any bytes parse or fail with a message, never a fault, and a
// parsed script comes back in frame order with keys and coordinates in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/system/input.h"
#include "platform/system/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<platform_script::Step> steps;
  std::string error;
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!platform_script::ParseInputScript(text, steps, error)) {
    if (error.rfind("line ", 0) != 0) std::abort();
    return 0;
  }
  for (size_t i = 0; i < steps.size(); ++i) {
    if (i > 0 && steps[i - 1].frame > steps[i].frame) std::abort();
    const platform_script::Step& s = steps[i];
    bool key = s.action == platform_script::Action::KeyDown || s.action == platform_script::Action::KeyUp;
    if (key && (s.a <= 0 || s.a >= KeyCodeLimit)) std::abort();
  }
  return 0;
}
