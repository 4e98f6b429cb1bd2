// The board screen drawn headless on the real game data, probed pixel by pixel at three screen
// sizes: cells, a slot, the bottom bar's boxes, the seams of the frame pieces, a dragged shape
// and a fading gem.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/assets.h"
#include "game/board_draw.h"
#include "game/languages.h"
#include "game/loop.h"
#include "game/play.h"
#include "game/play_front.h"
#include "game/score_boxes.h"
#include "game/scores.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/sprites.h"
#include "game/startup.h"
#include "platform/screen/draw.h"
#include "platform/core/file.h"
#include "platform/screen/font.h"
#include "platform/screen/image.h"
#include "platform/system/input.h"
#include "platform/pack/pack.h"
#include "platform/screen/screen.h"
#include "platform/screen/sprite.h"
#include "platform/core/system.h"
#include "tests/game_grab.h"
#include "tests/game_in_process.h"

namespace fs = std::filesystem;

namespace {

// A cell's top-left corner on the screen, as the layout places the board of the game.
struct CellCorner {
  int X, Y;
};
CellCorner CornerOf(int column, int row) { return {CellX(column), CellY(row)}; }

// Pixels of a and b that differ, within the box (x, y, w, h) and outside it.
struct Diff {
  int inside = 0, outside = 0;
};
Diff Compare(const Image& a, const Image& b, int x, int y, int w, int h) {
  Diff d;
  for (int py = 0; py < a.height; py++)
    for (int px = 0; px < a.width; px++)
      if (a.At(px, py) != b.At(px, py)) {
        bool in = px >= x && px < x + w && py >= y && py < y + h;
        (in ? d.inside : d.outside)++;
      }
  return d;
}

bool SameBox(const Image& a, const Image& b, int x, int y, int w, int h) {
  for (int py = y; py < y + h; py++)
    for (int px = x; px < x + w; px++)
      if (a.At(px, py) != b.At(px, py)) return false;
  return true;
}

class BoardScreenTest : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    if (!StartGameInProcess()) return;  // each test fails on its own below
    LoadLanguage(GameDir + "Lumivex.languages", "en_GB");  // the mode labels' texts
    StartServices();
    // Only the fonts of the first pack pass are needed here; decoding the music would double the
    // time of every run.
    int pack = OpenPackFile(-1, DataPackPath(), BlzPackFormat);
    if (pack == 0) return;
    for (const char* entry : {FontEntryName, FontBoldEntryName}) {
      const std::string font = GameTempDir() + entry;
      if (ExtractPackEntryToFile(pack, font, entry) <= 0) return;
      RegisterPrivateFont(font);
    }
    ClosePackFile(pack);
    ready = true;
  }
  static void TearDownTestSuite() {
    std::remove((::testing::TempDir() + "lumivex-board-" + std::to_string(getpid()) + ".bmp").c_str());
    EndGameInProcess();
  }

  void SetUp() override {
    ASSERT_TRUE(ready) << "the game data is missing in " << GameDir;
    if (openResolution != GetParam()) {
      // A screen of the other size first: closed as the settings screen's re-open does.
      if (openResolution >= 0) {
        FreeSpriteSlot(-1);
        CloseScreenDevice();
        CloseWindowSlot(0);
      }
      GameScreen = ScreenWindowed;
      Resolution = GetParam();
      ChooseScreenSize();
      OpenGameScreen();
      ASSERT_NE(ScreenOpened, 0);
      ComputeLayout();
      LoadPictures();
      MakeGeneratedSprites();
      CreateFonts();
      FinishScreenSetup();
      openResolution = GetParam();
    }
    T = TileSize;
    GameMode = ModeEasy;
    BoardSize = SizeSmall;
    SwitchMusicOnStart = 0;
    StartNewGame();
    Fill(3, 2, 4);
    OfferFixedShapes();
  }

  void Fill(int column, int row, int kind) { Board[column][row].Kind = kind; }
  void OfferFixedShapes() {
    const int shapes[3] = {3, 5, 10};
    for (int s = 0; s < 3; s++) Slots[s].Shape = shapes[s];
  }
  Image DrawnBoard() {
    DrawBoardScreen();
    return Grab();
  }

  int T = 0;
  static inline bool ready = false;
  static inline int openResolution = -1;
};

TEST_P(BoardScreenTest, CellsShowTheirGemsOverTheGradient) {
  const Image board = DrawnBoard();
  ASSERT_EQ(board.width, ScreenWidth);
  ASSERT_EQ(board.height, ScreenHeight);
  const CellCorner filled = CornerOf(3, 2);
  const CellCorner empty = CornerOf(2, 2);
  // The same gems blended over the bare gradient, away from the frame and its corners.
  DrawSpriteOpaque(SpriteGradient, 0, 0);
  const Image gradient = Grab();
  DrawSpriteAlpha(GemSprites[4], filled.X, filled.Y);
  DrawSpriteAlpha(GemSprites[0], empty.X, empty.Y);
  const Image expected = Grab();
  EXPECT_TRUE(SameBox(board, expected, filled.X, filled.Y, T, T));
  EXPECT_TRUE(SameBox(board, expected, empty.X, empty.Y, T, T));
  // The probes see something: the socket is drawn, and a gem is not the socket.
  EXPECT_FALSE(SameBox(board, gradient, empty.X, empty.Y, T, T));
  Image shifted = board;
  for (int y = 0; y < T; y++)
    for (int x = 0; x < T; x++)
      shifted.px[size_t(empty.Y + y) * board.width + empty.X + x] = board.At(filled.X + x, filled.Y + y);
  EXPECT_FALSE(SameBox(board, shifted, empty.X, empty.Y, T, T));
}

TEST_P(BoardScreenTest, TheCentreSlotShowsItsIconOpaque) {
  const Image board = DrawnBoard();
  const SlotRect& s = SlotBoxes[1];
  // Drawn opaque, the icon covers its box whatever lies under it.
  for (int background : {MakeRGB(0, 0, 0), MakeRGB(255, 255, 255)}) {
    ClearScreenColor(background);
    DrawSpriteOpaque(ShapeIconSprites[5], s.X1, s.Y1);
    EXPECT_TRUE(SameBox(board, Grab(), s.X1, s.Y1, ButtonSize, ButtonSize));
  }
  // While its shape is dragged the slot is empty: the panel colour in its middle, and round it
  // the rounded rim every slot has (the same pixels as a slot with a shape).
  Dragging = 1;
  DragSlot = 1;
  const Image blank = DrawnBoard();
  Dragging = 0;
  EXPECT_EQ(blank.At(s.X1 + ButtonSize / 2, s.Y1 + ButtonSize / 2), 0x262320u);
  ClearScreenColor(MakeRGB(0, 0, 0));
  DrawSpriteOpaque(ShapeIconSprites[1], s.X1, s.Y1);
  const Image withShape = Grab();
  const int rim = ButtonSize / 10;
  EXPECT_TRUE(SameBox(blank, withShape, s.X1, s.Y1, ButtonSize, rim));
  EXPECT_TRUE(SameBox(blank, withShape, s.X1, s.Y1 + ButtonSize - rim, ButtonSize, rim));
  int rimPixels = 0;
  for (int x = s.X1; x < s.X1 + ButtonSize; x++) rimPixels += blank.At(x, s.Y1 + ButtonSize * 4 / 100) != 0x262320u;
  EXPECT_GT(rimPixels, ButtonSize / 2) << "no rim along the top";
}

TEST_P(BoardScreenTest, SlotsAndPauseButtonHideWhatLiesUnderThem) {
  // The same board over a white and a black background: what is drawn opaque does not change.
  Image over[2];
  for (int i = 0; i < 2; i++) {
    ASSERT_NE(BeginDrawing(GetSpriteDrawTarget(SpriteGradient)), 0);
    FillBoxColor(0, 0, ScreenWidth, ScreenHeight, i == 0 ? MakeRGB(255, 255, 255) : MakeRGB(0, 0, 0));
    EndDrawing();
    over[i] = DrawnBoard();
  }
  MakeGeneratedSprites();  // the gradient again, for the tests after this one
  EXPECT_FALSE(SameBox(over[0], over[1], 0, 0, ScreenWidth, ScreenHeight));
  EXPECT_TRUE(SameBox(over[0], over[1], SlotBoxes[1].X1, SlotBoxes[1].Y1, ButtonSize, ButtonSize));
  EXPECT_TRUE(SameBox(over[0], over[1], BoardLayout.PauseButton.Content.X, BoardLayout.PauseButton.Content.Y, T / 2 - 2, T / 2 - 2));
}

TEST_P(BoardScreenTest, EachBottomBarBoxChangesOnlyItsOwnContent) {
  const Image base = DrawnBoard();
  const int small = T / 2 - 2;
  // Content is drawn opaque in the panel colour; its top row is clear of the text.
  for (int x : {BoardLayout.ModeBox.Content.X + 5 * T / 4, BoardLayout.ScoreBox.Content.X + 3 * T / 4, BoardLayout.BestBox.Content.X + 3 * T / 4})
    EXPECT_EQ(base.At(x, BoardLayout.ScoreBox.Content.Y + 1), 0x262320u) << "x " << x;

  DrawScoreBox(88888);
  Image changed = DrawnBoard();
  Diff d = Compare(base, changed, BoardLayout.ScoreBox.Content.X, BoardLayout.ScoreBox.Content.Y, 3 * T / 2 - 2, small);
  EXPECT_GT(d.inside, 0);
  EXPECT_EQ(d.outside, 0);
  DrawScoreBox(0);

  DrawBestBox(-4711);
  changed = DrawnBoard();
  d = Compare(base, changed, BoardLayout.BestBox.Content.X, BoardLayout.BestBox.Content.Y, 3 * T / 2 - 2, small);
  EXPECT_GT(d.inside, 0);
  EXPECT_EQ(d.outside, 0);
  DrawBestBox(0);
  EXPECT_TRUE(SameBox(base, DrawnBoard(), 0, 0, ScreenWidth, ScreenHeight));

  PauseButtonSprite = SpritePauseButtonLit;
  changed = DrawnBoard();
  d = Compare(base, changed, BoardLayout.PauseButton.Content.X, BoardLayout.PauseButton.Content.Y, small, small);
  EXPECT_GT(d.inside, 0);
  EXPECT_EQ(d.outside, 0);
  PauseButtonSprite = SpritePauseButton;

  // Another mode draws another label and nothing else.
  GameMode = ModeUnpredictable;
  StartNewGame();
  Fill(3, 2, 4);
  OfferFixedShapes();
  changed = DrawnBoard();
  d = Compare(base, changed, BoardLayout.ModeBox.Content.X, BoardLayout.ModeBox.Content.Y, 5 * T / 2 - 2, small);
  EXPECT_GT(d.inside, 0);
  EXPECT_EQ(d.outside, 0);
}

// The frame, tray and bottom-bar pieces lie on the gradient without a seam: where a piece's
// picture ends, whatever shadow darkens the gradient just inside it darkens it as much just
// outside, so no rectangle or step of brightness shows; and the rim between each box's content
// and its frame is in the panel colour, not a line of the gradient. On all three board sizes.
TEST_P(BoardScreenTest, PiecesFadeIntoTheGradientWithoutASeam) {
  struct Piece {
    const char* name;
    int sprite;
    const Box& at;  // where the layout puts it, as large as its picture
  };
  // The inside of a bar box, w wide between its edges.
  struct Rim {
    const char* name;
    const BarBox& box;
    int w;
  };
  // How much a pixel darkens the gradient under it, when it is the gradient under a shadow
  // (every channel the same fraction of the gradient's); -1 when it is anything else.
  auto Shade = [](uint32_t drawn, uint32_t under) {
    const int c[3] = {int(drawn >> 16 & 255), int(drawn >> 8 & 255), int(drawn & 255)};
    const int g[3] = {int(under >> 16 & 255), int(under >> 8 & 255), int(under & 255)};
    const double f = double(c[0] + c[1] + c[2]) / (g[0] + g[1] + g[2]);
    if (f < 0.35 || f > 1.01) return -1.0;
    for (int i = 0; i < 3; i++)
      if (std::abs(c[i] - g[i] * f) > 3) return -1.0;
    return f;
  };
  for (int size : {SizeSmall, SizeMedium, SizeLarge}) {
    BoardSize = size;
    StartNewGame();
    OfferFixedShapes();
    const Image board = DrawnBoard();
    DrawSpriteOpaque(SpriteGradient, 0, 0);
    const Image gradient = Grab();
    const Layout& L = BoardLayout;
    const Piece pieces[] = {
        {"frame top", SpriteFrameTop, BoardBorder.Top},
        {"frame bottom", SpriteFrameBottom, BoardBorder.Bottom},
        {"frame left", SpriteFrameRight, BoardBorder.Left},
        {"frame right", SpriteFrameLeft, BoardBorder.Right},
        {"corner top left", SpriteDecorTopLeft, BoardBorder.TopLeft},
        {"corner top right", SpriteDecorTopRight, BoardBorder.TopRight},
        {"corner bottom left", SpriteDecorBottomLeft, BoardBorder.BottomLeft},
        {"corner bottom right", SpriteDecorBottomRight, BoardBorder.BottomRight},
        {"tray top", SpriteTrayTop, L.TrayTop},
        {"tray left", SpriteTrayLeft, L.TrayLeft},
        {"tray right", SpriteTrayRight, L.TrayRight},
        {"tray corner left", SpriteDecorTopLeft, L.TrayCornerLeft},
        {"tray corner right", SpriteDecorTopRight, L.TrayCornerRight},
        {"pause top", SpritePauseTopEdge, L.PauseButton.TopEdge},
        {"pause bottom", SpritePauseBottomEdge, L.PauseButton.BottomEdge},
        {"pause left cap", SpriteCapLeft, L.PauseButton.LeftCap},
        {"pause right cap", SpriteCapRight, L.PauseButton.RightCap},
        {"mode top", SpriteModeTopEdge, L.ModeBox.TopEdge},
        {"mode bottom", SpriteModeBottomEdge, L.ModeBox.BottomEdge},
        {"mode left cap", SpriteCapLeft, L.ModeBox.LeftCap},
        {"mode right cap", SpriteCapRight, L.ModeBox.RightCap},
        {"score top", SpriteScoreTopEdge, L.ScoreBox.TopEdge},
        {"score bottom", SpriteScoreBottomEdge, L.ScoreBox.BottomEdge},
        {"score left cap", SpriteCapLeft, L.ScoreBox.LeftCap},
        {"score right cap", SpriteCapRight, L.ScoreBox.RightCap},
        {"best top", SpriteScoreTopEdge, L.BestBox.TopEdge},
        {"best bottom", SpriteScoreBottomEdge, L.BestBox.BottomEdge},
        {"best left cap", SpriteCapLeft, L.BestBox.LeftCap},
        {"best right cap", SpriteCapRight, L.BestBox.RightCap},
    };
    // The contents are opaque: only their sizes are the layout's.
    const Piece contents[] = {{"pause", PauseButtonSprite, L.PauseButton.Content},
                              {"mode", SpriteModeLabel, L.ModeBox.Content},
                              {"score", SpriteScoreBox, L.ScoreBox.Content},
                              {"best", SpriteBestBox, L.BestBox.Content}};
    for (const Piece& p : contents) {
      EXPECT_EQ(GetSpriteWidth(p.sprite), p.at.W) << p.name;
      EXPECT_EQ(GetSpriteHeight(p.sprite), p.at.H) << p.name;
    }
    int compared = 0;
    for (const Piece& p : pieces) {
      const int w = GetSpriteWidth(p.sprite), h = GetSpriteHeight(p.sprite);
      EXPECT_EQ(w, p.at.W) << p.name;
      EXPECT_EQ(h, p.at.H) << p.name;
      ASSERT_GT(w, 0) << p.name;
      int worstX = 0, worstY = 0;
      double worst = 0;
      // Each border pixel of the picture against its neighbour outside the picture: the change
      // of shade between them, less the slope of the shade on either side (a steep shadow of a
      // neighbouring piece may cross the border; a seam is a jump beyond that slope).
      auto Across = [&](int xi, int yi, int dx, int dy) {  // the border lies after (xi, yi)
        const int xs[4] = {xi - dx, xi, xi + dx, xi + 2 * dx}, ys[4] = {yi - dy, yi, yi + dy, yi + 2 * dy};
        double f[4];
        for (int k = 0; k < 4; k++) {
          if (xs[k] < 0 || ys[k] < 0 || xs[k] >= ScreenWidth || ys[k] >= ScreenHeight) return;
          f[k] = Shade(board.At(xs[k], ys[k]), gradient.At(xs[k], ys[k]));
          if (f[k] < 0) return;
        }
        compared++;
        const double jump = std::abs((f[2] - f[1]) - ((f[1] - f[0]) + (f[3] - f[2])) / 2);
        if (jump > worst) worst = jump, worstX = xi, worstY = yi;
      };
      for (int i = 0; i < w; i++) {
        Across(p.at.X + i, p.at.Y - 1, 0, 1);
        Across(p.at.X + i, p.at.Y + h - 1, 0, 1);
      }
      for (int i = 0; i < h; i++) {
        Across(p.at.X - 1, p.at.Y + i, 1, 0);
        Across(p.at.X + w - 1, p.at.Y + i, 1, 0);
      }
      EXPECT_LE(worst, 0.04) << p.name << " on board size " << size << ": a step of " << worst
                             << " in brightness at (" << worstX << ", " << worstY << ")";
    }
    EXPECT_GT(compared, 1000) << "the probes see the gradient beside the pieces";

    const Rim rims[] = {
        {"pause", L.PauseButton, T / 2},
        {"mode", L.ModeBox, 5 * T / 2},
        {"score", L.ScoreBox, 3 * T / 2},
        {"best", L.BestBox, 3 * T / 2},
    };
    for (const Rim& r : rims) {
      const int x0 = r.box.TopEdge.X, top = r.box.TopEdge.Y + T / 2, bottom = r.box.BottomEdge.Y;
      int off = 0;
      for (int x = x0; x < x0 + r.w; x++)
        off += (board.At(x, top) != 0x262320u) + (board.At(x, bottom - 1) != 0x262320u);
      for (int y = top; y < bottom; y++)
        off += (board.At(x0, y) != 0x262320u) + (board.At(x0 + r.w - 1, y) != 0x262320u);
      EXPECT_EQ(off, 0) << r.name << " box on board size " << size << ": rim pixels not in the panel colour";
    }
  }
}

// A pick-up holds the shape's picture by its middle, and the drop anchors the shape where the
// picture's corner is: the pointer less those offsets, across and down.
TEST_P(BoardScreenTest, APickUpHoldsTheShapeByItsMiddleAndTheDropByItsCorner) {
  struct Case {
    int shape, columns, rows;
  };
  for (const Case c : {Case{5, 1, 4}, Case{3, 3, 2}, Case{11, 3, 3}}) {
    SCOPED_TRACE(::testing::Message() << "shape " << c.shape);
    StartNewGame();
    Slots[0].Shape = c.shape;
    PickUpShape((SlotBoxes[0].X1 + SlotBoxes[0].X2) / 2, (SlotBoxes[0].Y1 + SlotBoxes[0].Y2) / 2);
    ASSERT_EQ(Dragging, 1);
    EXPECT_EQ(DragOffsetX, c.columns * T / 2);
    EXPECT_EQ(DragOffsetY, c.rows * T / 2);
    DropDraggedShape(CellX(2) + DragOffsetX, CellY(1) + DragOffsetY);
    EXPECT_EQ(Dragging, 0);
    int filled = 0;
    for (const ShapeCell& cell : ShapeCells[c.shape]) filled += Board[2 + cell.DX][1 + cell.DY].Kind == c.shape;
    EXPECT_EQ(filled, static_cast<int>(ShapeCells[c.shape].size()));
  }
}

TEST_P(BoardScreenTest, TheDraggedShapeFollowsTheMouseUnderTheFadingGems) {
  const Image base = DrawnBoard();
  const CellCorner at = CornerOf(4, 3);
  Dragging = 1;
  DragShape = 11;
  DragSlot = 1;
  // The board as it shows without the drag: the dragged shape's slot blank all the same.
  auto DrawWithoutTheDrag = [] {
    Dragging = 0;
    Slots[1].Shape = 0;
    DrawBoardScreen();
    Slots[1].Shape = 5;
  };
  DragOffsetX = GetSpriteWidth(ShapeSprites[11]) / 2;
  DragOffsetY = GetSpriteHeight(ShapeSprites[11]) / 2;
  ASSERT_EQ(DragOffsetX, 3 * T / 2);

  // Full screen takes the screen mouse: the shape's corner lands on the cell's corner.
  GameScreen = ScreenFullscreen;
  SetMousePosition(at.X + DragOffsetX, at.Y + DragOffsetY);
  ASSERT_EQ(GetMouseX(), at.X + DragOffsetX);
  const Image dragged = DrawnBoard();
  DrawWithoutTheDrag();
  DrawSpriteAlpha(ShapeSprites[11], at.X, at.Y);
  EXPECT_TRUE(SameBox(dragged, Grab(), 0, 0, ScreenWidth, ScreenHeight));
  EXPECT_GT(Compare(base, dragged, at.X, at.Y, 3 * T, 3 * T).inside, 0);
  Dragging = 1;

  // A fading gem is drawn last, over the dragged shape, at the fade's opacity of its first and
  // last frame; only while the effect is active.
  ClearEffects.assign(1, ClearEffect{6, 5, 4});  // the cell one down and right of `at`
  std::vector<Image> fading;
  for (auto [frame, alpha] : {std::pair{0, 255}, std::pair{15, 15}}) {
    SCOPED_TRACE(::testing::Message() << "alpha " << alpha);
    ClearEffectFrame = frame;
    ClearEffectActive = 1;
    fading.push_back(DrawnBoard());
    ClearEffectActive = 0;
    EXPECT_TRUE(SameBox(DrawnBoard(), dragged, 0, 0, ScreenWidth, ScreenHeight));
    DrawSpriteFaded(GemFxSprites[6], at.X + T, at.Y + T, alpha);
    EXPECT_TRUE(SameBox(Grab(), fading.back(), 0, 0, ScreenWidth, ScreenHeight));
  }
  Diff d = Compare(fading[0], fading[1], at.X + T, at.Y + T, T, T);
  EXPECT_GT(d.inside, 0);
  EXPECT_EQ(d.outside, 0);
  ClearEffects.clear();

  // In the window modes the window mouse counts; outside the window it reads -1, -1.
  GameScreen = ScreenWindowed;
  const int wx = GetWindowMouseX(0), wy = GetWindowMouseY(0);
  const Image windowed = DrawnBoard();
  DrawWithoutTheDrag();
  DrawSpriteAlpha(ShapeSprites[11], wx - DragOffsetX, wy - DragOffsetY);
  EXPECT_TRUE(SameBox(windowed, Grab(), 0, 0, ScreenWidth, ScreenHeight));
  if (wx == -1 && wy == -1) {
    EXPECT_FALSE(SameBox(windowed, base, 0, 0, T, T));  // the shape's visible corner at the origin
  }
}

TEST_P(BoardScreenTest, GameOverRaisesTheBestOnlyWhenStrictlyHigher) {
  // Free cells on the diagonal and at (1, 0): shape 1 on (1, 0) fills no line and leaves no two
  // free cells side by side for the dominoes offered.
  for (int before : {0, 9, 10, 11}) {
    SCOPED_TRACE(::testing::Message() << "best before " << before);
    for (auto& row : BestScores)
      for (auto& v : row) v = 0;
    BestScores[ModeNormal][SizeMedium] = before;
    GameMode = ModeNormal;
    BoardSize = SizeMedium;
    StartNewGame();
    for (int c = 0; c <= BoardLastColumn; c++)
      for (int r = 0; r < BoardRows; r++)
        if (c != r && !(c == 1 && r == 0) && c < 8) Fill(c, r, 8);
    for (int c = 8; c <= BoardLastColumn; c++)
      for (int r = 0; r < BoardRows; r++)
        if ((c + r) % 2 == 1) Fill(c, r, 8);  // a chequerboard: no domino fits there either
    Slots[0].Shape = 1;
    Slots[1].Shape = 2;
    Slots[2].Shape = 2;
    Dragging = 1;
    DragShape = 1;
    DragSlot = 0;
    TryPlaceShape(1, 1, 0);
    ASSERT_EQ(GameState, StateGameOver);
    EXPECT_EQ(BestScores[ModeNormal][SizeMedium], before < 10 ? 10 : before);
    EXPECT_EQ(BestScores[ModeNormal][SizeSmall], 0);
    EXPECT_EQ(BestScores[ModeEasy][SizeMedium], 0);
  }
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, BoardScreenTest, ::testing::Values(0, 1, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 0   ? std::string("W1024x576")
                                  : info.param == 1 ? std::string("W1280x720")
                                                    : std::string("W1920x1080");
                         });

}  // namespace
