// The screen table: the one record per GameState that the hover step, the drawing, the click, the
// keyboard, the main loop, the music and the builders read, the item pictures it gives out, and
// the actions several screens share.
#include "game/menu_screens.h"

#include <array>
#include <iterator>

#include "game/audio.h"
#include "game/hover.h"
#include "game/play.h"
#include "game/play_front.h"
#include "game/screens/screens.h"
#include "game/settings.h"
#include "game/sounds.h"
#include "game/sprites.h"
#include "game/state.h"

// --- The table, in GameState's order ---

static const MenuScreen* const MenuScreens[] = {
    &SplashScreen,     &IntroScreen,    &MainMenuScreen, &SizeMenuScreen,    &ModeMenuScreen,
    &HelpScreen,       &CreditsScreen,  &SettingsScreen, &QuitMenuScreen,    &PlayScreen,
    &PauseMenuScreen,  &AbandonMenuScreen, &GameOverScreen,
};
static_assert(std::size(MenuScreens) == MenuScreenCount, "one record per state");

const MenuScreen& MenuScreenOf(int state) {
  static const MenuScreen Outside = {.Layer = LayerBoard, .Music = MusicGame};
  if (state < 0 || state >= MenuScreenCount) return Outside;
  return *MenuScreens[state];
}

// Worked out once, from the records alone: the numbers follow one another without a gap, so no
// two screens' pictures can overlap and none reaches back into the fixed catalogue.
int FirstItemSprite(int state) {
  static const auto first = [] {
    std::array<int, MenuScreenCount> at{};
    int next = SpriteFirstItem;
    for (int s = 0; s < MenuScreenCount; s++) {
      const MenuScreen& r = *MenuScreens[s];
      if (r.Build == nullptr || r.ItemSpriteCount == 0) continue;
      int owner = s;
      for (int t = 0; t < s; t++)
        if (MenuScreens[t]->Build == r.Build) {
          owner = t;
          break;
        }
      if (owner != s) {
        at[static_cast<size_t>(s)] = at[static_cast<size_t>(owner)];
        continue;
      }
      at[static_cast<size_t>(s)] = next;
      next += r.ItemSpriteCount;
    }
    return at;
  }();
  if (state < 0 || state >= MenuScreenCount) return 0;
  return first[static_cast<size_t>(state)];
}

// --- Showing a screen and the hover step on its record ---

void ShowMenuAfresh(int state) {
  const MenuScreen& s = MenuScreenOf(state);
  if (s.Hover == nullptr) return;
  *s.Hover = 0;
  s.ShowHover(0);
  GameState = state;
}

void MenuHoverTest(int x, int y) { HoverStep(MenuScreenOf(GameState), x, y); }

// --- Shared by the screens ---

void PlayClickSound() { PlaySfx(SfxClick, MusicVolume); }

void ClickItem(const MenuScreen& screen, int item) {
  if (screen.ItemTable == nullptr || item < 1 || item > screen.ItemCount) return;
  const ItemAction action = screen.ItemTable[item - 1].Action;
  if (action == nullptr) return;
  PlayClickSound();
  action(item);
  if (screen.ClickClearsHover != 0) *screen.Hover = 0;
}

void ClickHoveredItem(int, int) {
  const MenuScreen& s = MenuScreenOf(GameState);
  ClickItem(s, *s.Hover);
}

void RestartGame() {
  PauseMenuHover = 0;
  GameOverHover = 0;
  AbandonMenuHover = 0;
  SwitchMusicOnStart = 0;
  StartNewGame();
  SwitchMusicOnStart = 1;
}

void StartGameFromMenu() {
  SwitchMusicOnStart = 1;
  StartNewGame();
}

// Each Escape leads to the screen that the screen's own back item leads to, without its click.
void BackToMainMenu() { ShowMenuAfresh(StateMainMenu); }
void BackToMainMenuItem(int) { ShowMenuAfresh(StateMainMenu); }

// Leaving a finished game for the main menu stops the game music whatever MusicOn says; the menu
// music starts only when it is on.
void LeaveGameOver() {
  MusicSwitch(MusicGame, MusicMenu);
  GameRunning = 0;
  ShowMenuAfresh(StateMainMenu);
}

void RequestQuit(int) { QuitRequested = 1; }
