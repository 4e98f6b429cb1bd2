// Headless drawing onto the screen and onto sprites, with pixels read back.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/screen/draw.h"
#include "platform/screen/font.h"
#include "tests/screen_test_util.h"

namespace {

// The screen is opened once at this size for the whole suite, so W and H are also the first
// coordinates past its right and bottom edges in the off-screen checks.
constexpr int W = 64, H = 48;
// SetUp's clear colour as ScreenPixel reports it: 0xRRGGBB with no alpha byte, so any pixel a draw
// leaves alone reads back as this value.
constexpr uint32_t kBlue = 0x0000FF;

class ScreenDraw : public ::testing::Test {
 protected:
  // The screen and font slot 1 are made once for all tests; every text test later gets its font
  // through GetFontHandle(1).
  static void SetUpTestSuite() {
    OpenTestScreen(W, H);
    ASSERT_EQ(GetScreenWidth(), W);
    RegisterPrivateFont("/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf");
    ASSERT_NE(CreateFontSlot(1, "Comfortaa", 24, FontHighQuality), 0);
  }
  // Filtering is switched off before each test so scaled draws are nearest-neighbour unless a test
  // turns it on, and every test starts on a plain blue screen.
  void SetUp() override {
    SetSpriteFiltering(0);
    ClearScreenColor(MakeRGB(0, 0, 255));
  }
  // Sprites are dropped after each test with -1 as the slot number, while the screen and the font
  // stay for the whole suite.
  void TearDown() override { FreeSpriteSlot(-1); }
};

TEST_F(ScreenDraw, OpaqueAlphaAndFadedDraws) {
  // Pixel 0: red with alpha 0; 1: red with alpha 128; 2: opaque green.
  auto png = MakePng(3, 1, {0x00FF0000, 0x80FF0000, 0xFF00FF00});
  ASSERT_NE(LoadSpriteFromMemory(1, png.data(), int(png.size()), SpriteAlphaBlending), 0);
  DrawSpriteOpaque(1, 0, 0);
  EXPECT_EQ(ScreenPixel(0, 0), 0xFF0000u) << "opaque draws ignore alpha";
  EXPECT_EQ(ScreenPixel(1, 0), 0xFF0000u);

  // Row 1 blends over blue: the alpha-0 pixel leaves blue, and the alpha-128 red gives red
  // 255*128/255 ≈ 128 and blue 255*127/255 ≈ 127.
  DrawSpriteAlpha(1, 0, 1);
  EXPECT_EQ(ScreenPixel(0, 1), kBlue);
  uint32_t half = ScreenPixel(1, 1);
  EXPECT_NEAR(Channel(half, 16), 128, 2);
  EXPECT_NEAR(Channel(half, 0), 127, 2);
  EXPECT_EQ(ScreenPixel(2, 1), 0x00FF00u);

  // A fade of 64 scales the opaque green to alpha 64, giving green ≈ 64 and blue ≈ 191 (255 − 64);
  // the alpha-0 pixel still shows blue, and a fade of 0 draws nothing on row 3.
  DrawSpriteFaded(1, 0, 2, 64);
  uint32_t faded = ScreenPixel(2, 2);
  EXPECT_NEAR(Channel(faded, 8), 64, 2);
  EXPECT_NEAR(Channel(faded, 0), 191, 2);
  EXPECT_EQ(ScreenPixel(0, 2), kBlue);
  DrawSpriteFaded(1, 0, 3, 0);
  EXPECT_EQ(ScreenPixel(2, 3), kBlue);
}

TEST_F(ScreenDraw, BlankAndKeyedSpritesTreatBlackAsTransparent) {
  // A new blank sprite is black everywhere; only the 2x2 box in its middle is painted white.
  ASSERT_NE(CreateBlankSprite(2, 4, 4), 0);
  ASSERT_NE(BeginDrawing(GetSpriteDrawTarget(2)), 0);
  FillBoxColor(1, 1, 2, 2, MakeRGB(255, 255, 255));
  EndDrawing();
  DrawSpriteAlpha(2, 0, 0);
  EXPECT_EQ(ScreenPixel(0, 0), kBlue);
  EXPECT_EQ(ScreenPixel(1, 1), 0xFFFFFFu);
  DrawSpriteOpaque(2, 10, 0);
  EXPECT_EQ(ScreenPixel(10, 0), 0x000000u) << "the key is ignored by opaque draws";

  // Loaded without alpha: black is the key, and a pixel transparent in the file shows its colour.
  auto png = MakePng(2, 1, {0xFF000000, 0x00FF0000});
  ASSERT_NE(LoadSpriteFromMemoryOpaque(3, png.data(), int(png.size())), 0);
  DrawSpriteAlpha(3, 0, 5);
  EXPECT_EQ(ScreenPixel(0, 5), kBlue);
  EXPECT_EQ(ScreenPixel(1, 5), 0xFF0000u);

  // A picture without an alpha channel gets the key even when alpha is asked for.
  auto rgb = MakePng(2, 1, {0xFF000000, 0xFF00FF00}, false);
  ASSERT_NE(LoadSpriteFromMemory(4, rgb.data(), int(rgb.size()), SpriteAlphaBlending), 0);
  DrawSpriteAlpha(4, 0, 6);
  EXPECT_EQ(ScreenPixel(0, 6), kBlue);
  EXPECT_EQ(ScreenPixel(1, 6), 0x00FF00u);
}

// A 2x1 picture is shown at 8x2: GetSpriteWidth reports the display size and GetSpritePictureWidth
// the stored size. Without filtering, each source pixel covers four columns (x 0–3 red, 4–7 blue),
// and column 8 keeps the green clear colour.
TEST_F(ScreenDraw, ScaledDrawWithAndWithoutFiltering) {
  auto png = MakePng(2, 1, {0xFFFF0000, 0xFF0000FF}, false);
  ASSERT_NE(LoadSpriteFromMemory(5, png.data(), int(png.size()), SpriteAlphaBlending), 0);
  SetSpriteDisplaySize(5, 8, 2);
  EXPECT_EQ(GetSpriteWidth(5), 8);
  EXPECT_EQ(GetSpriteHeight(5), 2);
  EXPECT_EQ(GetSpritePictureWidth(5), 2);
  ClearScreenColor(MakeRGB(0, 255, 0));
  DrawSpriteOpaque(5, 0, 0);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(ScreenPixel(x, 1), x < 4 ? 0xFF0000u : 0x0000FFu) << x;
  EXPECT_EQ(ScreenPixel(8, 1), 0x00FF00u);

  // With filtering on, the two ends keep their pure colours while the columns near the middle mix,
  // so blue rises from column 3 to column 4.
  SetSpriteFiltering(1);
  DrawSpriteOpaque(5, 0, 0);
  EXPECT_EQ(ScreenPixel(0, 0), 0xFF0000u);
  EXPECT_EQ(ScreenPixel(7, 0), 0x0000FFu);
  uint32_t mid = ScreenPixel(3, 0);
  EXPECT_GT(Channel(mid, 16), 100);
  EXPECT_GT(Channel(mid, 0), 30) << "bilinear: the neighbours mix near the middle";
  EXPECT_LT(Channel(ScreenPixel(3, 0), 0), Channel(ScreenPixel(4, 0), 0));
}

TEST_F(ScreenDraw, MissingAndOffScreenSpritesDrawNothing) {
  // An unknown number and -1 both draw nothing, and the screen stays blue.
  DrawSpriteAlpha(12345, 0, 0);
  DrawSpriteOpaque(-1, 0, 0);
  EXPECT_EQ(ScreenPixel(0, 0), kBlue);
  ASSERT_NE(CreateBlankSprite(6, 8, 8), 0);
  // Drawn at x = W, at x = −8 (the sprite is 8 wide, so it ends at 0) and at y = H, the sprite
  // lies wholly off the screen, so no texture is made for it.
  DrawSpriteOpaque(6, W, 0);
  DrawSpriteOpaque(6, -8, 0);
  DrawSpriteOpaque(6, 0, H);
  EXPECT_EQ(screen_state::FindSprite(6)->texture, nullptr) << "nothing uploaded for an off-screen draw";
  // At x = −7 one column is visible, so the texture is uploaded, and the blank sprite's black
  // shows at (0,0) because opaque draws ignore the key.
  DrawSpriteOpaque(6, -7, 0);
  EXPECT_NE(screen_state::FindSprite(6)->texture, nullptr);
  EXPECT_EQ(ScreenPixel(0, 0), 0u);
}

// A translucent template like a menu panel: grey with alpha 100.
int MakeTemplate(int n, int w, int h) {
  // 0x64 is alpha 100 and 0x80 is each colour channel, matching the 0x64808080 checks in the later
  // tests.
  std::vector<uint32_t> px(size_t(w) * h, 0x64808080);
  auto png = MakePng(w, h, px);
  return LoadSpriteFromMemory(n, png.data(), int(png.size()), SpriteAlphaBlending);
}

TEST_F(ScreenDraw, DefaultModeTextFillsItsCellAndKeepsAlpha) {
  ASSERT_NE(MakeTemplate(7, 100, 60), 0);
  ASSERT_NE(BeginDrawing(GetSpriteDrawTarget(7)), 0);
  SetDrawingFont(GetFontHandle(1));
  int w = MeasureTextWidth("Hi");
  int h = MeasureTextHeight("Hi");
  ASSERT_GT(w, 0);
  ASSERT_GT(h, 0);
  ASSERT_LT(h, 60);
  // In default mode the text's whole cell is filled with the back colour (38,35,32), which is
  // 0x262320, and the call returns the pen's x after the text, here 2 + w.
  int end = DrawTextColors(2, 3, "Hi", MakeRGBA(255, 255, 255, 255), MakeRGB(38, 35, 32));
  EndDrawing();
  EXPECT_EQ(end, 2 + w);
  int back = 0, white = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x) {
      uint32_t p = SpritePixel(7, x, y);
      // Drawing text changes colours only; every pixel keeps the template's alpha of 100, inside
      // the cell and outside it.
      EXPECT_EQ(p >> 24, 100u) << "alpha kept at " << x << "," << y;
      bool inCell = x >= 2 && x < 2 + w && y >= 3 && y < 3 + h;
      if (!inCell) {
        EXPECT_EQ(p & 0xFFFFFF, 0x808080u) << x << "," << y;
      } else {
        back += (p & 0xFFFFFF) == 0x262320u;
        white += (p & 0xFFFFFF) == 0xFFFFFFu;
      }
    }
  EXPECT_GT(back, w * h / 3);
  EXPECT_GT(white, 0);
}

// A text far longer than its target draws exactly what its visible part draws, in both modes, and
// gives a pen past the target's right edge; text far above, below or left of it draws nothing.
TEST_F(ScreenDraw, TextStopsAtTheTargetsEdge) {
  // The long text is 1<<20 letters; if the drawing went on past the target's right edge, its cost
  // and the returned pen would grow with that length.
  const std::string shortText(40, 'W'), longText(1 << 20, 'W');
  struct Case {
    const char* name;
    int mode, x, y;
  };
  const Case cases[] = {
      {"default mode", 0, 2, 3},  {"transparent", DrawingModeTransparent, -5, 10},
      {"far below", 0, 0, 1 << 30}, {"far above", DrawingModeTransparent, 0, -(1 << 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> pictures[2];
    int ends[2] = {0, 0};
    for (int i = 0; i < 2; i++) {
      // The template is loaded into slot 8 again for each of the two texts, so both start from the
      // same picture.
      ASSERT_NE(MakeTemplate(8, 100, 60), 0);
      ASSERT_NE(BeginDrawing(GetSpriteDrawTarget(8)), 0);
      SetDrawingFont(GetFontHandle(1));
      SetDrawingMode(c.mode);
      ends[i] = DrawTextColors(c.x, c.y, i == 0 ? shortText : longText, MakeRGBA(255, 255, 255, 255), MakeRGB(38, 35, 32));
      SetDrawingMode(0);
      EndDrawing();
      for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) pictures[i].push_back(SpritePixel(8, x, y));
    }
    EXPECT_EQ(pictures[0], pictures[1]);
    // The pen must pass the target's 100-pixel width but stay under 1100, so the million-letter
    // text stops advancing shortly after the edge.
    EXPECT_GT(ends[1], 100);
    EXPECT_LT(ends[1], 100 + 1000);
  }
}

TEST_F(ScreenDraw, Mode17BlendsOnlyTheLetters) {
  ASSERT_NE(MakeTemplate(8, 100, 60), 0);
  ASSERT_NE(BeginDrawing(GetSpriteDrawTarget(8)), 0);
  // Only the letters change here: no pixel takes the back colour, alpha rises above the template's
  // 100, and the changed pixels must lie inside the text cell plus two columns to its right for
  // letters that reach past the measured width.
  SetDrawingMode(DrawingModeTransparent | DrawingModeAlphaBlend);
  SetDrawingFont(GetFontHandle(1));
  int w = MeasureTextWidth("Hi"), h = MeasureTextHeight("Hi");
  DrawTextColors(2, 3, "Hi", MakeRGBA(255, 255, 255, 255), MakeRGB(38, 35, 32));
  EndDrawing();
  int changed = 0, solid = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x) {
      uint32_t p = SpritePixel(8, x, y);
      if (p == 0x64808080u) continue;
      ++changed;
      EXPECT_TRUE(x >= 2 && x < 2 + w + 2 && y >= 3 && y < 3 + h) << "outside the text at " << x << "," << y;
      EXPECT_GT(p >> 24, 100u) << "letters add coverage";
      EXPECT_NE(p & 0xFFFFFF, 0x262320u) << "no back colour";
      solid += p == 0xFFFFFFFFu;
    }
  EXPECT_GT(changed, 10);
  EXPECT_GT(solid, 0);

  // A translucent colour leaves translucent letters.
  ASSERT_NE(MakeTemplate(9, 100, 60), 0);
  BeginDrawing(GetSpriteDrawTarget(9));
  SetDrawingMode(17);
  SetDrawingFont(GetFontHandle(1));
  // White at alpha 95 adds coverage without reaching full: the highest alpha must land above the
  // template's 100 and below 255. The back colour of 0 is not drawn in this mode.
  DrawTextColors(2, 3, "Hi", MakeRGBA(95, 95, 95, 95), 0);
  EndDrawing();
  uint32_t top = 0;
  // The stored picture is read directly through FindSprite rather than pixel by pixel.
  for (uint32_t p : screen_state::FindSprite(9)->pic().px) top = std::max(top, p >> 24);
  EXPECT_GT(top, 100u);
  EXPECT_LT(top, 255u);
}

TEST_F(ScreenDraw, HorizontalGradientMatchesItsStops) {
  constexpr int GW = 400;
  ASSERT_NE(CreateBlankSprite(10, GW, 2), 0);
  ASSERT_NE(BeginDrawing(GetSpriteDrawTarget(10)), 0);
  // The back colour sits at x = 0 and the front colour at the far end; the stops are 5% apart, so
  // each one falls on a whole pixel, for example 0.05 × 400 = 20.
  SetDrawingMode(DrawingModeGradient);
  SetBackColor(MakeRGB(192, 64, 64));
  SetFrontColor(MakeRGB(191, 64, 64));
  struct S { float pos; int r, g, b; };
  const S stops[] = {{0.05f, 191, 64, 115}, {0.10f, 182, 64, 191}, {0.15f, 131, 64, 191}, {0.20f, 68, 64, 191},
                     {0.25f, 64, 115, 191}, {0.30f, 64, 191, 191}, {0.35f, 64, 191, 127}, {0.40f, 137, 205, 106},
                     {0.45f, 115, 191, 64}, {0.50f, 191, 189, 64}, {0.55f, 115, 191, 64}, {0.60f, 137, 205, 106},
                     {0.65f, 64, 191, 127}, {0.70f, 64, 191, 191}, {0.75f, 64, 115, 191}, {0.80f, 68, 64, 191},
                     {0.85f, 131, 64, 191}, {0.90f, 182, 64, 191}, {0.95f, 191, 64, 115}};
  // Added out of order: the positions decide.
  for (int i = 18; i >= 0; --i) AddGradientStop(stops[i].pos, MakeRGB(stops[i].r, stops[i].g, stops[i].b));
  // The gradient line runs along y = 2 from x = 0 to GW, so the colour depends only on x and both
  // rows match.
  SetLinearGradient(0, 2, GW, 2);
  FillBox(0, 0, GW, 2);
  EndDrawing();
  auto rgb = [](int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); };
  EXPECT_EQ(SpritePixel(10, 0, 0) & 0xFFFFFF, rgb(192, 64, 64));
  for (const S& s : stops) {
    int x = int(std::lround(s.pos * GW));
    EXPECT_EQ(SpritePixel(10, x, 1) & 0xFFFFFF, rgb(s.r, s.g, s.b)) << "x " << x;
  }
  // Between stops the channels are interpolated: halfway from 0.45 to 0.50.
  EXPECT_EQ(SpritePixel(10, 190, 0) & 0xFFFFFF, rgb(153, 190, 64));
  // The last pixel, x = 399, lies between the 0.95 stop (x = 380, blue 115) and the front colour
  // at 400 (blue 64): 115 − 51 × 19/20 ≈ 66, while red stays 191.
  uint32_t last = SpritePixel(10, GW - 1, 0);
  EXPECT_EQ(Channel(last, 16), 191);
  EXPECT_NEAR(Channel(last, 0), 66, 1);
}

TEST_F(ScreenDraw, GrabbedScreenSavesAsA32BitBmp) {
  ClearScreenColor(MakeRGB(10, 20, 30));
  ASSERT_NE(CreateBlankSprite(11, 4, 4), 0);
  BeginDrawing(GetSpriteDrawTarget(11));
  FillBoxColor(0, 0, 4, 4, MakeRGB(200, 100, 50));
  EndDrawing();
  // The 4x4 box is drawn at (5,6) and so covers x 5–8 and y 6–9, which is why (8,9) is inside it
  // and (9,9) is not.
  DrawSpriteAlpha(11, 5, 6);
  ASSERT_NE(GrabScreenToSprite(0, 0, 0, W, H), 0);
  // A rectangle starting at x = 1 with the full width runs one column past the right edge, and a
  // negative x starts outside the screen, so both grabs give 0.
  EXPECT_EQ(GrabScreenToSprite(12, 1, 0, W, H), 0) << "the rectangle must lie inside the screen";
  EXPECT_EQ(GrabScreenToSprite(12, -1, 0, 4, 4), 0);
  std::string path = "/tmp/lumivex_screen_test_" + std::to_string(getpid()) + ".bmp";
  ASSERT_NE(SaveSpriteToFile(0, path), 0);
  SDL_Surface* s = SDL_LoadBMP(path.c_str());
  ASSERT_NE(s, nullptr) << SDL_GetError();
  EXPECT_EQ(s->w, W);
  EXPECT_EQ(s->h, H);
  EXPECT_EQ(s->format->BitsPerPixel, 32);
  auto at = [&](int x, int y) {
    // Pixels are read through the surface pitch and converted with the surface's own format, so
    // the check does not depend on the BMP's channel order.
    Uint32 v = *reinterpret_cast<Uint32*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4);
    Uint8 r, g, b;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
  };
  EXPECT_EQ(at(0, 0), 0x0A141Eu);
  EXPECT_EQ(at(5, 6), 0xC86432u);
  EXPECT_EQ(at(8, 9), 0xC86432u);
  EXPECT_EQ(at(9, 9), 0x0A141Eu);
  SDL_FreeSurface(s);
  unlink(path.c_str());
  EXPECT_EQ(SaveSpriteToFile(0, "/nonexistent-folder/x.bmp"), 0);
}

TEST_F(ScreenDraw, LostDeviceIsRestoredAndSpritesUploadAgain) {
  auto png = MakePng(2, 2, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000});
  ASSERT_NE(LoadSpriteFromMemory(13, png.data(), int(png.size()), SpriteAlphaBlending), 0);
  DrawSpriteAlpha(13, 0, 0);
  PresentFrame();
  SDL_Event e{};
  // A pushed device-reset event stands for a lost renderer; until the next PresentFrame handles
  // it, the screen reports that it is not in the foreground.
  e.type = SDL_RENDER_DEVICE_RESET;
  SDL_PushEvent(&e);
  EXPECT_EQ(IsScreenInForeground(), 0) << "unusable until restored";
  PresentFrame();
  // Restoring the device drops the sprite's texture, and the next draw uploads it again from the
  // kept picture, so red shows once more.
  EXPECT_EQ(screen_state::FindSprite(13)->texture, nullptr);
  ClearScreenColor(MakeRGB(0, 0, 255));
  DrawSpriteAlpha(13, 0, 0);
  EXPECT_EQ(ScreenPixel(1, 1), 0xFF0000u);
  // The event is flushed in case it is still queued, so it cannot reach a later test.
  SDL_FlushEvent(SDL_RENDER_DEVICE_RESET);
}

// A sprite shown smaller than its picture keeps, in memory, only what it shows: the picture at its
// display size once shown (or made in a frame's spare time), drawn the same as before, also after
// its texture is made again; one kept at its own size still uploads its copy again after a loss.
TEST_F(ScreenDraw, SpritesKeptAtTheirDisplaySizeDrawAsBefore) {
  SetSpriteFiltering(1);
  std::vector<uint32_t> px(32 * 32);
  // Runs of 7 pixels where (i/7)%3 is 0 are black, and the rest get an opaque colour spread from
  // the index. The picture has no alpha, so the black runs act as the key.
  for (size_t i = 0; i < px.size(); ++i) px[i] = (i / 7) % 3 == 0 ? 0 : 0xFF000000u | uint32_t(i * 2654435761u >> 8);
  auto png = MakePng(32, 32, px, false);
  // 1: as always; 2: kept once drawn; 3: kept, made between frames before any draw.
  for (int n = 1; n <= 3; ++n) {
    ASSERT_NE(LoadSpriteFromMemory(n, png.data(), int(png.size()), 0), 0);
    SetSpriteDisplaySize(n, 12, 10);
  }
  // Sprites 2 and 3 are both asked to shrink to their display size; 1 is left at its picture size
  // to give the reference pixels.
  KeepSpriteAtDisplaySize(2);
  KeepSpriteAtDisplaySize(3);
  PresentFrame();
  EXPECT_EQ(GetSpritePictureWidth(3), 12) << "made in the frame's spare time";
  EXPECT_EQ(GetSpritePictureWidth(2), 32) << "one a frame: the first asked comes last";
  auto drawn = [](int sprite) {
    ClearScreenColor(MakeRGB(0, 0, 255));
    DrawSpriteAlpha(sprite, 3, 4);
    std::vector<uint32_t> out;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 18; ++x) out.push_back(ScreenPixel(x, y));
    return out;
  };
  // Drawing sprite 2 shrinks it on its first draw; all three must give the same 18x16 area around
  // the 12x10 sprite placed at (3,4).
  const auto plain = drawn(1);
  EXPECT_EQ(drawn(2), plain);
  EXPECT_EQ(drawn(3), plain);
  EXPECT_EQ(GetSpritePictureWidth(2), 12);
  EXPECT_EQ(GetSpriteWidth(2), 12);
  EXPECT_EQ(GetSpritePictureWidth(1), 32);
  // After every texture is dropped, sprite 1 at its own size and sprite 2 at its kept size both
  // upload again and draw as before.
  screen_state::DropAllTextures();
  EXPECT_EQ(drawn(1), plain);
  EXPECT_EQ(drawn(2), plain);
  SetSpriteFiltering(0);
}

TEST_F(ScreenDraw, NumbersChosenByTheServiceAndCopies) {
  ASSERT_NE(MakeTemplate(14, 6, 3), 0);
  SetSpriteDisplaySize(14, 12, 6);
  // With -1 as the number a free one is chosen, at or above kFirstChosenNumber; the copy shows at
  // the 6x3 picture size, not the source's 12x6 display size.
  int n = CopySpriteTo(14, -1, SpriteAlphaBlending);
  EXPECT_GE(n, screen_state::kFirstChosenNumber);
  EXPECT_EQ(GetSpriteWidth(n), 6) << "a fresh copy shows at the picture size";
  EXPECT_EQ(SpritePixel(n, 0, 0), 0x64808080u) << "the copy keeps alpha";
  int m = CreateBlankSprite(-1, 2, 2);
  EXPECT_NE(m, n);
  // A zero width, a missing source and a missing draw target each give 0.
  EXPECT_EQ(CreateBlankSprite(15, 0, 5), 0);
  EXPECT_EQ(CopySpriteTo(777777, 16, 8), 0);
  EXPECT_EQ(BeginDrawing(GetSpriteDrawTarget(777777)), 0);
  // A freed target ends the drawing safely.
  ASSERT_NE(BeginDrawing(GetSpriteDrawTarget(n)), 0);
  // The target is freed while drawing on it: the fill and the text that follow are ignored,
  // EndDrawing still ends the drawing, and the slot no longer exists afterwards.
  FreeSpriteSlot(n);
  FillBoxColor(0, 0, 2, 2, 0);
  DrawTextPlain(0, 0, "x");
  EndDrawing();
  EXPECT_EQ(IsSpriteSlot(n), 0);
}

// Toning a copy takes each colour toward its grey and down in light, keeps alpha, and leaves the
// picture it was copied from as it was.
TEST_F(ScreenDraw, ToningACopyLeavesItsSourceAlone) {
  // Red (200, 0, 0), grey 60, at alpha 128; opaque white.
  auto png = MakePng(2, 1, {0x80C80000, 0xFFFFFFFF});
  ASSERT_NE(LoadSpriteFromMemory(17, png.data(), int(png.size()), SpriteAlphaBlending), 0);
  const int copy = CopySpriteTo(17, -1, SpriteAlphaBlending);
  ASSERT_NE(copy, 0);
  ASSERT_NE(ToneSprite(copy, 50, 50), 0);
  // Half-way to grey: (130, 30, 30); at half the light: (65, 15, 15).
  EXPECT_EQ(SpritePixel(copy, 0, 0), 0x80410F0Fu);
  // White is its own grey, so only the light changes: half of 255 gives 127 in each channel, with
  // alpha kept at 255.
  EXPECT_EQ(SpritePixel(copy, 1, 0), 0xFF7F7F7Fu);
  EXPECT_EQ(SpritePixel(17, 0, 0), 0x80C80000u);
  // Toning a missing sprite gives 0.
  EXPECT_EQ(ToneSprite(777777, 50, 50), 0);
}

}  // namespace
