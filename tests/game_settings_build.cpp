// The settings screen built in-process on the real game data: its panel, boxes and rows at two
// window sizes, a rebuild replacing every row picture of the last build, and the screen re-open
// run directly (every sprite made anew, nothing of the old screen left behind).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/fonts.h"
#include "game/languages.h"
#include "game/loop.h"
#include "game/menu_click.h"
#include "game/screen.h"
#include "game/screen_table.h"
#include "game/settings.h"
#include "game/settings_screen.h"
#include "game/sprites.h"
#include "game/startup.h"
#include "game/window_sizes.h"
#include "platform/screen/draw.h"
#include "platform/screen/font.h"
#include "platform/screen/image.h"
#include "platform/pack/pack.h"
#include "platform/screen/screen.h"
#include "platform/screen/sprite.h"
#include "platform/core/system.h"

#include "tests/game_in_process.h"

namespace {

class SettingsBuild : public ::testing::Test {
 protected:
  static inline bool ready = false;

  static void SetUpTestSuite() {
    if (!StartGameInProcess()) return;
    Language = "en_GB";
    StartLanguages();
    StartServices();
    // The start-up's screen steps, in a 1280 x 720 window.
    GameScreen = ScreenWindowed;
    Resolution = 1;
    ChooseScreenSize();
    LoadFontAndSounds();
    OpenGameScreen();
    if (ScreenOpened == 0) return;
    ComputeLayout();
    BuildScreenContents();
    FinishScreenSetup();
    ready = true;
  }
  static void TearDownTestSuite() { EndGameInProcess(); }
  void SetUp() override { ASSERT_TRUE(ready) << "the game data is missing in " << GameDir; }

  // Every row picture of the current build, resolutions and languages.
  static std::vector<int> ChosenRows() {
    std::vector<int> rows;
    for (const ResolutionEntry& e : ResolutionTable)
      rows.insert(rows.end(), {e.NormalSprite, e.HoverSprite, e.DisabledSprite});
    for (const LanguageRow& r : LanguageRows) rows.insert(rows.end(), {r.NormalSprite, r.HoverSprite});
    return rows;
  }

  // A text's width in the rows' font, measured on a scratch sprite as the builder measures it.
  static int TextWidth(const char* key) {
    constexpr int Scratch = 900003;
    CreateBlankSprite(Scratch, 8, 8);
    int w = -1;
    if (BeginDrawing(GetSpriteDrawTarget(Scratch)) != 0) {
      SetDrawingFont(GetFontHandle(FontSettingsRows));
      w = MeasureTextWidth(GetText(key));
      EndDrawing();
    }
    FreeSpriteSlot(Scratch);
    return w;
  }

  // The boxes and rows against the display size of the screen height in force.
  static void ExpectLayout() {
    const PanelDisplaySize p = SettingsPanelDisplaySize(ScreenHeight, SettingsDesignWidth, SettingsDesignHeight);
    EXPECT_EQ(GetSpriteWidth(SpriteSettingsPanel), p.Width);
    EXPECT_EQ(GetSpriteHeight(SpriteSettingsPanel), p.Height);
    EXPECT_EQ(Panels.Settings.X, ScreenWidth / 2 - p.Width / 2);
    EXPECT_EQ(Panels.Settings.Y, LogoBottom - p.Height / 2);
    EXPECT_EQ(Panels.Settings.W, p.Width);
    EXPECT_EQ(Panels.Settings.H, p.Height);
    const int left = Panels.Settings.X + ScaleDesign(p.Width, SettingsDesignWidth, SettingsLabelLeft);
    const int right = Panels.Settings.X + ScaleDesign(p.Width, SettingsDesignWidth, SettingsValueRight);
    for (int i = 1; i <= SettingsItemCount; i++) {
      SCOPED_TRACE(i);
      const MenuItem& m = SettingsItems[i];
      EXPECT_EQ(m.X, Panels.Settings.X);
      EXPECT_EQ(m.Y, m.Y1);
      EXPECT_EQ(m.Y1, Panels.Settings.Y + ScaleDesign(p.Height, SettingsDesignHeight, SettingsItemRow(i)));
      EXPECT_EQ(m.Y2 - m.Y1, p.StripHeight);
      // OK and CANCEL span only their texts, from the row's two ends.
      if (i != SettingsCancelItem) {
        EXPECT_EQ(m.X1, left);
      }
      if (i != SettingsOkItem) {
        EXPECT_EQ(m.X2, right);
      }
    }
    EXPECT_EQ(SettingsItems[SettingsOkItem].X2,
              Panels.Settings.X + ScaleDesign(p.Width, SettingsDesignWidth, SettingsLabelLeft + TextWidth("tSettingsOK")));
    EXPECT_EQ(SettingsItems[SettingsCancelItem].X1,
              Panels.Settings.X +
                  ScaleDesign(p.Width, SettingsDesignWidth, SettingsValueRight - TextWidth("tSettingsCANCEL")));
    EXPECT_GT(SettingsItems[SettingsOkItem].X2, SettingsItems[SettingsOkItem].X1);
    EXPECT_LT(SettingsItems[SettingsOkItem].X2, SettingsItems[SettingsCancelItem].X1);
    for (int n : ChosenRows()) {
      EXPECT_EQ(IsSpriteSlot(n), 1) << n;
      EXPECT_EQ(GetSpriteWidth(n), p.Width);
      EXPECT_EQ(GetSpriteHeight(n), p.StripHeight);
    }
    const int rows = FirstItemSprite(StateSettings);
    for (int n = rows; n < rows + MenuScreenOf(StateSettings).ItemSpriteCount; n++)
      EXPECT_EQ(GetSpriteHeight(n), p.StripHeight) << n;
  }
};

TEST_F(SettingsBuild, PanelBoxesAndRowsOfTheStartUpScreen) {
  ASSERT_EQ(ScreenHeight, 720);
  ExpectLayout();
  EXPECT_EQ(SettingsItems[1].X1 - Panels.Settings.X, 41);
  EXPECT_EQ(SettingsItems[1].X2 - Panels.Settings.X, 399);
  EXPECT_EQ(SettingsItems[SettingsOkItem].Y1 - Panels.Settings.Y, 315);
  ASSERT_FALSE(LanguageList.empty());
  EXPECT_EQ(LanguageRows.size(), LanguageList.size());
  const std::vector<int> rows = ChosenRows();
  EXPECT_EQ(std::set<int>(rows.begin(), rows.end()).size(), rows.size())
      << "every row a picture of its own";
}

// A rebuild (a language change) frees the rows of the last build before making new ones.
TEST_F(SettingsBuild, RebuildReplacesEveryRow) {
  const std::vector<int> before = ChosenRows();
  BuildSettingsMenu();
  for (int n : before) EXPECT_EQ(IsSpriteSlot(n), 0) << "row " << n << " of the last build";
  ExpectLayout();
}

// Every item box of every screen with items, as their labels' widths place them.
std::vector<std::vector<int>> ItemBoxes() {
  std::vector<std::vector<int>> boxes;
  for (int state = 0; state < MenuScreenCount; state++) {
    const MenuScreen& s = MenuScreenOf(state);
    std::vector<int> edges;
    for (int i = 1; i <= s.ItemCount; i++) edges.insert(edges.end(), {s.Items[i].X1, s.Items[i].X2});
    boxes.push_back(edges);
  }
  return boxes;
}

// OK after a language change renders every screen again: each screen with items has at least one
// label of another width in German, so each one's boxes move, and the settings rows of the last
// build are gone. Back in English every box is where it was.
TEST_F(SettingsBuild, ALanguageChangeRendersEveryScreenAgain) {
  const std::vector<std::vector<int>> english = ItemBoxes();
  const std::vector<int> rows = ChosenRows();
  ASSERT_EQ(LoadLanguage(GameDir + LanguageArchiveName, "de_DE"), 1);
  RenderScreensAgain();
  const std::vector<std::vector<int>> german = ItemBoxes();
  for (int state = 0; state < MenuScreenCount; state++) {
    if (!english[state].empty()) EXPECT_NE(german[state], english[state]) << "state " << state;
  }
  for (int n : rows) EXPECT_EQ(IsSpriteSlot(n), 0) << "row " << n << " of the last build";

  ASSERT_EQ(LoadLanguage(GameDir + LanguageArchiveName, "en_GB"), 1);
  RenderScreensAgain();
  EXPECT_EQ(ItemBoxes(), english);
  ExpectLayout();
}

// The re-open into a 1920 x 1080 window: the screen's new size, a fresh set of every picture and
// row, the intro next; and back to the 1280 x 720 window.
TEST_F(SettingsBuild, ReopenMakesEverythingAnewAtTheNewSize) {
  const std::vector<int> before = ChosenRows();
  GameState = StateSettings;
  EditGameScreen = ScreenWindowed;
  EditResolution = 3;
  ReopenScreen();
  EXPECT_EQ(GetScreenWidth(), 1920);
  EXPECT_EQ(GetScreenHeight(), 1080);
  EXPECT_EQ(Resolution, 3);
  EXPECT_EQ(GameState, StateIntro);
  EXPECT_EQ(IntroFrames, 0);
  EXPECT_EQ(TileSize, 96);
  ExpectLayout();
  // The example at a screen height of 1080.
  EXPECT_EQ(GetSpriteWidth(SpriteSettingsPanel), 631);
  EXPECT_EQ(SettingsItems[2].Y1 - Panels.Settings.Y, 190);
  EXPECT_EQ(SettingsItems[1].X1 - Panels.Settings.X, 60);
  EXPECT_EQ(SettingsItems[1].X2 - Panels.Settings.X, 571);
  for (int i = 0; i <= 11; i++) EXPECT_EQ(IsSpriteSlot(GemSprites[i]), 1) << "gem " << i;
  const std::vector<int> now = ChosenRows();
  for (int n : before)
    if (IsSpriteSlot(n) == 1) {
      EXPECT_NE(std::find(now.begin(), now.end(), n), now.end()) << "sprite " << n << " of the closed screen";
    }

  EditResolution = 1;
  ReopenScreen();
  EXPECT_EQ(GetScreenWidth(), 1280);
  ExpectLayout();
}

// Every kind of re-open (a window, a borderless window and the full screen, each to each other)
// closes the window the screen showed in: afterwards the new screen's window is the only one
// open, and the game's window slot holds it, or nothing in full screen.
TEST_F(SettingsBuild, EveryReopenClosesTheOldWindow) {
  auto openWindows = [] {
    int n = 0;   // SDL numbers its windows from 1 up and never numbers two alike
    for (Uint32 id = 1; id <= Uint32(GetScreenWindowHandle()); ++id) n += SDL_GetWindowFromID(id) != nullptr;
    return n;
  };
  const char* names[] = {"full screen", "window", "borderless window"};
  ASSERT_EQ(GameScreen, ScreenWindowed);
  int from = GameScreen;
  for (int to : {ScreenBorderless, ScreenWindowed, ScreenFullscreen, ScreenWindowed, ScreenBorderless,
                 ScreenFullscreen, ScreenBorderless, ScreenWindowed}) {
    SCOPED_TRACE(std::string(names[from]) + " to " + names[to]);
    const Uint32 old = Uint32(GetScreenWindowHandle());
    ASSERT_NE(old, 0u);
    EditGameScreen = to;
    EditResolution = Resolution;
    ReopenScreen();
    ASSERT_EQ(GameScreen, to);
    EXPECT_EQ(SDL_GetWindowFromID(old), nullptr) << "the old window is still open";
    EXPECT_EQ(openWindows(), 1);
    if (to == ScreenFullscreen) {
      EXPECT_EQ(IsWindowSlot(GameWindow), 0);
    } else {
      EXPECT_EQ(GetWindowHandle(GameWindow), GetScreenWindowHandle());
    }
    from = to;
  }
  ExpectLayout();
}

}  // namespace
