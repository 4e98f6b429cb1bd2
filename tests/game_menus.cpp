// The menu screens: the display-size rules, the panels and item records the builders make on the
// real game data at three screen heights, the game-over panel's best-score rule, and the screens as
// the frame draws them (probed; saved as BMP files when LUMIVEX_MENU_SHOTS names a folder).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/background.h"
#include "game/fonts.h"
#include "game/frame_draw.h"
#include "game/languages.h"
#include "game/loop.h"
#include "game/markup.h"
#include "game/colours.h"
#include "game/menus.h"
#include "game/play.h"
#include "game/play_front.h"
#include "game/scores.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/screen_table.h"
#include "game/settings_screen.h"
#include "game/sprites.h"
#include "game/startup.h"
#include "game/window_sizes.h"
#include "platform/screen/draw.h"
#include "platform/screen/font.h"
#include "platform/screen/image.h"
#include "platform/pack/pack.h"
#include "platform/screen/screen.h"
#include "platform/screen/screen_state.h"
#include "platform/screen/sprite.h"
#include "platform/core/system.h"
#include "tests/game_grab.h"
#include "tests/game_in_process.h"

namespace fs = std::filesystem;

namespace {

// --- The rules alone ---

struct SizeCase {
  int screenHeight;
  PanelDisplaySize main, square, page;
};
// Screen heights 720, 768 and 1080 (the window sizes 1280x720, 1366x768, 1920x1080).
const SizeCase SizeCases[] = {
    {720, {343, 455, 30}, {343, 343, 30}, {417, 525, 21}},
    {768, {366, 455, 32}, {366, 366, 32}, {417, 525, 21}},
    {1080, {515, 650, 45}, {515, 515, 45}, {595, 750, 30}},
};

void ExpectSize(const PanelDisplaySize& got, const PanelDisplaySize& want, const char* what, int h) {
  EXPECT_EQ(got.Width, want.Width) << what << " at height " << h;
  EXPECT_EQ(got.Height, want.Height) << what << " at height " << h;
  EXPECT_EQ(got.StripHeight, want.StripHeight) << what << " strips at height " << h;
}

TEST(MenuSizeRules, PanelsAndStripsAtThreeScreenHeights) {
  for (const SizeCase& c : SizeCases) {
    const PanelDisplaySize main = MainPanelDisplaySize(c.screenHeight, MainDesignWidth, MainDesignHeight);
    ExpectSize(main, c.main, "main panel", c.screenHeight);
    // The square panels are exactly as wide and as high as the main panel is wide.
    ExpectSize(SquarePanelDisplaySize(main.Width), c.square, "square panel", c.screenHeight);
    ExpectSize(PagePanelDisplaySize(c.screenHeight, PageDesignWidth, PageDesignHeight), c.page, "page",
               c.screenHeight);
  }
}

TEST(MenuSizeRules, WidthFromUnroundedAndHeightFromTruncatedHundredths) {
  // 799 / 100 = 7 for the height, but 7.99 for the width: the panel is wider than 7 * 65 would give.
  const PanelDisplaySize s = MainPanelDisplaySize(799, MainDesignWidth, MainDesignHeight);
  EXPECT_EQ(s.Height, 455);
  EXPECT_EQ(s.Width, 381);  // 7.99 * 65 * 1030 / 1404 = 381.0
  // A template without pixels gives no size rather than a division by zero.
  const PanelDisplaySize none = MainPanelDisplaySize(1080, 0, 0);
  EXPECT_EQ(none.Width, 0);
  EXPECT_EQ(PagePanelDisplaySize(1080, 1272, 0).Width, 0);
}

// --- The builders on the real data ---

int R(uint32_t p) { return int(p >> 16 & 255); }
int G(uint32_t p) { return int(p >> 8 & 255); }
int B(uint32_t p) { return int(p & 255); }
bool IsBlue(uint32_t p) { return B(p) > 150 && R(p) < 110 && B(p) - R(p) > 90; }
bool IsWhite(uint32_t p) { return R(p) > 200 && G(p) > 200 && B(p) > 200; }

// Pixels of a box that pass a test.
template <class Test>
int Count(const Image& img, int x1, int y1, int x2, int y2, Test test) {
  int n = 0;
  for (int y = std::max(0, y1); y < std::min(img.height, y2); y++)
    for (int x = std::max(0, x1); x < std::min(img.width, x2); x++) n += test(img.At(x, y)) ? 1 : 0;
  return n;
}

// A label's width in a font, measured on a scratch sprite as the builders measure on the panel.
int LabelWidth(int font, const std::string& text) {
  constexpr int Scratch = 900002;
  CreateBlankSprite(Scratch, 8, 8);
  if (BeginDrawing(GetSpriteDrawTarget(Scratch)) == 0) return -1;
  SetDrawingFont(GetFontHandle(font));
  const int w = MeasureTextWidth(text);
  EndDrawing();
  FreeSpriteSlot(Scratch);
  return w;
}

// The window sizes 1280x720, 1366x768 and 1920x1080 by their Resolution index.
struct Screen {
  int resolution;
  int height;
};
const Screen Screens[] = {{1, 720}, {2, 768}, {3, 1080}};

// The game's services and data for the whole program: started once, before the first suite.
bool ready = false;

class GameData : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!StartGameInProcess()) return;  // each test fails on its own below
    StartLanguages();
    StartServices();
    LoadFontAndSounds();
    ready = true;
  }
  void TearDown() override { EndGameInProcess(); }
};
::testing::Environment* const gameData = ::testing::AddGlobalTestEnvironment(new GameData);

class MenuScreens : public ::testing::TestWithParam<Screen> {
 protected:
  static inline int openResolution = -1;

  void SetUp() override {
    ASSERT_TRUE(ready) << "the game data is missing in " << GameDir;
    ASSERT_FALSE(GetText("tMenuSTART").empty()) << "no texts loaded";
    Open(GetParam().resolution);
    GameMode = 0;
    BoardSize = 0;
    PrerenderScreens();
  }

  // Opens the screen of a window size through the settings screen's re-open, which builds every
  // screen there.
  static void Open(int resolution) {
    if (openResolution == resolution) return;
    EditGameScreen = ScreenWindowed;
    EditResolution = resolution;
    ReopenScreen();
    ASSERT_NE(ScreenOpened, 0);
    openResolution = resolution;
  }

  const SizeCase& Expected() const {
    for (const SizeCase& c : SizeCases)
      if (c.screenHeight == GetParam().height) return c;
    return SizeCases[0];
  }

};

void ExpectSpriteSize(int sprite, int w, int h) {
  EXPECT_EQ(GetSpriteWidth(sprite), w) << "sprite " << sprite;
  EXPECT_EQ(GetSpriteHeight(sprite), h) << "sprite " << sprite;
}

TEST_P(MenuScreens, PanelsAndItemSpritesTakeTheirDisplaySizes) {
  ASSERT_EQ(ScreenHeight, GetParam().height);
  const SizeCase& e = Expected();
  ExpectSpriteSize(SpriteMainPanel, e.main.Width, e.main.Height);
  // Every item picture of the screens of `states`, normal and highlighted.
  auto ExpectItemSprites = [](std::initializer_list<int> states, const PanelDisplaySize& size) {
    for (int state : states)
      for (int s = FirstItemSprite(state); s < FirstItemSprite(state) + MenuScreenOf(state).ItemSpriteCount; s++)
        ExpectSpriteSize(s, size.Width, size.StripHeight);
  };
  ExpectItemSprites({StateMainMenu}, e.main);
  for (int panel : {SpriteYesNoPanel, SpritePausePanel, SpriteGameOverPanel, SpriteSizePanel, SpriteModePanel})
    ExpectSpriteSize(panel, e.square.Width, e.square.Height);
  ExpectItemSprites({StatePauseMenu, StateGameOver, StateSizeMenu, StateModeMenu, StateQuitMenu}, e.square);
  for (int panel : {SpriteHelpPanel, SpriteCreditsPanel}) ExpectSpriteSize(panel, e.page.Width, e.page.Height);
  ExpectItemSprites({StateHelp, StateCredits}, e.page);
  // The templates keep their pixel size.
  ExpectSpriteSize(SpriteMainTemplate, MainDesignWidth, MainDesignHeight);
  ExpectSpriteSize(SpriteSquareTemplate, SquareDesignWidth, SquareDesignHeight);
}

TEST_P(MenuScreens, PanelsStandOverTheLogoLineOrTheScreenCentre) {
  const SizeCase& e = Expected();
  struct Case {
    const char* name;
    const Box& at;
    int w, h, centreY;
  };
  const int W = ScreenWidth, H = ScreenHeight;
  const Case cases[] = {
      {"main", Panels.Main, e.main.Width, e.main.Height, LogoBottom},
      {"size", Panels.Size, e.square.Width, e.square.Height, LogoBottom},
      {"mode", Panels.Mode, e.square.Width, e.square.Height, LogoBottom},
      {"quit", Panels.Quit, e.square.Width, e.square.Height, LogoBottom},
      {"help", Panels.Help, e.page.Width, e.page.Height, LogoBottom},
      {"credits", Panels.Credits, e.page.Width, e.page.Height, LogoBottom},
      {"pause", Panels.Pause, e.square.Width, e.square.Height, H / 2},
      {"game over", Panels.GameOver, e.square.Width, e.square.Height, H / 2},
      {"abandon", Panels.Abandon, e.square.Width, e.square.Height, H / 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.at.X, W / 2 - c.w / 2) << c.name;
    EXPECT_EQ(c.at.Y, c.centreY - c.h / 2) << c.name;
    EXPECT_EQ(c.at.W, c.w) << c.name;
    EXPECT_EQ(c.at.H, c.h) << c.name;
  }
}

// Every record of a list: the strip is drawn at the panel's left edge at its row, the box spans the
// label's extent and the strip's height, and the item shows its normal sprite.
void ExpectItems(const char* name, const MenuItem* items, int count, int firstSprite, int panelX, int panelY,
                 int panelW, int panelH, int designW, int designH, const int* rows, int font,
                 const char* const* keys) {
  for (int i = 1; i <= count; i++) {
    SCOPED_TRACE(::testing::Message() << name << " item " << i);
    const MenuItem& m = items[i];
    const int w = LabelWidth(font, GetText(keys[i - 1]));
    ASSERT_GT(w, 0);
    const int left = designW / 2 - w / 2;
    EXPECT_EQ(m.Sprite, firstSprite + 2 * (i - 1));
    EXPECT_EQ(m.X, panelX);
    EXPECT_EQ(m.Y, panelY + panelH * rows[i - 1] / designH);
    EXPECT_EQ(m.Y1, m.Y);
    EXPECT_EQ(m.Y2, m.Y1 + GetSpriteHeight(m.Sprite));
    EXPECT_EQ(m.X1, panelX + panelW * left / designW);
    EXPECT_EQ(m.X2, panelX + panelW * (left + w) / designW);
  }
}

TEST_P(MenuScreens, ItemBoxesSpanTheirLabelsAtTheirRows) {
  const SizeCase& e = Expected();
  const char* const mainKeys[] = {"tMenuSTART", "tMenuQUICKGAME", "tMenuSETTINGS",
                                  "tMenuHELP",  "tMenuCREDITS",   "tMenuQUIT"};
  const int mainRows[] = {300, 460, 620, 780, 940, 1100};
  ExpectItems("main", MainMenuItems, 6, FirstItemSprite(StateMainMenu), Panels.Main.X, Panels.Main.Y, e.main.Width, e.main.Height,
              MainDesignWidth, MainDesignHeight, mainRows, FontMenuItems, mainKeys);
  // 650 * 300 / 1404 at a height of 1080.
  if (GetParam().height == 1080) {
    EXPECT_EQ(MainMenuItems[1].Y1 - Panels.Main.Y, 138);
  }

  const char* const sizeKeys[] = {"tBoardsizeSMALL", "tBoardsizeMEDIUM", "tBoardsizeLARGE", "tBoardsizeBACK"};
  const int squareRows[] = {280, 440, 600, 840};
  ExpectItems("size", SizeMenuItems, 4, FirstItemSprite(StateSizeMenu), Panels.Size.X, Panels.Size.Y, e.square.Width, e.square.Height,
              SquareDesignWidth, SquareDesignHeight, squareRows, FontSizeItems, sizeKeys);
  const char* const modeKeys[] = {"tGamemodeEASY", "tGamemodeNORMAL", "tGamemodeUNPREDICTABLE", "tGamemodeBACK"};
  ExpectItems("mode", ModeMenuItems, 4, FirstItemSprite(StateModeMenu), Panels.Mode.X, Panels.Mode.Y, e.square.Width, e.square.Height,
              SquareDesignWidth, SquareDesignHeight, squareRows, FontModeItems, modeKeys);
  const char* const pauseKeys[] = {"tInGameRESUME", "tInGameRESTART", "tInGameQUIT"};
  const int pauseRows[] = {360, 520, 680};
  ExpectItems("pause", PauseMenuItems, 3, FirstItemSprite(StatePauseMenu), Panels.Pause.X, Panels.Pause.Y, e.square.Width,
              e.square.Height, SquareDesignWidth, SquareDesignHeight, pauseRows, FontPauseMeasure, pauseKeys);
  const char* const gameOverKeys[] = {"tGameOverRETRY", "tGameOverMENU"};
  const int gameOverRows[] = {680, 840};
  ExpectItems("game over", GameOverItems, 2, FirstItemSprite(StateGameOver), Panels.GameOver.X, Panels.GameOver.Y, e.square.Width,
              e.square.Height, SquareDesignWidth, SquareDesignHeight, gameOverRows, FontGameOverLines, gameOverKeys);
  const char* const helpKeys[] = {"tHelpBACK"};
  const char* const creditsKeys[] = {"tCreditsBACK"};
  const int backRows[] = {1360};
  ExpectItems("help", HelpItems, 1, FirstItemSprite(StateHelp), Panels.Help.X, Panels.Help.Y, e.page.Width, e.page.Height,
              PageDesignWidth, PageDesignHeight, backRows, FontHelpBack, helpKeys);
  ExpectItems("credits", CreditsItems, 1, FirstItemSprite(StateCredits), Panels.Credits.X, Panels.Credits.Y, e.page.Width,
              e.page.Height, PageDesignWidth, PageDesignHeight, backRows, FontCreditsBack, creditsKeys);
}

TEST_P(MenuScreens, YesAndNoStandAtTheLeftAndRightOfOneRowInBothQuestions) {
  const int Wp = Expected().square.Width;
  const int yes = LabelWidth(FontYesNo, GetText("tQuitYES"));
  const int no = LabelWidth(FontYesNo, GetText("tQuitNO"));
  struct List {
    const char* name;
    const MenuItem* items;
    int x, y;
  };
  for (const List& l : {List{"quit", QuitMenuItems, Panels.Quit.X, Panels.Quit.Y},
                        List{"abandon", AbandonMenuItems, Panels.Abandon.X, Panels.Abandon.Y}}) {
    SCOPED_TRACE(l.name);
    const MenuItem& y = l.items[1];
    const MenuItem& n = l.items[2];
    EXPECT_EQ(y.Sprite, FirstItemSprite(StateQuitMenu));
    EXPECT_EQ(n.Sprite, (FirstItemSprite(StateQuitMenu) + 2));
    EXPECT_EQ(y.X1, l.x + Wp * 120 / 1030);
    EXPECT_EQ(y.X2, l.x + Wp * (120 + yes) / 1030);
    EXPECT_EQ(n.X1, l.x + Wp * (910 - no) / 1030);
    EXPECT_EQ(n.X2, l.x + Wp * 910 / 1030);
    EXPECT_EQ(y.Y1, l.y + Wp * 860 / 1118);
    EXPECT_EQ(n.Y1, y.Y1);
    EXPECT_EQ(n.Y2, y.Y2);
    EXPECT_EQ(y.X, l.x);
    EXPECT_EQ(n.X, l.x);
  }
  // One panel at two places: the quit question over the logo line, the abandon one over the board.
  EXPECT_NE(QuitMenuItems[1].Y1, AbandonMenuItems[1].Y1);
}

INSTANTIATE_TEST_SUITE_P(ScreenHeights, MenuScreens, ::testing::ValuesIn(Screens),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                           return "Height" + std::to_string(info.param.height);
                         });

// The remaining cases need one screen only.
class MenuBuilders : public MenuScreens {};

TEST_P(MenuBuilders, ARebuildShowsEveryItemWithItsNormalSprite) {
  MainMenuItems[3].Sprite = FirstItemSprite(StateMainMenu) + 5;
  QuitMenuItems[1].Sprite = FirstItemSprite(StateQuitMenu) + 1;
  AbandonMenuItems[2].Sprite = (FirstItemSprite(StateQuitMenu) + 2) + 1;
  BuildMainMenu();
  BuildQuitMenu();
  EXPECT_EQ(MainMenuItems[3].Sprite, FirstItemSprite(StateMainMenu) + 4);
  EXPECT_EQ(QuitMenuItems[1].Sprite, FirstItemSprite(StateQuitMenu));
  EXPECT_EQ(AbandonMenuItems[2].Sprite, (FirstItemSprite(StateQuitMenu) + 2));
}

TEST_P(MenuBuilders, AMissingLabelGivesAnEmptyBox) {
  std::string& help = Texts.FindOrCreate("tMenuHELP");
  const std::string saved = help;
  help.clear();
  BuildMainMenu();
  help = saved;
  EXPECT_EQ(MainMenuItems[4].X1, MainMenuItems[4].X2);
  EXPECT_LT(MainMenuItems[5].X1, MainMenuItems[5].X2);
  BuildMainMenu();
  EXPECT_LT(MainMenuItems[4].X1, MainMenuItems[4].X2);
}

TEST_P(MenuBuilders, ALabelWiderThanItsStripReachesBeyondThePanel) {
  std::string& start = Texts.FindOrCreate("tMenuSTART");
  const std::string saved = start;
  start = "START START START START START START START";
  BuildMainMenu();
  start = saved;
  EXPECT_LT(MainMenuItems[1].X1, Panels.Main.X);
  EXPECT_GT(MainMenuItems[1].X2, Panels.Main.X + GetSpriteWidth(SpriteMainPanel));
  BuildMainMenu();
}

// The panel's rows from design row `from` to `to` differ between two builds.
int ChangedPixelsInRows(const Image& a, const Image& b, int from, int to) {
  const int Wp = GetSpriteWidth(SpriteGameOverPanel);
  const int y1 = Panels.GameOver.Y + Wp * from / 1118, y2 = Panels.GameOver.Y + Wp * to / 1118;
  int n = 0;
  for (int y = y1; y < y2; y++)
    for (int x = Panels.GameOver.X; x < Panels.GameOver.X + Wp; x++) n += a.At(x, y) != b.At(x, y) ? 1 : 0;
  return n;
}

Image GameOverPanel() {
  ClearScreenColor(MakeRGB(0, 0, 0));
  DrawSpriteAlpha(SpriteGameOverPanel, Panels.GameOver.X, Panels.GameOver.Y);
  return Grab();
}

TEST_P(MenuBuilders, TheGameOverPanelAnnouncesAndRaisesOnlyAHigherScore) {
  GameMode = ModeNormal;
  BoardSize = SizeLarge;
  BestScores[ModeNormal][SizeLarge] = 250;
  const MenuItem retryBefore = GameOverItems[1];
  GameOverItems[1].Sprite = FirstItemSprite(StateGameOver) + 1;

  BuildGameOverScreen(250, 0);
  EXPECT_EQ(BestScores[ModeNormal][SizeLarge], 250);
  const Image equal = GameOverPanel();

  BuildGameOverScreen(260, 0);
  EXPECT_EQ(BestScores[ModeNormal][SizeLarge], 260);
  const Image higher = GameOverPanel();
  // The new-best line at row 500 appears; the title stays; the score changes.
  EXPECT_GT(ChangedPixelsInRows(equal, higher, 500, 590), 100);
  EXPECT_EQ(ChangedPixelsInRows(equal, higher, 100, 200), 0);
  EXPECT_GT(ChangedPixelsInRows(equal, higher, 390, 480), 0);

  // The second best must beat the first.
  BuildGameOverScreen(255, 0);
  EXPECT_EQ(BestScores[ModeNormal][SizeLarge], 260);
  EXPECT_EQ(ChangedPixelsInRows(equal, GameOverPanel(), 500, 590), 0);
  // Without buttons the records stay as they were, highlight included.
  EXPECT_EQ(GameOverItems[1].Sprite, FirstItemSprite(StateGameOver) + 1);
  EXPECT_EQ(GameOverItems[1].X1, retryBefore.X1);
  EXPECT_EQ(GameOverItems[1].Y2, retryBefore.Y2);
  // No other entry moved.
  for (int m = 0; m <= 3; m++)
    for (int s = 0; s <= 3; s++)
      if (m != ModeNormal || s != SizeLarge) {
        EXPECT_EQ(BestScores[m][s], 0) << m << " " << s;
      }

  // Before any mode and size are chosen the start-up build with score 0 raises nothing.
  GameMode = 0;
  BoardSize = 0;
  BuildGameOverScreen(0, 1);
  EXPECT_EQ(BestScores[0][0], 0);
  EXPECT_EQ(GameOverItems[1].Sprite, FirstItemSprite(StateGameOver));
  BestScores[ModeNormal][SizeLarge] = 0;
}

TEST_P(MenuBuilders, EveryCreditLineFitsInsideThePageFrame) {
  // The page's frame takes 50 design pixels on each side; a line keeps some air beside it.
  for (int i = 0; i < CreditsLineCount; i++) {
    const CreditsLine& line = CreditsLines[i];
    const std::string text = line.Text ? line.Text : GetText(line.TextKey);
    EXPECT_FALSE(text.empty()) << "row " << line.Row;
    EXPECT_LT(LabelWidth(FontCreditsText, text), PageDesignWidth - 2 * 60) << text;
  }
}

// The rows of a text's letters when drawn at (40, top) in `font`, as the item strips draw them.
struct Ink {
  int top = -1, bottom = -1;  // first and last row with ink; -1 when none
};
Ink InkRows(int font, const std::string& text, int top) {
  constexpr int Scratch = 900003, W = 1100, H = 260;
  Ink ink;
  if (CreateBlankSprite(Scratch, W, H) == 0 || BeginDrawing(GetSpriteDrawTarget(Scratch)) == 0) return ink;
  SetDrawingMode(DrawingModeTransparent | DrawingModeAlphaBlend);
  SetDrawingFont(GetFontHandle(font));
  DrawTextColors(40, top, text, ColourWhite, ColourBackground);
  EndDrawing();
  ClearScreenColor(MakeRGB(0, 0, 0));
  DrawSpriteOpaque(Scratch, 0, 0);
  FreeSpriteSlot(Scratch);
  const Image img = GrabBox(0, 0, W, H);
  for (int y = 0; y < img.height; y++)
    for (int x = 0; x < img.width; x++)
      if (R(img.At(x, y)) > 64) {
        if (ink.top < 0) ink.top = y;
        ink.bottom = y;
        break;
      }
  return ink;
}

// Where the strips' rule places a text, worked out on a scratch sprite as the builders do it.
StripText PlacedOnAStrip(int font, int stripHeight, const std::string& text) {
  constexpr int Scratch = 900007;
  CreateBlankSprite(Scratch, 8, 8);
  StripText at = {0, font};
  if (BeginDrawing(GetSpriteDrawTarget(Scratch)) != 0) {
    at = PlaceStripText(font, stripHeight, text);
    EndDrawing();
  }
  FreeSpriteSlot(Scratch);
  return at;
}

// Every text of the menus, in every language of the archive, stays inside its panel: the labels'
// letters inside their strips (the strips clip them), the titles and labels inside the frame, the
// help text above its BACK item.
TEST_P(MenuBuilders, EveryLanguageFitsItsPanels) {
  struct Label {
    const char* key;
    int font;
    int stripHeight;
  };
  const Label labels[] = {
      {"tMenuSTART", FontMenuItems, StripDesignHeight},       {"tMenuQUICKGAME", FontMenuItems, StripDesignHeight},
      {"tMenuSETTINGS", FontMenuItems, StripDesignHeight},    {"tMenuHELP", FontMenuItems, StripDesignHeight},
      {"tMenuCREDITS", FontMenuItems, StripDesignHeight},     {"tMenuQUIT", FontMenuItems, StripDesignHeight},
      {"tBoardsizeSMALL", FontSizeItems, StripDesignHeight},  {"tBoardsizeMEDIUM", FontSizeItems, StripDesignHeight},
      {"tBoardsizeLARGE", FontSizeItems, StripDesignHeight},  {"tBoardsizeBACK", FontSizeItems, StripDesignHeight},
      {"tGamemodeEASY", FontModeItems, StripDesignHeight},    {"tGamemodeNORMAL", FontModeItems, StripDesignHeight},
      {"tGamemodeUNPREDICTABLE", FontModeItems, StripDesignHeight}, {"tGamemodeBACK", FontModeItems, StripDesignHeight},
      {"tInGameRESUME", FontMenuItems, StripDesignHeight},    {"tInGameRESTART", FontMenuItems, StripDesignHeight},
      {"tInGameQUIT", FontMenuItems, StripDesignHeight},      {"tGameOverRETRY", FontMenuItems, StripDesignHeight},
      {"tGameOverMENU", FontMenuItems, StripDesignHeight},    {"tQuitYES", FontYesNo, StripDesignHeight},
      {"tQuitNO", FontYesNo, StripDesignHeight},              {"tHelpBACK", FontHelpBack, BackStripDesignHeight},
      {"tCreditsBACK", FontCreditsBack, BackStripDesignHeight},
  };
  struct Line {
    const char* key;
    int font;
    int designWidth;
  };
  const Line lines[] = {
      {"tMenuTITLE", FontMainTitle, MainDesignWidth},        {"tBoardsizeTITLE", FontSizeTitle, SquareDesignWidth},
      {"tGamemodeTITLE", FontModeTitle, SquareDesignWidth},  {"tInGameTITLE", FontPauseTitle, SquareDesignWidth},
      {"tGameOverTITLE", FontGameOverTitle, SquareDesignWidth}, {"tQuitTITLE", FontYesNoTitle, SquareDesignWidth},
      {"tQuitQUESTION", FontQuestion, SquareDesignWidth},    {"tGameOverSCORE", FontGameOverLines, SquareDesignWidth},
      {"tGameOverNEWHIGH", FontGameOverLines, SquareDesignWidth}, {"tHelpTITLE", FontHelpTitle, PageDesignWidth},
      {"tCreditsTITLE", FontCreditsTitle, PageDesignWidth},  {"tCreditsCODEDESIGN", FontCreditsText, PageDesignWidth},
      {"tCreditsGFX", FontCreditsText, PageDesignWidth},     {"tCreditsMUSICNSFX", FontCreditsText, PageDesignWidth},
      {"tCreditsFONT", FontCreditsText, PageDesignWidth},
  };
  // The frame of every template takes 50 design pixels on each side.
  constexpr int Frame = 50;
  const std::string archive = GameDir + LanguageArchiveName;
  ASSERT_FALSE(LanguageList.empty());
  for (const LanguageListEntry& language : LanguageList) {
    SCOPED_TRACE(language.Code);
    ASSERT_EQ(LoadLanguage(archive, language.Code), 1);
    for (const Label& l : labels) {
      const std::string& text = GetText(l.key);
      SCOPED_TRACE(::testing::Message() << l.key << " " << text);
      EXPECT_LE(LabelWidth(l.font, text), MainDesignWidth - 2 * Frame);
      // Where the strip's rule puts the label, its letters stay clear of both edges; a label
      // that is clear where the layout puts it stays there, in its own font.
      const StripText at = PlacedOnAStrip(l.font, l.stripHeight, text);
      const Ink placed = InkRows(at.Font, text, 50 + at.Y);
      EXPECT_GT(placed.top, 50) << "letters on the strip's top row";
      EXPECT_LT(placed.bottom, 50 + l.stripHeight - 1) << "letters on the strip's bottom row";
      const Ink asLaidOut = InkRows(l.font, text, 50);
      const int air = l.stripHeight / 20;
      if (asLaidOut.top >= 50 + air && asLaidOut.bottom <= 50 + l.stripHeight - 1 - air) {
        EXPECT_EQ(at.Y, 0) << "moved although it fits";
        EXPECT_EQ(at.Font, l.font) << "fitted although it fits";
      }
    }
    for (const Line& l : lines) {
      const std::string& text = GetText(l.key);
      EXPECT_LE(LabelWidth(l.font, text), l.designWidth - 2 * Frame) << l.key << " " << text;
    }
    // The help text, wrapped as the page wraps it, ends above the BACK item at row 1360.
    constexpr int Scratch = 900004;
    CreateBlankSprite(Scratch, 8, 8);
    ASSERT_NE(BeginDrawing(GetSpriteDrawTarget(Scratch)), 0);
    SetDrawingFont(GetFontHandle(FontHelpText));
    const MarkupPainter measuring = {MeasureTextWidth,
                                     [](int x, int, const std::string& t) { return x + MeasureTextWidth(t); },
                                     [](int) {}};
    const TextArea& a = HelpTextArea;
    const int lastLine = WalkMarkupText(measuring, a.Left, a.Top, a.Right, a.LineHeight, GetText("tHelpTEXT"), 0, 0);
    EndDrawing();
    FreeSpriteSlot(Scratch);
    EXPECT_LE(lastLine + a.LineHeight, 1360 - 20) << "help text";
  }
  ASSERT_EQ(LoadLanguage(archive, Language), 1);
}

// --- Letters inside their pictures, ascenders and descenders included ---

const screen_pixels::Pixels& PixelsOf(int sprite) { return screen_state::FindSprite(sprite)->pic(); }

// The pixels of a picture's top and bottom rows that are not `blank`'s at the same place: ink
// that reaches an edge, which is where the picture cuts a letter off.
template <class Blank>
int InkOnTheEdges(int sprite, Blank blank) {
  const screen_pixels::Pixels& pic = PixelsOf(sprite);
  int n = 0;
  for (int y : {0, pic.height - 1})
    for (int x = 0; x < pic.width; x++) n += pic.px[size_t(y) * pic.width + x] != blank(x, y) ? 1 : 0;
  return n;
}

// The pixels of the rows from `top` down that differ between two pictures of one size.
int Differences(int a, int b, int top) {
  const screen_pixels::Pixels &pa = PixelsOf(a), &pb = PixelsOf(b);
  if (pa.width != pb.width || pa.height != pb.height) return -1;
  int n = 0;
  for (size_t i = size_t(top) * pa.width; i < pa.px.size(); i++) n += pa.px[i] != pb.px[i] ? 1 : 0;
  return n;
}

// One drawn text of a page: where, what, in which front colour.
struct Piece {
  int x, y;
  std::string text;
  int colour;
};
std::vector<Piece> pieces;
int pieceColour = 0;

// The page template with the pieces drawn on it as the builders draw them, but the lowest line
// first: where a line's letters reach into another's, the two orders mix them differently.
int PageDrawnBottomUp(int font) {
  constexpr int Scratch = 900005;
  FreeSpriteSlot(Scratch);
  CopySpriteTo(SpriteCreditsTemplate, Scratch, SpriteAlphaBlending);
  if (BeginDrawing(GetSpriteDrawTarget(Scratch)) == 0) return 0;
  SetDrawingFont(GetFontHandle(font));
  SetBackColor(ColourBackground);
  SetDrawingMode(DrawingModeTransparent);
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.y > b.y; });
  for (const Piece& p : pieces) {
    SetFrontColor(p.colour);
    DrawTextPlain(p.x, p.y, p.text);
  }
  EndDrawing();
  pieces.clear();
  return Scratch;
}

// Every text of every language, drawn by the builders into the picture it belongs to, keeps its
// letters off the top and bottom rows of that picture: the item strips of every menu and of the
// settings rows, the bar's mode label; on the help and credits pages no line's background cell
// covers the descenders of the line above it.
TEST_P(MenuBuilders, EveryTextKeepsItsLettersInsideItsPicture) {
  const std::string archive = GameDir + LanguageArchiveName;
  ASSERT_FALSE(LanguageList.empty());
  for (const LanguageListEntry& language : LanguageList) {
    SCOPED_TRACE(language.Code);
    ASSERT_EQ(LoadLanguage(archive, language.Code), 1);
    PrerenderScreens();

    // The strips: each picture against the bare strip of its size.
    std::vector<std::pair<std::string, int>> strips;
    const struct {
      const char* menu;
      const MenuItem* items;
      int count;
    } menus[] = {{"main menu", MainMenuItems, MainMenuItemCount},   {"board size", SizeMenuItems, SizeMenuItemCount},
                 {"game mode", ModeMenuItems, ModeMenuItemCount},   {"pause", PauseMenuItems, PauseMenuItemCount},
                 {"game over", GameOverItems, GameOverItemCount},   {"quit", QuitMenuItems, YesNoItemCount},
                 {"help", HelpItems, HelpItemCount},                {"credits", CreditsItems, CreditsItemCount}};
    for (const auto& m : menus)
      for (int i = 1; i <= m.count; i++)
        for (int lit : {0, 1})
          strips.push_back({std::string(m.menu) + " item " + std::to_string(i) + (lit ? " lit" : ""),
                            m.items[i].Sprite + lit});
    for (int n = FirstItemSprite(StateSettings); n < FirstItemSprite(StateSettings) + MenuScreenOf(StateSettings).ItemSpriteCount; n++)
      strips.push_back({"settings row", n});
    for (int r = 0; r <= ResolutionLast; r++)
      for (int n : {ResolutionTable[r].NormalSprite, ResolutionTable[r].HoverSprite, ResolutionTable[r].DisabledSprite})
        strips.push_back({"resolution row " + ResolutionTable[r].Text, n});
    for (size_t l = 0; l < LanguageRows.size(); l++)
      for (int n : {LanguageRows[l].NormalSprite, LanguageRows[l].HoverSprite})
        strips.push_back({"language row " + LanguageList[l].Name, n});
    for (const auto& [what, sprite] : strips) {
      const screen_pixels::Pixels& pic = PixelsOf(sprite);
      int blank = -1;
      for (int strip : {SpriteMenuStrip, SpriteSettingsStrip, SpriteCreditsStrip})
        if (PixelsOf(strip).width == pic.width && PixelsOf(strip).height == pic.height) blank = strip;
      ASSERT_GE(blank, 0) << what;
      const screen_pixels::Pixels& bare = PixelsOf(blank);
      EXPECT_EQ(InkOnTheEdges(sprite, [&](int x, int y) { return bare.px[size_t(y) * bare.width + x]; }), 0)
          << what;
    }

    // The mode label of the bottom bar, on its flat box.
    for (int mode : {ModeEasy, ModeNormal, ModeUnpredictable}) {
      GameMode = mode;
      BoardSize = SizeSmall;
      SwitchMusicOnStart = 0;
      StartNewGame();
      const uint32_t box = PixelsOf(SpriteModeLabel).px[0];
      EXPECT_EQ(InkOnTheEdges(SpriteModeLabel, [&](int, int) { return box; }), 0) << "mode label " << mode;
    }
    GameMode = 0;
    BoardSize = 0;

    // The pages: the built panel against its texts drawn from the bottom line up.
    constexpr int Scratch = 900006;
    CreateBlankSprite(Scratch, 8, 8);
    ASSERT_NE(BeginDrawing(GetSpriteDrawTarget(Scratch)), 0);
    SetDrawingFont(GetFontHandle(FontHelpText));
    const MarkupPainter recording = {MeasureTextWidth,
                                     [](int x, int y, const std::string& t) {
                                       pieces.push_back({x, y, t, pieceColour});
                                       return x + MeasureTextWidth(t);
                                     },
                                     [](int colour) { pieceColour = colour; }};
    const TextArea& a = HelpTextArea;
    WalkMarkupText(recording, a.Left, a.Top, a.Right, a.LineHeight, GetText("tHelpTEXT"), ColourWhite, ColourBlue);
    EndDrawing();
    FreeSpriteSlot(Scratch);
    EXPECT_EQ(Differences(SpriteHelpPanel, PageDrawnBottomUp(FontHelpText), a.Top), 0) << "help text";
    for (int i = 0; i < CreditsLineCount; i++) {
      const std::string text = CreditsLines[i].Text ? CreditsLines[i].Text : GetText(CreditsLines[i].TextKey);
      pieces.push_back({PageDesignWidth / 2 - LabelWidth(FontCreditsText, text) / 2, CreditsLines[i].Row, text,
                        ColourWhite});
    }
    const int credits = PageDrawnBottomUp(FontCreditsText);
    EXPECT_EQ(Differences(SpriteCreditsPanel, credits, CreditsLines[0].Row), 0) << "credit lines";
  }
  ASSERT_EQ(LoadLanguage(archive, Language), 1);
  PrerenderScreens();
}

// A strip's text keeps its font and its place unless its own letters need otherwise: accents
// that would reach the top move it down alone, letters taller than the strip leaves shrink it.
TEST_P(MenuBuilders, AStripTextIsMovedOrFittedOnlyWhenItsOwnLettersNeedIt) {
  enum Expect { Stays, Moves, Fitted };
  const struct {
    const char* text;
    int font, strip;
    Expect expect;
  } cases[] = {
      {"START", FontMenuItems, StripDesignHeight, Stays},
      {"QUIT GAME", FontMenuItems, StripDesignHeight, Stays},
      {"ZUR\xC3\x9C" "CK", FontMenuItems, StripDesignHeight, Moves},
      {"FRAN\xC3\x87" "AIS \xC3\x89" "CRAN", FontMenuItems, StripDesignHeight, Fitted},
      {"TERUG", FontHelpBack, BackStripDesignHeight, Stays},
      {"ZUR\xC3\x9C" "CK", FontHelpBack, BackStripDesignHeight, Fitted},
      {"Makkelijk", FontHelpBack, BackStripDesignHeight, Fitted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const StripText at = PlacedOnAStrip(c.font, c.strip, c.text);
    EXPECT_EQ(at.Font, c.expect == Fitted ? FontFitted : c.font);
    if (c.expect == Stays) EXPECT_EQ(at.Y, 0);
    if (c.expect == Moves) EXPECT_GT(at.Y, 0);
    const Ink ink = InkRows(at.Font, c.text, 50 + at.Y);
    EXPECT_GT(ink.top, 50 + c.strip / 20 - 1);
    EXPECT_LT(ink.bottom, 50 + c.strip - c.strip / 20);
  }
}

INSTANTIATE_TEST_SUITE_P(OneScreen, MenuBuilders, ::testing::Values(Screens[2]),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                           return "Height" + std::to_string(info.param.height);
                         });

// --- The screens as the frame draws them ---

class DrawnMenus : public MenuScreens {
 protected:
  // Draws `state` with the first item of `items` highlighted; saves the shot when asked to.
  Image Draw(int state, MenuItem* items, const char* name) {
    GameState = state;
    LogoY = 0;  // where the intro leaves it
    if (items) items[1].Sprite += 1;
    DrawFrame();
    std::string keep;
    if (const char* dir = std::getenv("LUMIVEX_MENU_SHOTS"))
      keep = std::string(dir) + "/" + name + "-" + std::to_string(ScreenWidth) + "x" +
             std::to_string(ScreenHeight) + ".bmp";
    Image shot = Grab(keep);
    if (items) items[1].Sprite -= 1;
    return shot;
  }
};

// A point of a panel's inner area that no text or strip covers: beside the title, inside the frame.
uint32_t InnerPanelPixel(const Image& shot, int panel, int x, int y) {
  return shot.At(x + GetSpriteWidth(panel) / 12, y + GetSpriteHeight(panel) * 19 / 100);
}

// In the highlighted item's box the label is blue; in the next item's box it is white.
void ExpectHighlight(const Image& shot, const MenuItem* items, int count, const char* name) {
  SCOPED_TRACE(name);
  const MenuItem& lit = items[1];
  EXPECT_GT(Count(shot, lit.X1, lit.Y1, lit.X2, lit.Y2, IsBlue), 40);
  EXPECT_EQ(Count(shot, lit.X1, lit.Y1, lit.X2, lit.Y2, IsWhite), 0);
  if (count < 2) return;
  const MenuItem& plain = items[2];
  if (plain.Y1 != lit.Y1) {
    EXPECT_GT(Count(shot, plain.X1, plain.Y1, plain.X2, plain.Y2, IsWhite), 40);
    EXPECT_EQ(Count(shot, plain.X1, plain.Y1, plain.X2, plain.Y2, IsBlue), 0);
  }
}

TEST_P(DrawnMenus, MenuStatesShowTheirPanelsAndTheHighlightedItemInBlue) {
  struct Case {
    int state;
    MenuItem* items;
    int count;
    const char* name;
    int panel, x, y;
  };
  const Case cases[] = {
      {StateMainMenu, MainMenuItems, MainMenuItemCount, "main-menu", SpriteMainPanel, Panels.Main.X, Panels.Main.Y},
      {StateModeMenu, ModeMenuItems, ModeMenuItemCount, "mode-menu", SpriteModePanel, Panels.Mode.X, Panels.Mode.Y},
      {StateSizeMenu, SizeMenuItems, SizeMenuItemCount, "size-menu", SpriteSizePanel, Panels.Size.X, Panels.Size.Y},
      {StateHelp, HelpItems, HelpItemCount, "help", SpriteHelpPanel, Panels.Help.X, Panels.Help.Y},
      {StateCredits, CreditsItems, CreditsItemCount, "credits", SpriteCreditsPanel, Panels.Credits.X, Panels.Credits.Y},
      {StateQuitMenu, QuitMenuItems, YesNoItemCount, "quit", SpriteYesNoPanel, Panels.Quit.X, Panels.Quit.Y},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Image shot = Draw(c.state, c.items, c.name);
    ASSERT_EQ(shot.width, ScreenWidth);
    // The panel's inner area is the flat panel colour, over the moving gems.
    EXPECT_EQ(InnerPanelPixel(shot, c.panel, c.x, c.y), 0x262320u);
    ExpectHighlight(shot, c.items, c.count, c.name);
  }
}

TEST_P(DrawnMenus, OverlayMenusShowOverTheShadedBoard) {
  GameMode = ModeEasy;
  BoardSize = SizeMedium;
  SwitchMusicOnStart = 0;
  StartNewGame();
  const Image board = Draw(StatePlay, nullptr, "board");
  struct Case {
    int state;
    MenuItem* items;
    int count;
    const char* name;
    int panel, x, y;
  };
  BuildGameOverScreen(120, 0);
  const Case cases[] = {
      {StatePauseMenu, PauseMenuItems, PauseMenuItemCount, "pause-menu", SpritePausePanel, Panels.Pause.X, Panels.Pause.Y},
      {StateAbandonMenu, AbandonMenuItems, YesNoItemCount, "abandon", SpriteYesNoPanel, Panels.Abandon.X, Panels.Abandon.Y},
      {StateGameOver, GameOverItems, GameOverItemCount, "game-over", SpriteGameOverPanel, Panels.GameOver.X, Panels.GameOver.Y},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Image shot = Draw(c.state, c.items, c.name);
    EXPECT_EQ(InnerPanelPixel(shot, c.panel, c.x, c.y), 0x262320u);
    ExpectHighlight(shot, c.items, c.count, c.name);
    // Outside the panel the board is still there, darkened by the shadow.
    const uint32_t under = board.At(ScreenWidth / 8, ScreenHeight / 2);
    const uint32_t shaded = shot.At(ScreenWidth / 8, ScreenHeight / 2);
    EXPECT_LT(R(shaded) + G(shaded) + B(shaded), R(under) + G(under) + B(under));
    EXPECT_GT(R(shaded) + G(shaded) + B(shaded), 0);
  }
  BestScores[ModeEasy][SizeMedium] = 0;
  GameState = StateMainMenu;
}

// The menu background shows its gems toned down, the board keeps them bright: every tile is one
// of the toned copies, and a copy has a little over half its gem's light and about a third of
// its colour.
TEST_P(DrawnMenus, TheBackdropShowsItsGemsTonedDown) {
  const int T = TileSize;
  for (const BackgroundTile& t : BackgroundTiles)
    ASSERT_NE(std::find(BackdropGemSprites + 1, BackdropGemSprites + ShapeCount + 1, t.Sprite),
              BackdropGemSprites + ShapeCount + 1);
  for (int k = 1; k <= ShapeCount; k++) {
    SCOPED_TRACE(k);
    ClearScreenColor(MakeRGB(0, 0, 0));
    DrawSpriteAlpha(GemSprites[k], 0, 0);
    DrawSpriteAlpha(BackdropGemSprites[k], T, 0);
    const Image shot = GrabBox(0, 0, 2 * T, T);
    double light[2] = {0, 0}, colour[2] = {0, 0};
    for (int y = 0; y < T; y++)
      for (int x = 0; x < 2 * T; x++) {
        const uint32_t p = shot.At(x, y);
        light[x / T] += 0.299 * R(p) + 0.587 * G(p) + 0.114 * B(p);
        colour[x / T] += std::max({R(p), G(p), B(p)}) - std::min({R(p), G(p), B(p)});
      }
    ASSERT_GT(light[0], 0);
    EXPECT_NEAR(light[1] / light[0], BackdropBrightness / 100.0, 0.04);
    if (colour[0] > 0) EXPECT_LT(colour[1] / colour[0], 0.35);
  }
}

// The backdrop composed as one picture shows, pixel for pixel, what its gems drawn one by one on
// black show: as it scrolls, and on each frame a row scrolls out and is replaced, round the whole
// grid and on, also where two rows were replaced between two frames drawn.
TEST_P(DrawnMenus, TheComposedBackdropShowsWhatItsGemsDrawnOneByOneShow) {
  BackgroundColumns = BuildBackgroundTiles(ScreenWidth, ScreenHeight, TileSize);
  const int rows = static_cast<int>(BackgroundTiles.size()) / (BackgroundColumns + 1);
  // The top row is replaced on frames 2 + k * TileSize, k = 1, 2, ...
  for (int frame = 0; frame <= (rows + 2) * TileSize + 3; frame++) {
    const int row = (frame - 2) / TileSize;
    if (frame <= 2 || ((frame - 2) % TileSize <= 1 && row != 2)) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      DrawMenuBackground();
      const Image composed = Grab();
      ClearScreenColor(MakeRGB(0, 0, 0));
      for (const BackgroundTile& t : BackgroundTiles) DrawSpriteFaded(t.Sprite, t.X, t.Y, BackgroundTileAlpha);
      const Image direct = Grab();
      ASSERT_EQ(composed.width, ScreenWidth);
      ASSERT_TRUE(composed.px == direct.px);
      PresentFrame();
    }
    ScrollBackgroundTiles(BackgroundColumns, TileSize);
  }
}

// The capitals of the pages' and the question's text as the smallest window shows them: the
// height in screen pixels of the ink in the box (x1, y1)-(x2, y2) over the first half band's
// width from its first letter on (a capital followed by small letters), from the rows where it
// is at least half white over the panel.
int CapitalHeight(const Image& shot, int x1, int y1, int x2, int y2) {
  auto ink = [](uint32_t p) { return R(p) > 146 && G(p) > 146 && B(p) > 146; };
  int first = -1;
  for (int x = x1; x < x2 && first < 0; x++)
    for (int y = y1; y < y2; y++)
      if (ink(shot.At(x, y))) {
        first = x;
        break;
      }
  if (first < 0) return 0;
  int top = -1, bottom = -1;
  for (int y = y1; y < y2; y++)
    for (int x = first; x < first + (y2 - y1) / 2; x++)
      if (ink(shot.At(x, y))) {
        if (top < 0) top = y;
        bottom = y;
      }
  return bottom - top + 1;
}

class SmallestWindow : public DrawnMenus {};

TEST_P(SmallestWindow, BodyTextCapitalsReachTheirHeights) {
  ASSERT_EQ(ScreenHeight, 576);
  ASSERT_EQ(LoadLanguage(GameDir + LanguageArchiveName, "en_GB"), 1);  // first letters D, L and A
  PrerenderScreens();
  const int pageW = GetSpriteWidth(SpriteHelpPanel), pageH = GetSpriteHeight(SpriteHelpPanel);
  const int squareW = GetSpriteWidth(SpriteYesNoPanel);
  // A design row's band on the screen: from the row to a line pitch below it.
  struct Case {
    const char* what;
    int state, x, y, panelW, panelH, designW, designH, row, pitch, least;
  } cases[] = {
      // The question reaches the floor; the pages' texts take what their fixed places allow.
      {"question", StateQuitMenu, Panels.Quit.X, Panels.Quit.Y, squareW, squareW, SquareDesignWidth, SquareDesignHeight,
       276, 80, BodyCapFloor},
      {"help text", StateHelp, Panels.Help.X, Panels.Help.Y, pageW, pageH, PageDesignWidth, PageDesignHeight,
       HelpTextArea.Top, HelpTextArea.LineHeight, 8},
      {"credit line", StateCredits, Panels.Credits.X, Panels.Credits.Y, pageW, pageH, PageDesignWidth, PageDesignHeight,
       CreditsLines[0].Row, 55, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Image shot = Draw(c.state, nullptr, c.what);
    const int cap = CapitalHeight(shot, c.x + c.panelW * 60 / c.designW, c.y + c.panelH * c.row / c.designH,
                                  c.x + c.panelW * (c.designW - 60) / c.designW,
                                  c.y + c.panelH * (c.row + c.pitch) / c.designH);
    EXPECT_GE(cap, c.least);
    std::printf("%s: capitals %d px at 1024x576\n", c.what, cap);
  }
  ASSERT_EQ(LoadLanguage(GameDir + LanguageArchiveName, Language), 1);
}

INSTANTIATE_TEST_SUITE_P(W1024, SmallestWindow, ::testing::Values(Screen{0, 576}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                           return "Height" + std::to_string(info.param.height);
                         });

INSTANTIATE_TEST_SUITE_P(TwoScreens, DrawnMenus, ::testing::Values(Screens[0], Screens[2]),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                           return "Height" + std::to_string(info.param.height);
                         });

}  // namespace
