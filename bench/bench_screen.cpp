// The two heaviest frames of the game at 1920 x 1080 (TileSize 96), with procedurally drawn
// sprites, on the accelerated renderer (when one comes up) and on the software renderer.
//   xvfb-run -s "-screen 0 1920x1080x24" env SDL_VIDEODRIVER=x11 ./bench_screen
//   SDL_VIDEODRIVER=offscreen ./bench_screen        (software only)
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/screen/draw.h"
#include "platform/screen/screen.h"
#include "platform/screen/screen_state.h"
#include "platform/screen/sprite.h"

namespace {

// The screen is 1920 by 1080 and a tile is 96 pixels; R is one and a half tiles (144), the size
// the slot icons and tray pieces use.
constexpr int W = 1920, H = 1080, T = 96, R = 144;

// Encodes packed 32-bit pixels as a PNG in memory. The first write, with no buffer, only reports
// the size needed; the second fills the buffer, and the resize trims it to the bytes written. On a
// little-endian host each 0xAARRGGBB word lies in memory as B, G, R, A, which is what
// PNG_FORMAT_BGRA reads.
std::vector<uint8_t> Png(int w, int h, const std::vector<uint32_t>& argb) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = w;
  img.height = h;
  img.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&img, nullptr, &size, 0, argb.data(), 0, nullptr);
  std::vector<uint8_t> out(size);
  png_image_write_to_memory(&img, out.data(), &size, 0, argb.data(), 0, nullptr);
  out.resize(size);
  return out;
}

// A picture with alpha: a rounded shape of one hue with soft edges, like the game's art.
void MakeSprite(int n, int w, int h, uint32_t rgb, float roundness, int displayW, int displayH) {
  std::vector<uint32_t> px(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // dx and dy run from near 0 at the centre to near 1 at the edges.
      float dx = std::fabs((x + 0.5f) / w * 2 - 1), dy = std::fabs((y + 0.5f) / h * 2 - 1);
      // Superellipse distance with exponent 2 + roundness: roundness 2 gives exponent 4, and
      // larger values give squarer corners.
      float d = std::pow(std::pow(dx, 2 + roundness) + std::pow(dy, 2 + roundness), 1 / (2 + roundness));
      // Alpha fades over the outer twelfth: d up to 11/12 is opaque, d of 1 or more is clear, and
      // d = 0.95 gives (0.05 * 12) = 0.6.
      float a = std::clamp((1.0f - d) * 12.0f, 0.0f, 1.0f);
      // Full brightness on the middle row, falling to 0.6 (153) at the top and bottom rows.
      uint32_t shade = uint32_t(255 * (0.6f + 0.4f * (1 - dy)));
      uint32_t c = (((rgb >> 16 & 255) * shade / 255) << 16) | (((rgb >> 8 & 255) * shade / 255) << 8) |
                   ((rgb & 255) * shade / 255);
      px[size_t(y) * w + x] = (uint32_t(a * 255) << 24) | c;
    }
  auto png = Png(w, h, px);
  LoadSpriteFromMemory(n, png.data(), int(png.size()), SpriteAlphaBlending);
  SetSpriteDisplaySize(n, displayW, displayH);
}

void MakeAssets() {
  // Twelve tile sprites, numbered 200 to 211, each with a different hue.
  for (int i = 0; i < 12; ++i) MakeSprite(200 + i, 128, 128, 0x203040u + uint32_t(i) * 0x151007u, 2, T, T);
  MakeSprite(3, 1200, 400, 0xC0A040, 6, 960, 320);            // logo
  MakeSprite(6, 1030, 1404, 0x262320, 8, 515, 650);           // main-menu panel
  MakeSprite(15, 1030, 1118, 0x262320, 8, 515, 515);          // overlay panel
  for (int i = 0; i < 6; ++i) MakeSprite(19 + i, 1030, 90, 0x303030, 10, 515, 45);   // items
  // Shadow: as the game's, a small vignette (clear in the middle, dark at the edges) stretched over
  // the whole screen. A single-colour veil would take the renderer's fill shortcut and flatter the
  // figure.
  constexpr int SW = 320, SH = 180;
  std::vector<uint32_t> veil(size_t(SW) * SH);
  for (int y = 0; y < SH; ++y)
    for (int x = 0; x < SW; ++x) {
      float dx = (x + 0.5f) / SW * 2 - 1, dy = (y + 0.5f) / SH * 2 - 1;
      // Alpha is 0.35 at the centre and 0.8 at the middle of each edge; at the corners 0.35 + 0.45
      // * 2 = 1.25 is clamped to 1.
      float a = std::clamp(0.35f + 0.45f * (dx * dx + dy * dy), 0.0f, 1.0f);
      // Black pixels, so only the alpha varies.
      veil[size_t(y) * SW + x] = uint32_t(a * 255) << 24;
    }
  auto png = Png(SW, SH, veil);
  LoadSpriteFromMemory(1, png.data(), int(png.size()), SpriteAlphaBlending);
  SetSpriteDisplaySize(1, W, H);
  // Gradient background.
  CreateBlankSprite(5, W, H);
  BeginDrawing(GetSpriteDrawTarget(5));
  SetDrawingMode(DrawingModeGradient);
  SetBackColor(MakeRGB(192, 64, 64));
  SetFrontColor(MakeRGB(191, 64, 64));
  AddGradientStop(0.5f, MakeRGB(191, 189, 64));
  SetLinearGradient(0, H, W, H);
  FillBox(0, 0, W, H);
  EndDrawing();
  MakeSprite(88, 400, 100, 0x806040, 12, 16 * T, T);   // frame top / bottom
  MakeSprite(89, 400, 100, 0x806040, 12, 16 * T, T);
  MakeSprite(86, 100, 400, 0x806040, 12, T, 8 * T);    // frame sides
  MakeSprite(87, 100, 400, 0x806040, 12, T, 8 * T);
  for (int i = 0; i < 4; ++i) MakeSprite(90 + i, 200, 200, 0xA08060, 3, 2 * T, 2 * T);
  MakeSprite(94, 400, 100, 0x806040, 12, 3 * R, T);
  MakeSprite(95, 100, 400, 0x806040, 12, T, R);
  MakeSprite(96, 100, 400, 0x806040, 12, T, R);
  for (int i = 0; i < 3; ++i) MakeSprite(120 + i, 160, 160, 0x4060A0, 2, R, R);   // slot icons
  for (int i = 0; i < 4; ++i) MakeSprite(98 + i, 200, 40, 0x262320, 20, 5 * T / 2 - 2, T / 2 - 2);
  for (int i = 0; i < 6; ++i) MakeSprite(101 + i, 400, 100, 0x806040, 12, 3 * T / 2, T / 2);
  MakeSprite(107, 100, 150, 0x806040, 4, T, 3 * T / 2);
  MakeSprite(108, 100, 150, 0x806040, 4, T, 3 * T / 2);
  MakeSprite(130, 300, 300, 0x60C060, 2, 3 * T, 3 * T);   // the dragged shape
  // Filtering is turned on once, after every sprite exists.
  SetSpriteFiltering(1);
}

// 13 rows by 22 columns is one tile more than the screen each way, so a scrolled grid leaves no
// gap. The offset scroll % T moves the rows up by 0 to 95 pixels: scroll 100 moves them 4. Only
// sprites 201 to 211 are used.
void MenuFrame(int scroll) {
  ClearScreenColor(MakeRGB(0, 0, 0));
  for (int r = 0; r <= 12; ++r)
    for (int c = 0; c <= 21; ++c) DrawSpriteAlpha(200 + 1 + (r * 7 + c) % 11, c * T, r * T - scroll % T);
  // The logo is 960 wide, so W / 2 - 480 centres it; the 515-wide panel and items use W / 2 - 257.
  DrawSpriteAlpha(3, W / 2 - 480, 40);
  DrawSpriteAlpha(6, W / 2 - 257, 330);
  for (int i = 0; i < 6; ++i) DrawSpriteAlpha(19 + i, W / 2 - 257, 470 + i * 73);
}

void BoardFrame(int frame) {
  // left = 960 - 768 = 192, so the 16 by 8 board spans x 192 to 1728, and its frame lies one tile
  // outside it.
  const int left = W / 2 - 8 * T, top = T;
  DrawSpriteOpaque(5, 0, 0);
  DrawSpriteAlpha(88, left, top - T);
  DrawSpriteAlpha(89, left, top + 8 * T);
  DrawSpriteAlpha(87, left - T, top);
  DrawSpriteAlpha(86, left + 16 * T, top);
  for (int c = 0; c < 16; ++c)
    for (int r = 0; r < 8; ++r) DrawSpriteAlpha(200 + (c + r) % 12, left + c * T, top + r * T);
  DrawSpriteAlpha(90, left - T, top - T);
  DrawSpriteAlpha(91, left + 15 * T, top - T);
  DrawSpriteAlpha(92, left - T, top + 7 * T);
  DrawSpriteAlpha(93, left + 15 * T, top + 7 * T);
  for (int i = 0; i < 3; ++i) DrawSpriteOpaque(120 + i, 744 + i * R, 936);
  DrawSpriteAlpha(94, 744, 840);
  DrawSpriteAlpha(96, 648, 936);
  DrawSpriteAlpha(95, 1176, 936);
  DrawSpriteAlpha(90, 648, 840);
  DrawSpriteAlpha(91, 1080, 840);
  const int boxX[4] = {192, 384, 1296, 1584};
  for (int b = 0; b < 4; ++b) {
    DrawSpriteOpaque(98 + b, boxX[b] + 1, H - T + 1);
    DrawSpriteAlpha(101 + b, boxX[b], H - 3 * T / 2);
    DrawSpriteAlpha(102 + b, boxX[b], H - T / 2);
    DrawSpriteAlpha(107, boxX[b] - T / 2, H - 3 * T / 2);
    DrawSpriteAlpha(108, boxX[b] + 3 * T / 2 - T / 2, H - 3 * T / 2);
  }
  // The dragged shape slides across 200 pixels, so successive frames differ.
  DrawSpriteAlpha(130, 500 + frame % 200, 300);
  // Forty faded tiles cover the first two and a half board rows. (frame * 16) % 240 reaches at
  // most 224, so the fade runs from 255 down to 31; frame 1 gives 239.
  for (int i = 0; i < 40; ++i) DrawSpriteFaded(201 + i % 11, left + (i % 16) * T, top + (i / 16) * T, 255 - (frame * 16) % 240);
  // The veil covers the whole board, and the overlay panel and its three items are drawn on top of
  // it.
  DrawSpriteAlpha(1, 0, 0);
  DrawSpriteAlpha(15, W / 2 - 257, H / 2 - 257);
  for (int i = 0; i < 3; ++i) DrawSpriteAlpha(19 + i, W / 2 - 257, H / 2 - 100 + i * 80);
}

bool OpenBenchScreen(bool software) {
  // Overwrite is on, so each open replaces the previous run's renderer choice.
  setenv("LUMIVEX_NO_FRAME_CAP", "1", 1);
  setenv("LUMIVEX_SOFTWARE_RENDERER", software ? "1" : "0", 1);
  if (!InitSpriteSystem()) return false;
  if (!CreateAppWindow(0, 0, 0, W, H, "bench", WindowFlagScreenCentered | WindowFlagBorderless)) return false;
  if (!OpenScreenInWindow(GetWindowHandle(0), 0, 0, W, H, 0, 0, 0, ScreenPresentImmediate)) return false;
  MakeAssets();
  return true;
}

void CloseBenchScreen() {
  CloseScreenDevice();
  CloseWindowSlot(0);
}

void RunFrames(benchmark::State& state, void (*frame)(int)) {
  // Argument 1 asks for the software renderer and 0 for the accelerated one.
  bool software = state.range(0) == 1;
  if (!OpenBenchScreen(software)) {
    state.SkipWithError("no screen");
    return;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(screen_state::Renderer(), &info);
  // A request for acceleration can still end up on a software renderer. That run is skipped so its
  // times are not reported as accelerated.
  bool gotSoftware = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (!software && gotSoftware) {
    CloseBenchScreen();
    state.SkipWithError("no accelerated renderer on this display");
    return;
  }
  frame(0);   // first draw builds the display-size copies and uploads the textures
  PresentFrame();
  // The timed frames are numbered from 1, so every moving part changes between presents.
  int n = 0;
  for (auto _ : state) {
    frame(++n);
    PresentFrame();
  }
  // Finish the GPU's work inside the measurement of the last frames.
  GrabScreenToSprite(0, 0, 0, 1, 1);
  // The renderer's name labels the result row.
  state.SetLabel(info.name);
  // Closing here means each benchmark and argument opens a fresh screen and rebuilds its assets.
  CloseBenchScreen();
}

// What a present costs alone: the floor under both frames.
void ClearOnly(int) { ClearScreenColor(MakeRGB(0, 0, 0)); }

void BM_ClearAndPresent(benchmark::State& state) { RunFrames(state, ClearOnly); }
void BM_MenuFrame(benchmark::State& state) { RunFrames(state, MenuFrame); }
void BM_BoardFrame(benchmark::State& state) { RunFrames(state, BoardFrame); }

// Real time is used because the GPU's work does not show in this thread's CPU time.
BENCHMARK(BM_ClearAndPresent)->ArgName("software")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MenuFrame)->ArgName("software")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BoardFrame)->ArgName("software")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
