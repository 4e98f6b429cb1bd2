// lumivex-sounds: synthesises one of the game's sounds and writes it as Ogg Vorbis.
//
//   lumivex-sounds OUTDIR/NAME.ogg
//
// The sound is chosen by the file's name, an entry of the game's sound list (game/sounds.h); its
// recipe by the sound's number. Each music track is a whole number of bars long
// and loops seamlessly; the effects start and end in silence.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/sounds.h"
#include "tools/assets/synth.h"

namespace {

using namespace synth;

// The music's last step before its level is set: the low end below about 100 Hz taken back
// (it only muddies headphones and is lost on small speakers) and the presence band of 1 to
// 4 kHz lifted, where small speakers and the ear are at their best.
void ShapeForSmallSpeakers(Mix& m) {
  Filter(m, HighPassAt(38));
  Filter(m, LowShelfAt(130, -10));
  Filter(m, PeakAt(2500, 6, 0.7));
  Filter(m, HighShelfAt(4000, 3));
}

// Chord tones as MIDI notes.
struct Chord {
  int root;        // bass note
  int tones[4];    // for pads and arpeggios, low to high
};

// The menu theme: calm, 80 beats a minute, four chords of one bar, five times round with the
// bell line changing each time; 20 bars = 60 s.
Mix MenuTheme() {
  const double beat = 60.0 / 80, bar = 4 * beat;
  const int bars = 20;
  Mix m(static_cast<size_t>(bars * bar * kRate + 0.5), true);
  Noise noise(0x5eed0001);
  const Chord chords[4] = {
      {48, {60, 64, 67, 71}},  // C maj7
      {45, {57, 60, 64, 67}},  // A min7
      {41, {57, 60, 65, 69}},  // F maj7
      {43, {59, 62, 67, 69}},  // G add9 (sus)
  };
  const int pentatonic[] = {72, 74, 76, 79, 81, 84, 86, 88};
  for (int b = 0; b < bars; ++b) {
    const Chord& c = chords[b % 4];
    const double t0 = b * bar;
    const int round = b / 4;
    for (int i = 0; i < 4; ++i) Pad(m, t0, Midi(c.tones[i]), bar, 0.10, -0.5 + i / 3.0);
    Bass(m, t0, Midi(c.root - 12), beat * 2.5, 0.35);
    Bass(m, t0 + beat * 2.5, Midi(c.root - 5), beat * 1.4, 0.22);
    // Arpeggio in eighths, thinning out in the first and last rounds.
    for (int e = 0; e < 8; ++e) {
      if ((round == 0 || round == 4) && e % 2 == 1) continue;
      const int note = c.tones[(e * 3 + round) % 4] + 12;
      Bell(m, t0 + e * beat / 2, Midi(note), 0.45, 0.07, (e % 2 ? 0.45 : -0.45), 2.0, 1.2);
    }
    // A slow melody of long bell tones in the middle rounds.
    if (round >= 1 && round <= 3) {
      for (int q = 0; q < 2; ++q) {
        if (noise.Uniform() < 0.25) continue;
        const int note = pentatonic[noise.Below(8)];
        Bell(m, t0 + q * beat * 2 + beat * 0.02, Midi(note), 0.9, 0.09, 0.1, 3.5, 1.6);
      }
    }
  }
  Reverb(m, 0.55, 2.2);
  ShapeForSmallSpeakers(m);
  Normalise(m, 0.5);
  return m;
}

// The game theme: livelier, 112 beats a minute, drums, bass, plucked arpeggio and a lead;
// 28 bars = 60 s. The groove changes every eight bars so that a long game does not hear one
// bar over and over: a sparse two-bar intro (kick, off-beat hats, pads) whose fill leads into
// closed eighths, then busier sixteenths with an open hat, a breath without drums (bars 17 to
// 20), a sparse half-time passage and a last round that thins out again into the intro's
// texture, so that the end runs on into the beginning as one four-bar passage.
Mix GameTheme() {
  const double beat = 60.0 / 112, bar = 4 * beat, six = beat / 4;
  const int bars = 28;
  Mix m(static_cast<size_t>(bars * bar * kRate + 0.5), true);
  Noise noise(0x5eed0002);
  const Chord chords[4] = {
      {45, {57, 60, 64, 69}},  // A minor
      {41, {57, 60, 65, 69}},  // F major
      {48, {60, 64, 67, 72}},  // C major
      {43, {59, 62, 67, 71}},  // G major
  };
  const int scale[] = {69, 71, 72, 74, 76, 77, 79, 81};  // A minor, from A4
  // Arpeggio orders of the chord tones, one per section.
  static const int patterns[3][16] = {
      {0, 1, 2, 3, 2, 1, 2, 3, 0, 2, 1, 3, 2, 3, 1, 2},
      {0, 2, 3, 2, 1, 2, 3, 1, 0, 3, 2, 1, 2, 3, 2, 1},
      {3, 2, 1, 0, 1, 2, 3, 2, 0, 1, 3, 2, 1, 0, 2, 3},
  };
  for (int b = 0; b < bars; ++b) {
    const Chord& c = chords[b % 4];
    const double t0 = b * bar;
    const bool breath = b >= 16 && b < 20;
    const bool outro = b >= bars - 2;
    const bool sparse = b < 2 || outro;         // the intro's drums: kick and off-beat hats
    const bool busy = b >= 8 && b < 16;         // sixteenth hats and an open hat
    const bool halfTime = b >= 20 && b < 24;    // sparse: hats on the beats, one snare
    const bool fill = b == 1;                   // the intro's last bar leads into the groove
    // Drums.
    if (!breath) {
      for (int q = 0; q < 4; ++q) {
        if (q == 0 || (q == 2 && !halfTime)) Kick(m, t0 + q * beat, 0.55);
        if (sparse) continue;
        if (halfTime ? q == 2 : q == 1 || q == 3) Snare(m, t0 + q * beat, 0.22, noise);
      }
      if (!sparse && !halfTime) Kick(m, t0 + 2.5 * beat, 0.35);
      if (halfTime && b % 2 == 1) Kick(m, t0 + 3.5 * beat, 0.3);
      if (fill)
        for (int s16 = 0; s16 < 4; ++s16) Snare(m, t0 + 3 * beat + s16 * six, 0.08 + 0.04 * s16, noise);
      // Hats, with a little seeded variation of their level so that no two bars are alike.
      const int steps = busy ? 16 : (halfTime ? 4 : 8);
      for (int e = 0; e < steps; ++e) {
        const double step = bar / steps, at = t0 + e * step;
        if (sparse && e % 2 == 0) continue;            // the intro hats only the off-beats
        const bool accent = busy ? e % 4 == 2 : e % 2 == 1;
        const bool open = (busy && e == 14 && b % 2 == 1) || (b >= 24 && e == 7 && !sparse);
        const double gain = (accent ? 0.075 : 0.045) * (0.85 + 0.3 * noise.Uniform());
        Hat(m, at, open ? gain * 0.8 : gain, e % 2 ? 0.4 : -0.3, noise, open ? 0.11 : (halfTime ? 0.05 : 0.022));
      }
    }
    // Bass in eighths, root and octave; held quarters in the half-time passage.
    for (int e = 0; e < 8; ++e) {
      if (halfTime && e % 2 == 1) continue;
      const int note = c.root - 12 + ((e == 3 || e == 7 || (halfTime && e == 6)) ? 12 : 0);
      Bass(m, t0 + e * beat / 2, Midi(note), halfTime ? beat * 0.9 : beat * 0.42, breath ? 0.2 : 0.32);
    }
    // Plucked arpeggio in sixteenths (eighths in the half-time passage), its order by section.
    const int* pattern = patterns[b < 8 ? 0 : (b < 20 ? 1 : 2)];
    for (int s16 = 0; s16 < 16; ++s16) {
      if (halfTime && s16 % 2 == 1) continue;
      const int note = c.tones[pattern[s16]] + 12;
      Pluck(m, t0 + s16 * six, Midi(note), 0.16, breath ? 0.10 : 0.07, s16 % 2 ? 0.5 : -0.5);
    }
    // Pads under the intro, the breath, the half-time passage and the last round.
    if (sparse || breath || b >= 20)
      for (int i = 0; i < 4; ++i) Pad(m, t0, Midi(c.tones[i]), bar, halfTime ? 0.08 : 0.07, -0.6 + i * 0.4);
    // A lead phrase in every other bar after the intro: a few notes of the scale, chosen by
    // the fixed seed, landing on a chord tone.
    if (!sparse && b % 2 == 0 && !breath) {
      int pos = noise.Below(5);
      for (int n = 0; n < 6; ++n) {
        const double at = t0 + n * beat * 0.75;
        pos = std::max(0, std::min(7, pos + noise.Below(5) - 2));
        Bell(m, at, Midi(scale[pos]), 0.35, 0.10, 0.15, 1.0, 0.8);
      }
      Bell(m, t0 + 4.5 * beat, Midi(c.tones[3] + 12), 0.8, 0.09, 0.15, 1.0, 0.8);
    }
    // The last phrase comes to rest at the start of the outro.
    if (b == bars - 2) Bell(m, t0, Midi(c.tones[1] + 12), 0.9, 0.09, 0.15, 1.0, 0.8);
  }
  Reverb(m, 0.3, 1.4);
  ShapeForSmallSpeakers(m);
  Normalise(m, 0.5);
  return m;
}

Mix Effect(double seconds) { return Mix(static_cast<size_t>(seconds * kRate), false); }

void Finish(Mix& m, double reverb, double peak) {
  if (reverb > 0) Reverb(m, reverb, 0.8);
  FadeEnds(m, 0.002, 0.03);
  Normalise(m, peak);
}

// A light pop for a menu click.
Mix Click() {
  Mix m = Effect(0.16);
  Blip(m, 0, 700, 1500, 0.07, 0.8, 0, 0.3);
  Blip(m, 0.004, 2600, 2200, 0.03, 0.2, 0, 0);
  Finish(m, 0.1, 0.6);
  return m;
}

// A coin-like ring for a placed shape: two inharmonic pings, their top rolled off above
// about 5 kHz (heard hundreds of times a game, it must not hiss).
Mix Place() {
  Mix m = Effect(0.7);
  Bell(m, 0, 1976, 0.09, 0.5, -0.1, 2.76, 0.7);
  Bell(m, 0.055, 2637, 0.12, 0.55, 0.1, 2.76, 0.7);
  for (int pole = 0; pole < 3; ++pole) LowPass(m, 5500);
  Finish(m, 0.15, 0.6);
  return m;
}

// The chimes' bells: their modulation index falls with their pitch, so the sidebands of the
// higher notes stay below about 10 kHz, and a steep low-pass takes the rest off: bright, but
// not glassy.
void Chime(Mix& m, double start, double freq, double decay, double gain, double pan, double index) {
  Bell(m, start, freq, decay, gain, pan, 3.5, index * std::min(1.0, 1200 / freq));
}
void SoftenAbove(Mix& m, double hz) {
  Filter(m, LowPassAt(hz, 0.54));
  Filter(m, LowPassAt(hz, 1.31));
}

// A bright rising chime for cleared lines.
Mix LinesCleared() {
  Mix m = Effect(1.8);
  const int notes[5] = {84, 88, 91, 96, 100};
  for (int i = 0; i < 5; ++i) Chime(m, i * 0.05, Midi(notes[i]), 0.28, 0.3, -0.4 + i * 0.2, 1.8);
  SoftenAbove(m, 8000);
  Finish(m, 0.35, 0.65);
  return m;
}

// A soft reject blip: two falling, muffled tones, well below the other effects, since it
// follows every failed drop.
Mix Reject() {
  Mix m = Effect(0.32);
  Blip(m, 0, 330, 290, 0.12, 0.6, 0, 0.6);
  Blip(m, 0.12, 262, 196, 0.18, 0.6, 0, 0.6);
  LowPass(m, 1800);
  Finish(m, 0, 0.31);
  return m;
}

// A dark bell for a game without a new best: a minor chord of slow, inharmonic bells falling
// from its top, set where small speakers play (fundamentals from 523 Hz, partials up to about
// 4 kHz), over a quiet root an octave below for weight.
Mix GameOver() {
  Mix m = Effect(3.2);
  Bell(m, 0, Midi(69), 0.8, 0.16, 0, 1.4, 2.0);
  Bell(m, 0, Midi(81), 0.7, 0.3, -0.2, 1.4, 2.5);
  Bell(m, 0.01, Midi(81) * 1.003, 0.7, 0.22, 0.2, 1.4, 2.5);
  Bell(m, 0.18, Midi(76), 0.7, 0.3, 0.3, 1.4, 2.2);
  Bell(m, 0.36, Midi(72), 0.75, 0.32, -0.3, 1.4, 2.2);
  Filter(m, HighPassAt(250));
  Filter(m, LowPassAt(4500));
  Finish(m, 0.5, 0.65);
  return m;
}

// A rising ticker for a new best score, ending in a sparkle.
Mix NewBest() {
  Mix m = Effect(1.7);
  const int ticks = 12;
  for (int i = 0; i < ticks; ++i) {
    const double f = 600 * std::pow(3.0, static_cast<double>(i) / (ticks - 1));
    Blip(m, i * 0.065, f, f * 1.05, 0.05, 0.35, (i % 2 ? 0.3 : -0.3), 0.5);
  }
  const double end = ticks * 0.065;
  const int chord[3] = {91, 95, 98};
  for (int i = 0; i < 3; ++i) Chime(m, end + i * 0.02, Midi(chord[i]), 0.25, 0.3, -0.3 + i * 0.3, 1.5);
  SoftenAbove(m, 8000);
  Finish(m, 0.3, 0.65);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lumivex-sounds OUTDIR/NAME.ogg\n");
    return 1;
  }
  const std::string path = argv[1];
  const std::string name = path.substr(path.find_last_of('/') + 1);
  struct Recipe {
    int sound;
    Mix (*make)();
    float quality;
  };
  const Recipe recipes[] = {
      {MusicMenu, MenuTheme, 0.3f},
      {MusicGame, GameTheme, 0.3f},
      {SfxLinesCleared, LinesCleared, 0.5f},
      {SfxReject, Reject, 0.5f},
      {SfxGameOver, GameOver, 0.5f},
      {SfxNewBest, NewBest, 0.5f},
      {SfxPlace, Place, 0.5f},
      {SfxClick, Click, 0.5f},
  };
  for (int i = 0; i < SoundCount; ++i) {
    if (name != SoundEntries[i].Entry) continue;
    for (const Recipe& r : recipes) {
      if (r.sound != SoundEntries[i].Sound) continue;
      const Mix m = r.make();
      // The stream's serial number follows the sound's place in the list.
      if (!WriteOgg(m, path.c_str(), r.quality, 0x4c560000 + i, SoundEntries[i].Entry)) {
        std::fprintf(stderr, "lumivex-sounds: cannot write %s\n", path.c_str());
        return 1;
      }
      return 0;
    }
    std::fprintf(stderr, "lumivex-sounds: no recipe for sound %d\n", SoundEntries[i].Sound);
    return 1;
  }
  std::fprintf(stderr, "lumivex-sounds: no sound is called %s\n", name.c_str());
  return 1;
}
