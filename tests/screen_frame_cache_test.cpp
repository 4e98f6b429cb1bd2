// Frames that begin alike: once their first draws come from the frame cache, every frame must
// still show exactly what drawing it directly shows, whatever changes between or inside frames;
// a frame the screen shows already is not presented again, unless the window was painted over.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/screen/draw.h"
#include "platform/system/events.h"
#include "platform/internal.h"
#include "tests/screen_test_util.h"

int presents = 0;  // SDL_RenderPresent calls made by the screen

// Counts the screen's presents on their way to SDL (the screen service is linked into this program).
extern "C" void SDL_RenderPresent(SDL_Renderer* r) {
  static auto next = reinterpret_cast<void (*)(SDL_Renderer*)>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  ++presents;
  if (next) next(r);
}

namespace {

constexpr int W = 64, H = 48;

class FrameCache : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { OpenTestScreen(W, H); }
  void SetUp() override {
    Load(1, W, H, 0xFF204060);       // the background, opaque over the whole screen
    Load(2, 16, 16, 0x80FF8000);     // translucent pieces of a board
    Load(3, 16, 16, 0xC00080FF);
    Load(4, 8, 8, 0xFFFFFFFF);       // the piece that moves
    PresentFrame();                  // a frame of its own: no history from the case before
    PresentFrame();
  }
  void TearDown() override {
    PresentFrame();
    FreeSpriteSlot(-1);
  }

  static void Load(int sprite, int w, int h, uint32_t argb) {
    const auto png = MakePng(w, h, std::vector<uint32_t>(size_t(w) * h, argb));
    ASSERT_NE(LoadSpriteFromMemory(sprite, png.data(), int(png.size()), SpriteAlphaBlending), 0);
  }
  static void Paint(int sprite, int colour) {
    ASSERT_NE(BeginDrawing(GetSpriteDrawTarget(sprite)), 0);
    FillBoxColor(0, 0, 4, 4, colour);
    EndDrawing();
  }

  // The board: the background and a checker of pieces, the same every frame.
  static void Board() {
    DrawSpriteOpaque(1, 0, 0);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) DrawSpriteAlpha(2 + (r + c) % 2, c * 16, r * 16);
  }

  // Every pixel of the screen.
  static std::vector<uint32_t> WholeScreen() {
    std::vector<uint32_t> all;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) all.push_back(ScreenPixel(x, y));
    return all;
  }

  // Frames 0..count-1 of frame(n, whole) drawn whole, each screen read before its present (which
  // settles every draw).
  template <class Frame>
  static std::vector<std::vector<uint32_t>> DrawnWhole(const Frame& frame, int count) {
    std::vector<std::vector<uint32_t>> screens;
    for (int n = 0; n < count; ++n) {
      frame(n, true);
      screens.push_back(WholeScreen());
      PresentFrame();
    }
    return screens;
  }

  // A menu: a backdrop wider than the screen (5), an opaque panel (6) and a translucent item
  // over the panel's edge (7).
  static void LoadPanel() {
    Load(5, W + 8, H, 0xFF000000);
    ASSERT_NE(BeginDrawing(GetSpriteDrawTarget(5)), 0);
    for (int x = 0; x < W + 8; x += 3) FillBoxColor(x, 0, 1, H, MakeRGB(x * 3, 200 - x, 90));
    EndDrawing();
    Load(6, 44, 36, 0xFF302820);
    Load(7, 24, 24, 0x90FFFFFF);
  }
  // Frame n of the menu, the backdrop moving. Drawn whole, it begins with a draw that does not
  // set the screen, which keeps it from being drawn as an overlay or from the cache.
  static void PanelFrame(int n, bool whole) {
    if (whole) FillBoxColor(0, 0, 1, 1, MakeRGB(1, 2, 3));
    DrawSpriteOpaque(5, -(n % 8), 0);
    DrawSpriteAlpha(6, 10, 6);
    DrawSpriteAlpha(n >= 20 && n < 24 ? 3 : 7, 40, 20);   // another item for a while
    DrawSpriteAlpha(2, 12, 8);
  }

  static std::vector<uint32_t> Screen() {
    std::vector<uint32_t> px;
    for (int y = 0; y < H; y += 3)
      for (int x = 0; x < W; x += 3) px.push_back(ScreenPixel(x, y));
    return px;
  }
};

TEST_F(FrameCache, FramesDrawnFromTheCacheShowWhatDirectDrawingShows) {
  // Frame n: the board, then the piece at a place of its own and a fading piece.
  auto frame = [](int n) {
    Board();
    DrawSpriteAlpha(4, 4 + 6 * (n % 4), 40);
    DrawSpriteFaded(3, 40, 32, 60 + 40 * (n % 4));
  };
  std::vector<std::vector<uint32_t>> direct;
  for (int n = 0; n < 4; ++n) {  // the cache needs three alike frames: these are drawn directly
    frame(n);
    direct.push_back(Screen());
    PresentFrame();
  }
  for (int n = 4; n < 12; ++n) {
    frame(n);
    EXPECT_EQ(Screen(), direct[size_t(n % 4)]) << "frame " << n;
    PresentFrame();
  }
}

// Once the board is cached, only the boxes that the pieces over it cover now or covered in the
// last frame are drawn again: the screen after each present shows, pixel for pixel, what drawing
// the whole frame shows, as the pieces move, overlap, leave and come back.
TEST_F(FrameCache, FramesRedrawnOnlyWhereTheyChangedShowWhatDrawingThemWholeShows) {
  auto frame = [](int n) {
    Board();
    if (n % 5 != 3) DrawSpriteAlpha(4, 2 + 3 * (n % 7), 30 + n % 3);   // moving, and away in some frames
    DrawSpriteAlpha(3, 40 - n % 4, 20);                                 // translucent, over the board
    if (n % 6 == 0) DrawSpriteFaded(2, 10, 5, 90);
  };
  std::vector<std::vector<uint32_t>> direct;
  for (int n = 0; n < 30; ++n) {  // drawn whole: read before the present, which settles every draw
    frame(n);
    direct.push_back(WholeScreen());
    PresentFrame();
  }
  for (int n = 0; n < 5; ++n) {  // the cache takes the board
    Board();
    PresentFrame();
  }
  for (int n = 0; n < 30; ++n) {
    frame(n);
    PresentFrame();  // drawn where it changed; nothing is owed after it
    EXPECT_TRUE(WholeScreen() == direct[size_t(n)]) << "frame " << n;
  }
}

// A panel and its items over a backdrop that moves every frame: once they are alike for a few
// frames, the panel's opaque inside comes from one picture of them and the backdrop is not drawn
// under it; every frame still shows, pixel for pixel, what drawing it whole shows, also when an
// item changes or the frame ends with a draw of its own.
TEST_F(FrameCache, APanelOverAMovingBackdropShowsWhatDrawingItWholeShows) {
  LoadPanel();
  auto frame = [](int n, bool whole) {
    PanelFrame(n, whole);
    if (n % 5 == 4) DrawSpriteAlpha(4, 20 + n % 3, 30);  // a pointer now and then
  };
  const auto direct = DrawnWhole(frame, 30);
  for (int n = 0; n < 30; ++n) {
    frame(n, false);
    if (n % 7 == 6) {  // read before the present: the owed draws are made then
      EXPECT_TRUE(WholeScreen() == direct[size_t(n)]) << "frame " << n << " before its present";
    }
    PresentFrame();
    EXPECT_TRUE(WholeScreen() == direct[size_t(n)]) << "frame " << n;
  }
}

// A picture of every alpha, holes of none among them, over the panel's edge and the moving
// backdrop, drawn twice overlapping: where it is partly transparent over the backdrop, the screen
// shows what drawing the frame whole shows for every alpha and many colours under it; also once a
// faded draw joins the panel's, which the overlay cannot blend as the other pictures.
TEST_F(FrameCache, APictureOfEveryAlphaOverAMovingBackdropShowsWhatDrawingItWholeShows) {
  std::vector<uint32_t> backdrop;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W + 8; ++x) backdrop.push_back(0xFF000000u | uint32_t(x * 37 + y * 11) % 256 << 16 |
                                                       uint32_t(255 - x * 3) % 256 << 8 | uint32_t(x * y * 7) % 256);
  const auto backdropPng = MakePng(W + 8, H, backdrop);
  ASSERT_NE(LoadSpriteFromMemory(5, backdropPng.data(), int(backdropPng.size()), SpriteAlphaBlending), 0);
  std::vector<uint32_t> panel;        // opaque, shaded (a single colour would be drawn as a box)
  for (int i = 0; i < 44 * 36; ++i) panel.push_back(0xFF302820u + uint32_t(i % 44));
  const auto panelPng = MakePng(44, 36, panel);
  ASSERT_NE(LoadSpriteFromMemory(6, panelPng.data(), int(panelPng.size()), SpriteAlphaBlending), 0);
  std::vector<uint32_t> every;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      const uint32_t alpha = (x % 8 == 5) ? 0 : uint32_t(y * 32 + x) / 2;   // a column of holes now and then
      every.push_back(alpha << 24 | uint32_t(x * 8) << 16 | uint32_t(255 - y * 16) << 8 | uint32_t(x * y * 5) % 256);
    }
  const auto everyPng = MakePng(32, 16, every);
  ASSERT_NE(LoadSpriteFromMemory(8, everyPng.data(), int(everyPng.size()), SpriteAlphaBlending), 0);
  auto frame = [](int n, bool whole) {
    if (whole) FillBoxColor(0, 0, 1, 1, MakeRGB(1, 2, 3));
    DrawSpriteOpaque(5, -(n % 8), 0);
    DrawSpriteAlpha(6, 2, 2);
    DrawSpriteAlpha(8, 30, 28);
    DrawSpriteAlpha(8, 27, 31);
    if (n >= 16) DrawSpriteFaded(8, 1, 30, 150);
  };
  const auto direct = DrawnWhole(frame, 32);
  for (int n = 0; n < 32; ++n) {
    frame(n, false);
    PresentFrame();
    EXPECT_TRUE(WholeScreen() == direct[size_t(n)]) << "frame " << n;
  }
}

// A window event may take the pixels the screen kept: a resize gives the window new ones, black.
// The frame after it comes out whole, whether it is the cache picture alone as the frame before
// was, its draws would be held over the cache picture and drawn only where they changed, or
// drawn over the overlay's cover left from the last frame.
TEST_F(FrameCache, AFrameAfterAWindowEventThatLosesTheScreensPixelsComesOutWhole) {
  LoadPanel();
  const struct {
    const char* name;
    void (*frame)(int n, bool whole);
  } cases[] = {
      {"the cached board alone, unchanged",
       [](int, bool whole) {
         if (whole) FillBoxColor(0, 0, 1, 1, MakeRGB(1, 2, 3));
         Board();
       }},
      {"a piece moving over the cached board",
       [](int n, bool whole) {
         if (whole) FillBoxColor(0, 0, 1, 1, MakeRGB(1, 2, 3));
         Board();
         DrawSpriteAlpha(4, 2 + 3 * (n % 7), 30);
       }},
      {"a panel over a moving backdrop", PanelFrame},
  };
  SDL_Window* window = SDL_GetWindowFromID(Uint32(GetWindowHandle(0)));
  ASSERT_NE(window, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    constexpr int kFrames = 12, kLost = 8;   // the pixels are lost before frame kLost
    const auto direct = DrawnWhole(c.frame, kFrames);
    for (int n = 0; n < kFrames; ++n) {
      if (n == kLost) {
        const auto kept = WholeScreen();
        SDL_SetWindowSize(window, W + 2, H);
        SDL_SetWindowSize(window, W, H);
        while (PollWindowEvent() != 0) {
        }
        if (WholeScreen() == kept) GTEST_SKIP() << "the window kept its pixels through a resize";
      }
      c.frame(n, false);
      PresentFrame();
      EXPECT_TRUE(WholeScreen() == direct[size_t(n)]) << "frame " << n;
    }
    for (int n = 0; n < 2; ++n) PresentFrame();   // no history for the next case
  }
}

TEST_F(FrameCache, ASpriteChangedBetweenOrWithinFramesShowsAsItIsAtEachDraw) {
  for (int n = 0; n < 5; ++n) {
    Board();
    PresentFrame();
  }
  Board();
  const uint32_t plain = ScreenPixel(1, 1);
  PresentFrame();
  // Drawn on between frames: the next frame shows the new picture.
  Paint(2, MakeRGB(255, 0, 0));
  Board();
  const uint32_t painted = ScreenPixel(1, 1);
  EXPECT_NE(painted, plain);
  EXPECT_LT(Channel(painted, 8), Channel(plain, 8)) << "red in place of orange";
  PresentFrame();
  for (int n = 0; n < 4; ++n) {
    Board();
    PresentFrame();
  }
  // Drawn on in the middle of a frame whose board came from the cache: the board keeps the red
  // that was there when it was drawn, the draw after the change shows green.
  Board();
  Paint(2, MakeRGB(0, 255, 0));
  DrawSpriteAlpha(2, 0, 32);
  EXPECT_EQ(ScreenPixel(1, 1), painted);
  const uint32_t green = ScreenPixel(1, 33);
  EXPECT_GT(Channel(green, 8), Channel(green, 16));
  PresentFrame();

  // A frame that leaves the board halfway: the draws it shared with the cache are made as well.
  DrawSpriteOpaque(1, 0, 0);
  DrawSpriteAlpha(2, 0, 0);
  const uint32_t half = ScreenPixel(1, 1);
  PresentFrame();
  for (int n = 0; n < 4; ++n) {
    Board();
    PresentFrame();
  }
  // Its shared draws still owed when a sprite they show is drawn on: they show it as it was.
  DrawSpriteOpaque(1, 0, 0);
  DrawSpriteAlpha(2, 0, 0);
  Paint(2, MakeRGB(0, 0, 255));
  DrawSpriteAlpha(4, 20, 20);
  EXPECT_EQ(ScreenPixel(20, 20), 0xFFFFFFu);
  EXPECT_EQ(ScreenPixel(40, 40), 0x204060u) << "the board's other pieces are not drawn";
  EXPECT_EQ(ScreenPixel(1, 1), half);

  // A sprite of the cached board freed between frames: the board draws without it.
  PresentFrame();
  for (int n = 0; n < 4; ++n) {
    Board();
    PresentFrame();
  }
  FreeSpriteSlot(3);
  Board();
  EXPECT_EQ(ScreenPixel(17, 1), 0x204060u);
}

TEST_F(FrameCache, AnUnchangedFrameIsPresentedOnceUntilItChangesOrTheWindowIsPaintedOver) {
  auto presentsOf = [](void (*frame)(), int frames) {
    const int before = presents;
    for (int n = 0; n < frames; ++n) {
      frame();
      PresentFrame();
    }
    return presents - before;
  };
  auto board = [] { Board(); };
  auto moved = [] {
    Board();
    DrawSpriteAlpha(4, 30, 40);
  };
  Board();
  const uint32_t boardPixel = ScreenPixel(40, 45);
  PresentFrame();
  EXPECT_LE(presentsOf(board, 6), 4) << "presented until the cache holds the board";
  EXPECT_EQ(presentsOf(board, 6), 0);
  // A piece over the board: presented until the longer frame is cached and shown once.
  EXPECT_EQ(presentsOf(moved, 1), 1);
  EXPECT_LE(presentsOf(moved, 6), 4);
  EXPECT_EQ(presentsOf(moved, 3), 0);
  // Painted over: the next frame is presented although it has not changed, then no more.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_EXPOSED;
  e.window.windowID = Uint32(GetWindowHandle(0));
  SDL_PushEvent(&e);
  while (PollWindowEvent() != 0) {
  }
  EXPECT_EQ(presentsOf(moved, 1), 1);
  EXPECT_EQ(presentsOf(moved, 2), 0);
  // Frames not presented still count as frames, and the screen still shows them.
  const uint64_t frames = platform_internal::FrameNumber();
  presentsOf(moved, 2);
  EXPECT_EQ(platform_internal::FrameNumber(), frames + 2);
  moved();
  EXPECT_EQ(ScreenPixel(31, 41), 0xFFFFFFu);
  EXPECT_EQ(ScreenPixel(40, 45), boardPixel);
}

// A layer scrolled up by whole rows of its pictures, with only the freed rows composed anew, shows
// what composing it whole shows; a scroll whose freed rows would go round the layer's end is
// refused, and the layer is then composed whole.
TEST_F(FrameCache, AScrolledLayerShowsWhatComposingItWholeShows) {
  constexpr int kRows = 4;   // of 16 pixels: the layer is a row taller than the screen
  std::vector<int> grid;     // the sprite of each picture, row after row
  for (int i = 0; i < kRows * 4; ++i) grid.push_back(2 + i % 3 % 2);
  auto drawRows = [&](int from, int dy) {
    for (int i = from * 4; i < kRows * 4; ++i) DrawSpriteFaded(grid[size_t(i)], i % 4 * 16, i / 4 * 16 + dy, 200);
  };
  ASSERT_NE(BeginScreenLayer(1, W, kRows * 16), 0);
  drawRows(0, 0);
  EndScreenLayer();
  const struct {
    int rows;
    bool scrolls;
  } steps[] = {{1, true}, {1, true}, {3, false}, {2, true}, {1, true}, {1, true}};
  int next = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE("a scroll of " + std::to_string(step.rows));
    grid.erase(grid.begin(), grid.begin() + step.rows * 4);
    for (int i = 0; i < step.rows * 4; ++i) grid.push_back(2 + (next++ * 7 / 3) % 2);
    ASSERT_EQ(ScrollScreenLayer(1, step.rows * 16) != 0, step.scrolls);
    if (step.scrolls) {
      drawRows(kRows - step.rows, 0);
    } else {
      ASSERT_NE(BeginScreenLayer(1, W, kRows * 16), 0);
      drawRows(0, 0);
    }
    EndScreenLayer();
    ASSERT_NE(DrawScreenLayer(1, 0, -5), 0);
    PresentFrame();
    const std::vector<uint32_t> scrolled = WholeScreen();
    ClearScreenColor(MakeRGB(0, 0, 0));
    drawRows(0, -5);
    PresentFrame();
    EXPECT_TRUE(WholeScreen() == scrolled);
  }
  FreeScreenLayer(1);
}

}  // namespace
