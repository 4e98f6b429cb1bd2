// The front end of the rules of play in the whole game: what each report of the rules sounds
// like, in the order the rules act, the screens it enters and the pictures it gives the rules'
// state (the rules themselves: tests/rules_play.cpp).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/audio.h"
#include "game/hover.h"
#include "game/loop.h"
#include "game/play.h"
#include "game/play_front.h"
#include "game/scores.h"
#include "game/screen.h"
#include "game/screens/screens.h"
#include "game/settings.h"
#include "game/sounds.h"
#include "game/sprites.h"
#include "game/startup.h"
#include "platform/system/sound.h"
#include "tests/play_board.h"

namespace {

class PlayFrontTest : public PlayBoard {
 protected:
  static void SetUpTestSuite() { PrepareGame(); }

  void SetUp() override {
    ScreenWidth = 1920;
    ScreenHeight = 1080;
    ComputeLayout();  // TileSize 96
    for (auto& row : BestScores)
      for (auto& v : row) v = 0;
    SwitchMusicOnStart = 0;
    Start(ModeEasy, SizeSmall);
  }

  // Points the sound service's trace at a fresh file: the effects started from here on are
  // listed by Played() as "sound/flags/volume" (the trace lists plays of unloaded sounds too).
  void ListenForSounds() {
    trace = ::testing::TempDir() + "lumivex-play-sounds-" + std::to_string(getpid()) + "-" +
            std::to_string(traceCount++) + ".txt";
    std::remove(trace.c_str());
    setenv("LUMIVEX_SOUND_TRACE", trace.c_str(), 1);
  }
  std::vector<std::string> Played() {
    setenv("LUMIVEX_SOUND_TRACE", "", 1);
    PlaySoundChannel(-1, SoundPlayMultichannel, 0);  // the service notices and closes the file
    std::vector<std::string> plays;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
      int sound, flags, volume;
      auto at = line.find("op=play ");
      if (at == std::string::npos) continue;
      if (std::sscanf(line.c_str() + at, "op=play sound=%d channel=%*u flags=%d volume=%d", &sound,
                      &flags, &volume) == 3 && sound >= 0)
        plays.push_back(std::to_string(sound) + "/" + std::to_string(flags) + "/" +
                        std::to_string(volume));
    }
    std::remove(trace.c_str());
    return plays;
  }
  static std::string Sfx(int sound) { return std::to_string(sound) + "/2/" + std::to_string(MusicVolume); }

  // An easy game on the small board with row 3 and column 2 full but for the cell where they
  // cross, and shape 1 picked up from slot 0: dropped on (2, 3) it completes both lines.
  void PickUpTheCrossingOfRow3AndColumn2() {
    Start(ModeEasy, SizeSmall);
    for (int c = 0; c < 8; c++)
      if (c != 2) Fill(c, 3, 1 + c);
    for (int r = 0; r < BoardRows; r++)
      if (r != 3) Fill(2, r, 1 + r);
    PickUp(0, 1);
  }

  std::string trace;
  static inline int traceCount = 0;
};

TEST_F(PlayFrontTest, RejectsPlacementsAndClearsSoundAsTheyHappen) {
  Fill(3, 4, 5);
  PickUp(2, 9);
  MusicVolume = 37;
  ListenForSounds();
  DropOnCell(2, 3);  // the square's cells (2,3) (3,3) (2,4) (3,4)
  EXPECT_EQ(Played(), std::vector<std::string>{"2/2/37"});
  MusicVolume = 100;
  // With the effects switched off the same reject is silent.
  SoundsOn = 0;
  PickUp(2, 9);
  ListenForSounds();
  DropOnCell(2, 3);
  EXPECT_EQ(Played(), std::vector<std::string>{});
  SoundsOn = 1;

  // Shape 1 at (2, 3) completes row 3 and column 2: the place sound, then the clear sound.
  PickUpTheCrossingOfRow3AndColumn2();
  ListenForSounds();
  DropOnCell(2, 3);
  EXPECT_EQ(Played(), (std::vector<std::string>{Sfx(SfxPlace), Sfx(SfxLinesCleared)}));
  EXPECT_EQ(Score, 50);
  EXPECT_EQ(GameState, StatePlay);
}

// The best itself is raised by the game-over panel once it is drawn (headless here, so it is not);
// the board-screen tests check that with a screen. The sound is chosen by the same comparison.
TEST_F(PlayFrontTest, GameOverPlaysTheNewBestSoundOnlyWhenStrictlyHigher) {
  const int bests[] = {0, 9, 10, 11, -20};
  for (int before : bests) {
    SCOPED_TRACE(::testing::Message() << "best before " << before);
    BestScores[ModeNormal][SizeSmall] = before;
    PickUpTheLastMove();
    ListenForSounds();
    DropOnCell(1, 0);
    EXPECT_EQ(Played(), (std::vector<std::string>{
                            Sfx(SfxPlace), Sfx(before < 10 ? SfxNewBest : SfxGameOver)}));
    EXPECT_EQ(BestScores[ModeNormal][SizeSmall], before);
    EXPECT_EQ(GameState, StateGameOver);
  }
}

// A new game enters play with the pause button plain and the game-over items unhovered, and lays
// the border one tile around the board: 1920 x 1080, T 96, the board's top at 96.
TEST_F(PlayFrontTest, ANewGameEntersPlayInsideItsBorder) {
  ASSERT_EQ(TileSize, 96);
  ASSERT_EQ(BoardTop, 96);
  struct Case {
    int size;
    Box top, bottom, left, right, topLeft, topRight, bottomLeft, bottomRight;
  };
  const Case cases[] = {
      {SizeSmall, {576, 0, 768, 96}, {576, 864, 768, 96}, {480, 96, 96, 768}, {1344, 96, 96, 768},
       {480, 0, 192, 192}, {1248, 0, 192, 192}, {480, 768, 192, 192}, {1248, 768, 192, 192}},
      {SizeLarge, {192, 0, 1536, 96}, {192, 864, 1536, 96}, {96, 96, 96, 768}, {1728, 96, 96, 768},
       {96, 0, 192, 192}, {1632, 0, 192, 192}, {96, 768, 192, 192}, {1632, 768, 192, 192}},
  };
  auto Same = [](const Box& a, const Box& b) { return a.X == b.X && a.Y == b.Y && a.W == b.W && a.H == b.H; };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "size " << c.size);
    PauseButtonSprite = SpritePauseButtonLit;
    GameOverHover = 2;
    GameState = StateGameOver;
    BoardSize = c.size;
    StartNewGame();
    EXPECT_EQ(GameState, StatePlay);
    EXPECT_EQ(PauseButtonSprite, SpritePauseButton);
    EXPECT_EQ(GameOverHover, 0);
    EXPECT_TRUE(Same(BoardBorder.Top, c.top));
    EXPECT_TRUE(Same(BoardBorder.Bottom, c.bottom));
    EXPECT_TRUE(Same(BoardBorder.Left, c.left));
    EXPECT_TRUE(Same(BoardBorder.Right, c.right));
    EXPECT_TRUE(Same(BoardBorder.TopLeft, c.topLeft));
    EXPECT_TRUE(Same(BoardBorder.TopRight, c.topRight));
    EXPECT_TRUE(Same(BoardBorder.BottomLeft, c.bottomLeft));
    EXPECT_TRUE(Same(BoardBorder.BottomRight, c.bottomRight));
  }
}

// The pointer becomes the rules' moves in play alone: a press in a slot's box picks its shape up,
// and a release drops it where the corner of its picture lies, the pointer less the offsets at
// which the pointer holds the picture. Under the pause menu neither acts and the fade stands.
TEST_F(PlayFrontTest, ThePointerMovesShapesInPlayOnly) {
  ASSERT_EQ(TileSize, 96);
  const SlotRect& s = SlotBoxes[1];
  const int mx = (s.X1 + s.X2) / 2, my = (s.Y1 + s.Y2) / 2;
  GameState = StatePauseMenu;
  Slots[1].Shape = 1;
  PickUpShape(mx, my);
  EXPECT_EQ(Dragging, 0);
  GameState = StatePlay;
  PickUpShape(s.X1, my);  // on the box's edge
  EXPECT_EQ(Dragging, 0);
  PickUpShape(mx, my);
  ASSERT_EQ(Dragging, 1);
  EXPECT_EQ(DragSlot, 1);
  // A release while paused leaves the drag going; the first release in play ends it.
  GameState = StatePauseMenu;
  DropDraggedShape(CellX(5) + 48, CellY(6) + 48);
  EXPECT_EQ(Dragging, 1);
  GameState = StatePlay;
  const int offsets[][2] = {{48, 48}, {0, 0}, {144, 48}, {-30, 200}};
  for (const auto& o : offsets) {
    SCOPED_TRACE(::testing::Message() << "offsets " << o[0] << ", " << o[1]);
    Start(ModeEasy, SizeSmall);
    PickUp(1, 1);
    DragOffsetX = o[0];
    DragOffsetY = o[1];
    DropDraggedShape(CellX(5) + o[0], CellY(6) + o[1]);
    EXPECT_EQ(Dragging, 0);
    EXPECT_EQ(Board[5][6].Kind, 1);
  }
  // Outside the window the pointer reads -1, -1: off the board.
  Start(ModeEasy, SizeSmall);
  PickUp(0, 1);
  ListenForSounds();
  DropDraggedShape(-1, -1);
  EXPECT_EQ(Played(), std::vector<std::string>{Sfx(SfxReject)});
  EXPECT_EQ(Dragging, 0);

  // Shape 1 at (2, 3) completes row 3 and column 2; the fade runs in play and stands still paused.
  PickUpTheCrossingOfRow3AndColumn2();
  DropOnCell(2, 3);
  ASSERT_EQ(ClearEffectActive, 1);
  UpdateFrameTimers();
  EXPECT_EQ(ClearEffectFrame, 1);
  GameState = StatePauseMenu;
  for (int i = 0; i < 5; i++) UpdateFrameTimers();
  EXPECT_EQ(ClearEffectFrame, 1);
  GameState = StatePlay;
  UpdateFrameTimers();
  EXPECT_EQ(ClearEffectFrame, 2);
}

// The rules hold kinds; the front end shows each with its picture. A slot shows the blank square
// while its shape is dragged and while it offers nothing; the fade loses 16 of its opacity a frame.
TEST_F(PlayFrontTest, TheRulesStateShowsWithItsPictures) {
  for (int k = 0; k <= ShapeCount; k++) {
    GemSprites[k] = 5000 + k;
    GemFxSprites[k] = 6000 + k;
    ShapeIconSprites[k] = 8000 + k;
  }
  Fill(4, 5, 7);
  EXPECT_EQ(CellSprite(Board[4][5]), 5007);
  EXPECT_EQ(CellSprite(Board[4][4]), 5000);
  EXPECT_EQ(FadeSprite(ClearEffect{3, 0, 0}), 6003);
  EXPECT_EQ(FadeSprite(ClearEffect{0, 0, 0}), 0);

  Start(ModeNormal, SizeSmall);
  Slots[0].Shape = 4;
  Slots[1].Shape = 0;
  PickUp(2, 9);
  EXPECT_EQ(SlotSprite(0), 8004);
  EXPECT_EQ(SlotSprite(1), SpriteEmptySlot);
  EXPECT_EQ(SlotSprite(2), SpriteEmptySlot) << "dragged";
  DropOnCell(7, 7);  // the square does not fit there: back to its slot
  EXPECT_EQ(SlotSprite(2), 8009);
  PickUp(2, 1);
  DropOnCell(0, 0);  // placed: normal mode leaves the slot empty
  EXPECT_EQ(SlotSprite(2), SpriteEmptySlot);

  const int alphas[][2] = {{0, 255}, {1, 239}, {8, 127}, {15, 15}};
  for (const auto& a : alphas) {
    ClearEffectFrame = a[0];
    EXPECT_EQ(FadeAlpha(), a[1]) << "frame " << a[0];
  }
}

}  // namespace
