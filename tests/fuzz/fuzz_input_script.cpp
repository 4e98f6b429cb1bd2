// Fuzzes the input-script parser: any bytes parse or fail with a message, never a fault, and a
// parsed script comes back in frame order with keys and coordinates in range, its anchors between
// the steps they part; a run of its clock takes the steps in order.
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
  using platform_script::Action;
  for (size_t i = 0; i < steps.size(); ++i) {
    if (i > 0 && steps[i - 1].frame > steps[i].frame) std::abort();
    const platform_script::Step& s = steps[i];
    bool key = s.action == Action::KeyDown || s.action == Action::KeyUp;
    if (key && (s.a <= 0 || s.a >= KeyCodeLimit)) std::abort();
    // An anchor lies strictly between the steps before it and those after it.
    if (s.action == Action::After) {
      if (s.sounds == 0) std::abort();
      if (i > 0 && steps[i - 1].frame >= s.frame) std::abort();
      if (i + 1 < steps.size() && steps[i + 1].frame <= s.frame) std::abort();
    }
  }
  // A run on the script's clock, with sounds taken from the input: the steps come in order, and a
  // fired anchor's frame is the script's frame from then on.
  platform_script::Clock clock;
  size_t taken = 0;
  for (uint64_t real = 0; real < 256 && size > 0; ++real) {
    while (const platform_script::Step* s = clock.TakeDue(steps, real)) {
      if (s < steps.data() + taken || s >= steps.data() + steps.size()) std::abort();
      taken = static_cast<size_t>(s - steps.data()) + 1;
    }
    const size_t before = clock.next;
    if (clock.SoundStarted(steps, data[real % size] % 70, real)) {
      if (clock.next <= before || steps[clock.next - 1].action != Action::After) std::abort();
      if (clock.ScriptFrame(real) != steps[clock.next - 1].frame) std::abort();
      taken = clock.next;
    }
    if (clock.next > steps.size()) std::abort();
  }
  return 0;
}
