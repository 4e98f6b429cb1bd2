// The sound service's mixer, reachable for tests: mixing by hand while SDL's device is held still.
#pragma once
#include <cstdint>

namespace platform_sound {

constexpr int MixRate = 44100;   // every sound is converted to this rate at load
constexpr int MixChannels = 2;   // and to stereo

// Mixes `frames` sample frames of every playing playback into out (interleaved stereo) and
// advances them; the audio thread's callback does the same.
void MixSoundOutput(int16_t* out, int frames);
// Holds the audio device still (true) so that only MixSoundOutput advances the playbacks.
void HoldSoundDevice(bool hold);

}  // namespace platform_sound
