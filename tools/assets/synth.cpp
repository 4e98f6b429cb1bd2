/*
 * Provides the synthesis and encoding steps for the game's sounds. Each instrument adds one
 * enveloped voice into a stereo Mix, starting at the frame nearest its start time, through m.Add.
 * Each effect then rewrites both channels in place through RunChannel, which on a looping mix runs
 * twice so the state at the end carries over to the start. The wavetables behind Sin and Saw are
 * built once, on first use, and shared by every voice. The expected order is voices first, then
 * reverb and filters, then FadeEnds and Normalise, and last WriteOgg.
 */
#include "tools/assets/synth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace synth {

namespace {

constexpr double kTau = 6.283185307179586;

// Table oscillators: a sine and a band-limited saw (12 harmonics), read with linear
// interpolation. Phases are in cycles.
struct Tables {
  // Each table has kSize + 1 entries: the extra entry repeats the start of the cycle, so Read's
  // table[i + 1] stays in range for any i below kSize.
  static constexpr int kSize = 8192;
  std::array<float, kSize + 1> sine, saw;
  Tables() {
    for (int i = 0; i <= kSize; ++i) {
      const double p = kTau * i / kSize;
      sine[i] = static_cast<float>(std::sin(p));
      double s = 0;
      for (int h = 1; h <= 12; ++h) s += std::sin(h * p) / h;
      // The 12-harmonic sum overshoots 1 near the saw's jump, so it is scaled down toward the
      // sine's level.
      saw[i] = static_cast<float>(s * 0.55);
    }
  }
};
// A function-local static is built on the first call only, and C++11 makes that first build
// thread-safe.
const Tables& T() {
  static const Tables tables;
  return tables;
}

// Phases are in cycles and only their fraction counts. For example, a phase of 2.25 wraps to 0.25,
// which gives x = 2048, i = 2048 and f = 0, so the result is table[2048] exactly.
inline double Read(const std::array<float, Tables::kSize + 1>& table, double phase) {
  phase -= std::floor(phase);
  const double x = phase * Tables::kSize;
  const int i = static_cast<int>(x);
  const double f = x - i;
  return table[i] + (table[i + 1] - table[i]) * f;
}
inline double Sin(double phase) { return Read(T().sine, phase); }
inline double Saw(double phase) { return Read(T().saw, phase); }

void PanGains(double pan, double& l, double& r) {
  // Pan runs from -1 to 1 and maps to an angle from 0 to π/2. A pan of -1 gives l = 1 and r = 0. A
  // pan of 0 gives 0.7071 on each side, and l² + r² stays 1 across the range.
  const double a = (pan + 1) * M_PI / 4;  // equal power
  l = std::cos(a);
  r = std::sin(a);
}

int64_t Frame(double seconds) { return static_cast<int64_t>(std::llround(seconds * kRate)); }

// Runs `step` over every sample of one channel; on a loop it goes round twice and keeps the
// second pass, so the state at the start is the one the end leaves.
template <typename Step>
void RunChannel(std::vector<float>& x, bool loop, Step step) {
  // A looping mix is processed twice and only the second pass is written back. The first pass only
  // warms the filter state, so a reverb or filter tail from the end wraps into the start without a
  // seam.
  const int rounds = loop ? 2 : 1;
  for (int round = 0; round < rounds; ++round)
    for (float& v : x) {
      const double y = step(static_cast<double>(v));
      if (round == rounds - 1) v = static_cast<float>(y);
    }
}

}  // namespace

// Note 69 is 440 Hz, and each semitone multiplies the frequency by 2^(1/12). For example, note 81
// gives 880 Hz and note 57 gives 220 Hz.
double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

void Bell(Mix& m, double start, double freq, double decay, double gain, double pan, double ratio,
          double index) {
  double gl, gr;
  PanGains(pan, gl, gr);
  // The voice lasts six decay times, by which point exp(-6) leaves about 0.25% of the level.
  const int64_t s0 = Frame(start), n = Frame(decay * 6);
  const double attack = 0.004 * kRate;
  for (int64_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The envelope is an exponential decay times a 4 ms linear attack times a linear fade over the
    // last tenth of the voice, so the voice ends at zero instead of being cut off.
    const double env = std::exp(-t / decay) * std::min(1.0, i / attack) *
                       (i > n * 0.9 ? (n - i) / (n * 0.1) : 1.0);
    // The modulator runs at freq × ratio, and its index decays 2.5 times faster than the tone, so
    // the inharmonic brightness fades before the body does. Dividing mod by kTau turns radians
    // into the cycles that Sin reads.
    const double mod = index * std::exp(-t / (decay * 0.4)) * Sin(freq * ratio * t);
    const double v = gain * env * (Sin(freq * t + mod / kTau) + 0.25 * Sin(2.0 * freq * t));
    m.Add(s0 + i, v * gl, v * gr);
  }
}

void Pad(Mix& m, double start, double freq, double length, double gain, double pan) {
  double gl, gr;
  PanGains(pan, gl, gr);
  // The attack is 40% of the length but at most 1.2 s. The voice runs 1.5 s past length so the
  // release can fall to zero.
  const double attack = std::min(1.2, length * 0.4), release = 1.5;
  const int64_t s0 = Frame(start), n = Frame(length + release);
  // Three slightly detuned saws, softened by a two-pole low-pass.
  double lp1 = 0, lp2 = 0;
  // This is the one-pole coefficient for a corner near 1400 Hz. Two such poles in series make the
  // two-pole low-pass.
  const double k = 1 - std::exp(-kTau * 1400.0 / kRate);
  for (int64_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double env = t < attack ? t / attack : 1.0;
    if (t > length) env *= std::max(0.0, 1 - (t - length) / release);
    const double v = Saw(freq * t) + Saw(freq * 1.0035 * t + 0.3) + Saw(freq * 0.9968 * t + 0.6);
    lp1 += k * (v - lp1);
    lp2 += k * (lp1 - lp2);
    // The factor 0.33 offsets the sum of three saws.
    const double out = gain * env * lp2 * 0.33;
    // The detuned voices drift between the ears a little.
    const double wobble = 0.15 * Sin(0.11 * t);
    m.Add(s0 + i, out * gl * (1 + wobble), out * gr * (1 - wobble));
  }
}

void Pluck(Mix& m, double start, double freq, double decay, double gain, double pan) {
  double gl, gr;
  PanGains(pan, gl, gr);
  const int64_t s0 = Frame(start), n = Frame(decay * 5);
  const double attack = 0.002 * kRate;
  for (int64_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (int h = 1; h <= 6; ++h)
      v += Sin(freq * h * t) * std::exp(-t * h / decay) / h;
    v *= gain * std::min(1.0, i / attack) * (i > n * 0.9 ? (n - i) / (n * 0.1) : 1.0);
    m.Add(s0 + i, v * gl, v * gr);
  }
}

void Bass(Mix& m, double start, double freq, double length, double gain) {
  // An 80 ms tail follows the length, and the envelope ramps to zero across it.
  const int64_t s0 = Frame(start), n = Frame(length + 0.08);
  const double attack = 0.006 * kRate;
  for (int64_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double env = std::min(1.0, i / attack) * std::exp(-t / (length * 1.5));
    if (t > length) env *= std::max(0.0, 1 - (t - length) / 0.08);
    // Upper harmonics carry the line on speakers that cannot play its fundamental.
    const double v = gain * env *
                     (Sin(freq * t) + 0.45 * Sin(2 * freq * t) + 0.25 * Sin(3 * freq * t) +
                      0.12 * Sin(4 * freq * t));
    // 0.7071 is the centre gain PanGains gives for a pan of 0.
    m.Add(s0 + i, v * 0.7071, v * 0.7071);
  }
}

void Kick(Mix& m, double start, double gain) {
  const int64_t s0 = Frame(start), n = Frame(0.35);
  double phase = 0;
  for (int64_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The pitch falls from 140 Hz toward 45 Hz with a 35 ms time constant. The phase is
    // accumulated rather than computed as f × t, because the frequency keeps changing.
    const double f = 45 + 95 * std::exp(-t / 0.035);
    phase += f / kRate;
    // The envelope has a 40-sample attack and a linear ramp that reaches zero at 0.35 s.
    const double env = std::exp(-t / 0.12) * std::min(1.0, i / 40.0) * (1 - static_cast<double>(i) / n);
    // A short beater tick over the thump, so the kick is felt on small speakers too.
    const double tick = 0.12 * std::exp(-t / 0.006) * Sin(2800 * t);
    const double v = gain * (env * Sin(phase) + tick);
    m.Add(s0 + i, v * 0.7071, v * 0.7071);
  }
}

void Hat(Mix& m, double start, double gain, double pan, Noise& noise, double decay) {
  double gl, gr;
  PanGains(pan, gl, gr);
  // The voice lasts four decay times but never less than 90 ms.
  const int64_t s0 = Frame(start), n = Frame(std::max(0.09, decay * 4));
  // Four one-pole low-passes at 6 kHz after the first difference: the hiss keeps its
  // shimmer without the broadband top that tires the ear.
  const double k = 1 - std::exp(-kTau * 6000.0 / kRate);
  double prev = 0, lp[4] = {};
  for (int64_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double w = noise.Signed();
    double x = w - prev;  // first difference: keeps the hiss, drops the rumble
    prev = w;
    // Each pole filters the output of the one before it, which gives four poles in series.
    for (double& y : lp) x = y += k * (x - y);
    // The filters take about two thirds of the first difference's level; 2.5 gives most of it back.
    const double v = 2.5 * gain * x * std::exp(-t / decay) * std::min(1.0, i / 24.0) *
                     (1 - static_cast<double>(i) / n);
    m.Add(s0 + i, v * gl, v * gr);
  }
}

void Snare(Mix& m, double start, double gain, Noise& noise) {
  const int64_t s0 = Frame(start), n = Frame(0.25);
  // Two poles on the noise, the second at 8 kHz, so the rattle has no hiss above it.
  const double k2 = 1 - std::exp(-kTau * 8000.0 / kRate);
  double lp = 0, lp2 = 0;
  for (int64_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The first pole uses a fixed coefficient of 0.35 per sample.
    lp += 0.35 * (noise.Signed() - lp);
    lp2 += k2 * (lp - lp2);
    // A 185 Hz body tone decays with a 40 ms time constant under the noise.
    const double tone = Sin(185 * t) * std::exp(-t / 0.04);
    const double v = gain * (lp2 * 1.5 * std::exp(-t / 0.07) + 0.5 * tone) * std::min(1.0, i / 24.0) *
                     (1 - static_cast<double>(i) / n);
    m.Add(s0 + i, v * 0.7071, v * 0.7071);
  }
}

void Blip(Mix& m, double start, double f0, double f1, double length, double gain, double pan,
          double brightness) {
  double gl, gr;
  PanGains(pan, gl, gr);
  const int64_t s0 = Frame(start), n = Frame(length);
  double phase = 0;
  const double attack = 0.003 * kRate;
  for (int64_t i = 0; i < n; ++i) {
    // u runs from 0 to 1 across the blip, and the frequency glides exponentially from f0 to f1.
    // For example, with f0 = 700 and f1 = 1500, at u = 0.5 the frequency is 700 × √(1500/700) ≈
    // 1025 Hz.
    const double u = static_cast<double>(i) / n;
    const double f = f0 * std::pow(f1 / f0, u);
    phase += f / kRate;
    // The (1 − u)² term reaches zero on the last frame, so the blip ends without a click.
    const double env = std::min(1.0, i / attack) * std::pow(1 - u, 2.0);
    const double v = gain * env * (Sin(phase) + brightness * Sin(2 * phase) * 0.5 +
                                   brightness * Sin(3 * phase) * 0.25);
    m.Add(s0 + i, v * gl, v * gr);
  }
}

namespace {

// Each Comb is a feedback comb whose delay is buf.size(), with a one-pole damping filter (store)
// inside its loop. It returns the sample written buf.size() calls earlier, and the length must be
// non-zero for the modulo.
struct Comb {
  std::vector<float> buf;
  size_t pos = 0;
  double feedback, damp, store = 0;
  Comb(size_t n, double fb, double d) : buf(n), feedback(fb), damp(d) {}
  double Run(double in) {
    const double out = buf[pos];
    store = out * (1 - damp) + store * damp;
    buf[pos] = static_cast<float>(in + store * feedback);
    pos = (pos + 1) % buf.size();
    return out;
  }
};

// Returns the delayed sample minus the input, and feeds half of the delayed sample back with the
// new input.
struct Allpass {
  std::vector<float> buf;
  size_t pos = 0;
  explicit Allpass(size_t n) : buf(n) {}
  double Run(double in) {
    const double b = buf[pos];
    buf[pos] = static_cast<float>(in + b * 0.5);
    pos = (pos + 1) % buf.size();
    return b - in;
  }
};

// Four combs run in parallel and are summed, then two allpasses run in series. The input is scaled
// by 0.05 and the wet result is added to the dry signal. spread lengthens every delay so that the
// two channels decorrelate.
void ReverbChannel(std::vector<float>& x, double wet, double room, bool loop, int spread) {
  const int combs[4] = {1116, 1188, 1277, 1356}, passes[2] = {556, 441};
  std::vector<Comb> c;
  for (int d : combs) c.emplace_back(d + spread, room, 0.3);
  std::vector<Allpass> a;
  for (int d : passes) a.emplace_back(d + spread);
  RunChannel(x, loop, [&](double v) {
    const double in = v * 0.05;
    double s = 0;
    for (Comb& comb : c) s += comb.Run(in);
    for (Allpass& ap : a) s = ap.Run(s);
    return v + wet * s;
  });
}

}  // namespace

void Reverb(Mix& m, double wet, double roomSeconds) {
  // Feedback giving roughly the asked decay for these comb lengths.
  const double room = std::clamp(std::pow(0.001, 0.028 / roomSeconds), 0.5, 0.97);
  ReverbChannel(m.left, wet, room, m.loop, 0);
  // The right channel's delays are 23 samples longer than the left's.
  ReverbChannel(m.right, wet, room, m.loop, 23);
}

void LowPass(Mix& m, double cutoff) {
  // A single pole per channel; its state y carries from one sample to the next and, on a loop,
  // across the wrap.
  const double k = 1 - std::exp(-kTau * cutoff / kRate);
  for (auto* ch : {&m.left, &m.right}) {
    double y = 0;
    RunChannel(*ch, m.loop, [&](double x) { return y += k * (x - y); });
  }
}

namespace {

// The cookbook forms: w is the centre or corner in radians a sample, and every section is
// divided through by its a0.
Biquad Normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
  // Dividing through by a0 leaves a0 = 1. Filter uses a1 and a2 with the sign of y = b·x − a·y.
  return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}
double Omega(double hz) { return kTau * hz / kRate; }

}  // namespace

Biquad HighPassAt(double hz, double q) {
  const double w = Omega(hz), c = std::cos(w), alpha = std::sin(w) / (2 * q);
  return Normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad LowPassAt(double hz, double q) {
  const double w = Omega(hz), c = std::cos(w), alpha = std::sin(w) / (2 * q);
  return Normalised((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

// Shelves with a slope of 1 (the steepest without a bump).
Biquad LowShelfAt(double hz, double gainDb) {
  // a = 10^(dB/40) is the square root of the shelf's linear gain. For example, −10 dB gives a ≈
  // 0.562, for a shelf gain of a² ≈ 0.316.
  const double a = std::pow(10.0, gainDb / 40), w = Omega(hz), c = std::cos(w);
  const double beta = std::sin(w) * std::sqrt(2 * a);  // 2 sqrt(A) alpha at a slope of 1
  return Normalised(a * ((a + 1) - (a - 1) * c + beta), 2 * a * ((a - 1) - (a + 1) * c),
                    a * ((a + 1) - (a - 1) * c - beta), (a + 1) + (a - 1) * c + beta,
                    -2 * ((a - 1) + (a + 1) * c), (a + 1) + (a - 1) * c - beta);
}

Biquad HighShelfAt(double hz, double gainDb) {
  const double a = std::pow(10.0, gainDb / 40), w = Omega(hz), c = std::cos(w);
  const double beta = std::sin(w) * std::sqrt(2 * a);
  return Normalised(a * ((a + 1) + (a - 1) * c + beta), -2 * a * ((a - 1) + (a + 1) * c),
                    a * ((a + 1) + (a - 1) * c - beta), (a + 1) - (a - 1) * c + beta,
                    2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - beta);
}

Biquad PeakAt(double hz, double gainDb, double q) {
  const double a = std::pow(10.0, gainDb / 40), w = Omega(hz), c = std::cos(w);
  const double alpha = std::sin(w) / (2 * q);
  return Normalised(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a);
}

void Filter(Mix& m, const Biquad& f) {
  for (auto* ch : {&m.left, &m.right}) {
    // Direct form I. The state starts at zero for each channel, and the two channels are filtered
    // independently.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    RunChannel(*ch, m.loop, [&](double x) {
      const double y = f.b0 * x + f.b1 * x1 + f.b2 * x2 - f.a1 * y1 - f.a2 * y2;
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
      return y;
    });
  }
}

void Normalise(Mix& m, double peak) {
  double top = 0;
  // The peak is the largest absolute sample of either channel, so both channels share one gain.
  for (size_t i = 0; i < m.Frames(); ++i)
    top = std::max({top, std::fabs(static_cast<double>(m.left[i])), std::fabs(static_cast<double>(m.right[i]))});
  // A silent mix is left as it is, which avoids dividing by zero.
  if (top <= 0) return;
  // For example, a top of 2.0 and a peak of 0.5 give a gain of 0.25.
  const double g = peak / top;
  for (size_t i = 0; i < m.Frames(); ++i) {
    m.left[i] = static_cast<float>(m.left[i] * g);
    m.right[i] = static_cast<float>(m.right[i] * g);
  }
}

void FadeEnds(Mix& m, double in, double out) {
  // The first `in` seconds ramp up from zero and the last `out` seconds ramp down to zero. A zero
  // length skips its loop, and on a mix shorter than a fade both ramps overlap.
  const size_t n = m.Frames(), a = static_cast<size_t>(in * kRate), b = static_cast<size_t>(out * kRate);
  for (size_t i = 0; i < std::min(a, n); ++i) {
    const double g = static_cast<double>(i) / a;
    m.left[i] *= static_cast<float>(g);
    m.right[i] *= static_cast<float>(g);
  }
  for (size_t i = 0; i < std::min(b, n); ++i) {
    const double g = static_cast<double>(i) / b;
    m.left[n - 1 - i] *= static_cast<float>(g);
    m.right[n - 1 - i] *= static_cast<float>(g);
  }
}

bool WriteOgg(const Mix& m, const char* path, float quality, int serial, const char* title) {
  // Audio is written to a .part file and renamed only on success, so a failed run never leaves a
  // half-written file at path.
  const std::string temp = std::string(path) + ".part";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Sets up two channels at kRate with quality-driven variable bitrate.
  if (vorbis_encode_init_vbr(&vi, 2, kRate, quality) != 0) {
    std::fclose(f);
    std::remove(temp.c_str());
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", title);
  vorbis_comment_add_tag(&vc, "ARTIST", "Lumivex");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);
  bool ok = true;
  auto writePage = [&](const ogg_page& og) {
    ok = ok && std::fwrite(og.header, 1, og.header_len, f) == static_cast<size_t>(og.header_len);
    ok = ok && std::fwrite(og.body, 1, og.body_len, f) == static_cast<size_t>(og.body_len);
  };
  {
    ogg_packet header, comments, codebooks;
    // The three header packets are flushed onto pages of their own before any audio, as an Ogg
    // Vorbis stream needs.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page og;
    while (ogg_stream_flush(&os, &og) != 0) writePage(og);
  }
  // Frames are handed to the encoder 1024 at a time.
  const size_t chunk = 1024;
  size_t done = 0;
  bool eos = false;
  while (!eos) {
    const size_t count = std::min(chunk, m.Frames() - done);
    if (count > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(count));
      std::memcpy(buffer[0], m.left.data() + done, count * sizeof(float));
      std::memcpy(buffer[1], m.right.data() + done, count * sizeof(float));
      vorbis_analysis_wrote(&vd, static_cast<int>(count));
      done += count;
    } else {
      // Once every frame is fed, writing zero frames marks the end of the input. The encoder then
      // drains its last blocks, and the loop runs until the page marked end-of-stream is written.
      vorbis_analysis_wrote(&vd, 0);
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        ogg_page og;
        // No further pages are written after the end-of-stream page.
        while (!eos && ogg_stream_pageout(&os, &og) != 0) {
          writePage(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  // fclose can fail while flushing buffered writes, so its result counts toward ok.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(temp.c_str(), path) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace synth
