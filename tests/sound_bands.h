// Levels of a decoded sound: its RMS and the RMS of the part of it in a frequency band, both in
// dB below full scale (a signal that sits at ±1 all the time is 0 dB), taken from one power
// spectrum of the whole stretch measured (both channels, zero-padded to a power of two).
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace sound_bands {

// Interleaved stereo samples scaled to ±1.
struct Stereo {
  std::vector<float> samples;
  int rate = 44100;
  size_t Frames() const { return samples.size() / 2; }
};

inline void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2 * M_PI / static_cast<double>(len);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w(1);
      for (size_t k = 0; k < len / 2; ++k, w *= step) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

inline double Db(double power) { return power > 0 ? 10 * std::log10(power) : -200.0; }

// The power spectrum of frames [first, first + count): power[k] is the mean square (over the
// stretch and both channels) that bin k carries, so that the bins add up to the mean square.
struct Spectrum {
  std::vector<double> power;
  double binHz = 0;

  Spectrum(const Stereo& s, size_t first, size_t count) {
    first = std::min(first, s.Frames());
    count = std::min(count, s.Frames() - first);
    size_t n = 1;
    while (n < count) n <<= 1;
    power.assign(n / 2 + 1, 0.0);
    binHz = static_cast<double>(s.rate) / static_cast<double>(n);
    if (count == 0) return;
    for (int c = 0; c < 2; ++c) {
      std::vector<std::complex<double>> a(n);
      for (size_t i = 0; i < count; ++i) a[i] = s.samples[(first + i) * 2 + c];
      Fft(a);
      const double scale = 1.0 / (static_cast<double>(n) * static_cast<double>(count) * 2);
      for (size_t k = 0; k <= n / 2; ++k)
        power[k] += std::norm(a[k]) * scale * (k == 0 || k == n / 2 ? 1 : 2);
    }
  }
  // The level of the band [lowHz, highHz), in dB.
  double Band(double lowHz, double highHz) const {
    double sum = 0;
    for (size_t k = 0; k < power.size(); ++k) {
      const double f = static_cast<double>(k) * binHz;
      if (f >= lowHz && f < highHz) sum += power[k];
    }
    return Db(sum);
  }
  double Total() const { return Band(0, 1e9); }
};

// The four bands every sound is judged by, and the whole.
struct Levels {
  double rms, low, mid, presence, top;  // all, below 150 Hz, 500 Hz-2 kHz, 2-8 kHz, above 8 kHz
};

inline Levels Measure(const Spectrum& s) {
  return {s.Total(), s.Band(0, 150), s.Band(500, 2000), s.Band(2000, 8000), s.Band(8000, 1e9)};
}

// The RMS of frames [first, first + count) in dB, without a spectrum.
inline double Rms(const Stereo& s, size_t first, size_t count) {
  first = std::min(first, s.Frames());
  count = std::min(count, s.Frames() - first);
  double sum = 0;
  for (size_t i = first * 2; i < (first + count) * 2; ++i) sum += double(s.samples[i]) * s.samples[i];
  return count ? Db(sum / static_cast<double>(count * 2)) : -200.0;
}

}  // namespace sound_bands
