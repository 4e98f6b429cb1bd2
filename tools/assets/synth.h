// Sound synthesis for the game's music and effects: a stereo mix buffer that can wrap round
// (for seamless loops), a seeded noise source, instruments, a reverb and level control.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

constexpr int kRate = 44100;

// A fixed-seed generator: the same seed always gives the same sounds.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  double Uniform() { return Next() / 4294967296.0; }   // [0, 1)
  double Signed() { return 2 * Uniform() - 1; }         // [-1, 1)
  int Below(int n) { return static_cast<int>(Uniform() * n); }

 private:
  uint32_t state_;
};

// A stereo buffer. In a looping buffer every sample written past the end lands at the start
// again, so a note that rings over the seam continues at the beginning, as it would when
// the track repeats.
struct Mix {
  std::vector<float> left, right;
  bool loop = false;

  Mix(size_t frames, bool looping) : left(frames), right(frames), loop(looping) {}
  size_t Frames() const { return left.size(); }
  void Add(int64_t at, double l, double r) {
    const int64_t n = static_cast<int64_t>(left.size());
    if (loop) {
      at %= n;
      if (at < 0) at += n;
    } else if (at < 0 || at >= n) {
      return;
    }
    left[at] += static_cast<float>(l);
    right[at] += static_cast<float>(r);
  }
};

double Midi(double note);  // frequency of a MIDI note number

// Instruments: each adds one note at `start` seconds, `gain` linear, `pan` -1 (left) to 1.
void Bell(Mix& m, double start, double freq, double decay, double gain, double pan,
          double ratio = 3.5, double index = 2.0);
void Pad(Mix& m, double start, double freq, double length, double gain, double pan);
void Pluck(Mix& m, double start, double freq, double decay, double gain, double pan);
void Bass(Mix& m, double start, double freq, double length, double gain);
void Kick(Mix& m, double start, double gain);
// A hi-hat: noise with its rumble and its harsh top taken off (a band of about 2 to 6 kHz);
// `decay` in seconds, longer for an open hat.
void Hat(Mix& m, double start, double gain, double pan, Noise& noise, double decay = 0.022);
void Snare(Mix& m, double start, double gain, Noise& noise);
void Blip(Mix& m, double start, double f0, double f1, double length, double gain, double pan,
          double brightness);

// A Schroeder reverb, mixed in at `wet`. On a looping buffer it runs over the buffer twice
// and keeps the second pass, so the tail at the end carries on into the beginning.
void Reverb(Mix& m, double wet, double roomSeconds);

// A gentle one-pole low-pass over the whole buffer.
void LowPass(Mix& m, double cutoff);

// A second-order filter section: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
struct Biquad {
  double b0, b1, b2, a1, a2;
};
// Sections for shaping a mix (the usual analogue prototypes, bilinear-transformed): a high-pass
// that takes the rumble off, shelves that lift or lower everything below or above `hz`, a bell
// that lifts or lowers a band around `hz` (`q` its sharpness) and a low-pass.
Biquad HighPassAt(double hz, double q = 0.7071);
Biquad LowPassAt(double hz, double q = 0.7071);
Biquad LowShelfAt(double hz, double gainDb);
Biquad HighShelfAt(double hz, double gainDb);
Biquad PeakAt(double hz, double gainDb, double q);

// Runs a section over the whole buffer, both channels; on a loop the filter starts from the state
// the end leaves it in, so the seam joins as if the track had played round once already.
void Filter(Mix& m, const Biquad& section);

// Scales the buffer so that its highest peak is `peak` (linear, below 1).
void Normalise(Mix& m, double peak);

// Fades the first and last `seconds` of a one-shot buffer (no click at either end).
void FadeEnds(Mix& m, double in, double out);

// Encodes as Ogg Vorbis at the given quality (-0.1 to 1); fixed serial number, so equal
// samples give equal bytes.
bool WriteOgg(const Mix& m, const char* path, float quality, int serial, const char* title);

}  // namespace synth
