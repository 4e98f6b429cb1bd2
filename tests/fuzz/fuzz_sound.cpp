// Fuzzes the sound decoder: any bytes load as a sound or give 0, never a fault, and a loaded sound
// plays through the mixer to its end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/system/sound.h"
#include "platform/system/sound_mixer.h"
#include "platform/core/system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    EnableOggSoundDecoder();
    return true;
  }();
  (void)ready;
  if (size > (1u << 20)) return 0;
  if (LoadSoundFromMemory(1, data, static_cast<int>(size)) == 0) return 0;
  int frames = GetSoundLengthFrames(1);
  if (frames < 0) std::abort();
  int ch = PlaySoundChannel(1, 2, 50);
  if (ch == 0) std::abort();
  std::vector<int16_t> out(4096 * platform_sound::MixChannels);
  for (int done = 0; done <= frames && done < (1 << 22); done += 4096)
    platform_sound::MixSoundOutput(out.data(), 4096);
  if (GetSoundStatus(1, ch) != 0) std::abort();
  FreeSound(1);
  return 0;
}
