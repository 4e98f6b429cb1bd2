// Speed of the data pack's codec beside zlib (level 6) and memcpy, on a font, text and a picture.
//
// Decoding is what the game does at every start and screen re-open; the encoder runs only in the
// data build. Throughput is reported per byte of decoded data, so the rows of one data set compare
// directly: Decode/<data>/<block size>, Inflate/<data>, Memcpy/<data>, Encode/<data>/<block size>,
// Deflate/<data>.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pack/pack_codec.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Yields no bytes when the file cannot be opened, since the stream iterator of a failed stream is
// already at its end; an empty data set is then skipped by RegisterDataSet.
Bytes ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

// The first of the two font files that reads non-empty; empty when neither exists, so no font rows
// are registered.
Bytes Font() {
  for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                        "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf"}) {
    Bytes b = ReadFile(p);
    if (!b.empty()) return b;
  }
  return {};
}

// The licence texts laid end to end; a missing one adds nothing, so the set can be smaller on
// another system.
Bytes Text() {
  Bytes all;
  for (const char* name : {"GPL-3", "GPL-2", "LGPL-2.1", "LGPL-3", "GFDL-1.3", "GFDL-1.2", "Apache-2.0", "MPL-2.0",
                           "MPL-1.1", "Artistic", "CC0-1.0", "BSD", "GPL-1", "LGPL-2"}) {
    Bytes b = ReadFile(std::string("/usr/share/common-licenses/") + name);
    all.insert(all.end(), b.begin(), b.end());
  }
  return all;
}

// A 1024 x 1024 RGBA picture in the game's style: a shaded backdrop and a board of round gems with
// soft edges, so it has runs, gradients and repeated shapes like the real pictures.
Bytes Picture() {
  // 1024 / 128 gives an 8 x 8 board of cells, one gem each.
  const int w = 1024, h = 1024;
  Bytes px(static_cast<size_t>(w) * h * 4);
  const uint8_t colours[6][3] = {{222, 49, 49}, {49, 166, 222}, {176, 203, 16}, {240, 200, 40}, {160, 70, 220}, {240, 130, 30}};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      // Backdrop gradient: red runs from 38 at the top to just under 58 at the bottom, blue from
      // 32 at the left to just under 44 at the right.
      double r = 38 + 20.0 * y / h, g = 35 + 16.0 * y / h, b = 32 + 12.0 * x / w, a = 255;
      int cx = x / 128, cy = y / 128;
      // Offset from the cell's centre; the 63.5 puts the centre between pixels 63 and 64, so each
      // cell is symmetric.
      double dx = x % 128 - 63.5, dy = y % 128 - 63.5;
      double d = std::sqrt(dx * dx + dy * dy);
      if (d < 54) {
        // The gem's colour cycles over the cells: cx = 1, cy = 2 gives (5 + 6) % 6 = 5, the last
        // entry.
        const uint8_t* c = colours[(cx * 5 + cy * 3) % 6];
        double shade = 1.15 - (dx + dy) / 180.0 - d / 200.0;
        // Between radius 50 and 54 the gem blends into the backdrop: d = 52 gives edge 0.5, an
        // even mix.
        double edge = d > 50 ? (54 - d) / 4 : 1;
        r = r * (1 - edge) + std::min(255.0, c[0] * shade) * edge;
        g = g * (1 - edge) + std::min(255.0, c[1] * shade) * edge;
        b = b * (1 - edge) + std::min(255.0, c[2] * shade) * edge;
      } else if (d < 60) {
        // A ring from radius 54 to 60 fades in alpha: d = 57 gives 255 - 60 = 195.
        a = 255 - (d - 54) * 20;
      }
      p[0] = static_cast<uint8_t>(r);
      p[1] = static_cast<uint8_t>(g);
      p[2] = static_cast<uint8_t>(b);
      p[3] = static_cast<uint8_t>(a);
    }
  }
  return px;
}

Bytes ZlibCompress(const Bytes& data) {
  // compressBound sizes the buffer for the worst case; compress2 then shrinks len to the bytes it
  // wrote.
  uLongf len = compressBound(data.size());
  Bytes out(len);
  compress2(out.data(), &len, data.data(), data.size(), 6);
  out.resize(len);
  return out;
}

// Every row counts the decoded size per iteration, encoders too, so the rates of one data set
// divide directly.
void SetRate(benchmark::State& state, const Bytes& data) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}

void RegisterDataSet(const std::string& name, const Bytes& data) {
  if (data.empty()) return;
  const struct {
    int level;
    const char* label;
  } blocks[] = {{0, "8KiB"}, {2, "64KiB"}, {9, "1MiB"}};
  for (const auto& b : blocks) {
    Bytes stream;
    EncodePackStream(data.data(), data.size(), b.level, stream);
    double ratio = static_cast<double>(stream.size()) / static_cast<double>(data.size());
    // The lambda holds its own copies of data and stream, as it runs after RegisterDataSet has
    // returned.
    benchmark::RegisterBenchmark(("Decode/" + name + "/" + b.label).c_str(), [data, stream, ratio](benchmark::State& state) {
      // The output buffer is made once, outside the timed loop, so allocation is not measured.
      Bytes out(data.size());
      for (auto _ : state) {
        int64_t r = DecodePackStream(stream.data(), stream.size(), out.data(), out.size());
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
      }
      SetRate(state, data);
      state.counters["ratio"] = ratio;
    });
  }
  Bytes z = ZlibCompress(data);
  double zratio = static_cast<double>(z.size()) / static_cast<double>(data.size());
  benchmark::RegisterBenchmark(("Inflate/" + name).c_str(), [data, z, zratio](benchmark::State& state) {
    Bytes out(data.size());
    for (auto _ : state) {
      // Reset each pass, as uncompress overwrites len with the bytes it produced.
      uLongf len = out.size();
      int r = uncompress(out.data(), &len, z.data(), z.size());
      benchmark::DoNotOptimize(r);
      benchmark::ClobberMemory();
    }
    SetRate(state, data);
    state.counters["ratio"] = zratio;
  });
  benchmark::RegisterBenchmark(("Memcpy/" + name).c_str(), [data](benchmark::State& state) {
    Bytes out(data.size());
    for (auto _ : state) {
      std::memcpy(out.data(), data.data(), data.size());
      benchmark::ClobberMemory();
    }
    SetRate(state, data);
  });
  for (const auto& b : blocks) {
    // Only the 8KiB and 1MiB block sizes get encode rows.
    if (b.level == 2) continue;
    benchmark::RegisterBenchmark(("Encode/" + name + "/" + b.label).c_str(), [data, level = b.level](benchmark::State& state) {
      Bytes stream;
      for (auto _ : state) {
        EncodePackStream(data.data(), data.size(), level, stream);
        benchmark::DoNotOptimize(stream.data());
      }
      SetRate(state, data);
    });
  }
  benchmark::RegisterBenchmark(("Deflate/" + name).c_str(), [data](benchmark::State& state) {
    for (auto _ : state) {
      Bytes z = ZlibCompress(data);
      benchmark::DoNotOptimize(z.data());
    }
    SetRate(state, data);
  });
}

}  // namespace

// Data sets are built and registered before Initialize, which takes the library's own flags out of
// argv; any argument left over ends the run with 1.
int main(int argc, char** argv) {
  RegisterDataSet("font", Font());
  RegisterDataSet("text", Text());
  RegisterDataSet("picture", Picture());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
