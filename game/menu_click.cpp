// Menu clicks: what a left click does on each screen, every screen change a click makes, and
// showing a menu screen afresh.
#include "game/menu_click.h"

#include "game/audio.h"
#include "game/hover.h"
#include "game/play.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/sounds.h"
#include "game/state.h"
#include "platform/system/system.h"

static void Click() { PlaySfx(SfxClick, MusicVolume); }

// RESTART and RETRY play the same mode and size again while the game music goes on.
static void RestartGame() {
  PauseMenuHover = 0;
  GameOverHover = 0;
  AbandonMenuHover = 0;
  SwitchMusicOnStart = 0;
  StartNewGame();
  SwitchMusicOnStart = 1;
}

// A game from the menus switches from the menu music to the game music.
static void StartGameFromMenu() {
  SwitchMusicOnStart = 1;
  StartNewGame();
}

static void MainMenuClick() {
  if (MainMenuHover < 1 || MainMenuHover > MainMenuItemCount) return;
  Click();
  switch (MainMenuHover) {
    case 1: ShowMenuAfresh(StateModeMenu); break;
    case 2:
      // Mode first, then size: the draws are two separate calls in this order.
      GameMode = RandomInRange(3, 1);
      BoardSize = RandomInRange(3, 1);
      StartGameFromMenu();
      break;
    case 3: EnterSettings(); break;
    case 4: ShowMenuAfresh(StateHelp); break;
    case 5: ShowMenuAfresh(StateCredits); break;
    case 6: ShowMenuAfresh(StateQuitMenu); break;
  }
  // The intro's end shows the main menu without showing it afresh; this keeps that entry clean.
  MainMenuHover = 0;
}

static void ModeMenuClick() {
  if (ModeMenuHover < 1 || ModeMenuHover > ModeMenuItemCount) return;
  Click();
  if (ModeMenuHover <= 3) {
    GameMode = ModeMenuHover;
    ShowMenuAfresh(StateSizeMenu);
  } else {
    GameMode = 0;
    ShowMenuAfresh(StateMainMenu);
  }
  ModeMenuHover = 0;
}

static void SizeMenuClick() {
  if (SizeMenuHover < 1 || SizeMenuHover > SizeMenuItemCount) return;
  Click();
  if (SizeMenuHover <= 3) {
    BoardSize = SizeMenuHover;
    StartGameFromMenu();
  } else {
    BoardSize = 0;
    ShowMenuAfresh(StateModeMenu);
  }
  SizeMenuHover = 0;
}

// Only exactly item 1 acts on the help and credits pages.
static void BackPageClick(int hover) {
  if (hover != 1) return;
  Click();
  ShowMenuAfresh(StateMainMenu);
}

static void QuitMenuClick() {
  if (QuitMenuHover == 1) {
    Click();
    // The pass goes on in this state; the loop ends after it and the normal end saves.
    QuitRequested = 1;
  } else if (QuitMenuHover == 2) {
    Click();
    ShowMenuAfresh(StateMainMenu);
  }
}

static void PauseMenuClick() {
  if (PauseMenuHover == 1) {
    Click();
    // The game goes on where it was, a fade in progress included.
    PauseMenuHover = 0;
    GameState = StatePlay;
  } else if (PauseMenuHover == 2) {
    Click();
    RestartGame();
  } else if (PauseMenuHover == 3) {
    Click();
    ShowMenuAfresh(StateAbandonMenu);
  }
}

static void AbandonMenuClick() {
  if (AbandonMenuHover == 1) {
    Click();
    GameRunning = 0;
    if (MusicOn != 0) MusicSwitch(MusicGame, MusicMenu);
    ShowMenuAfresh(StateMainMenu);
  } else if (AbandonMenuHover == 2) {
    Click();
    ShowMenuAfresh(StatePauseMenu);
  }
}

static void GameOverClick() {
  if (GameOverHover == 1) {
    Click();
    RestartGame();
  } else if (GameOverHover == 2) {
    Click();
    // Stops the game music whatever MusicOn says; the menu music starts only when it is on.
    MusicSwitch(MusicGame, MusicMenu);
    GameRunning = 0;
    ShowMenuAfresh(StateMainMenu);
  }
}

// The pause button's own box, tested here and not read from the hover step: the click works
// during a drag and during the fade alike.
static void PlayClick(int x, int y) {
  if (GameRunning == 0) return;
  if (PauseButtonX < x && x < PauseButtonX2 && PauseButtonY < y && y < PauseButtonY2) {
    Click();
    ShowMenuAfresh(StatePauseMenu);
  }
}

void MenuClick(int x, int y) {
  switch (GameState) {
    case StateMainMenu: MainMenuClick(); break;
    case StateSizeMenu: SizeMenuClick(); break;
    case StateModeMenu: ModeMenuClick(); break;
    case StateHelp: BackPageClick(HelpBackHover); break;
    case StateCredits: BackPageClick(CreditsBackHover); break;
    case StateSettings: SettingsClick(); break;
    case StateQuitMenu: QuitMenuClick(); break;
    case StatePlay: PlayClick(x, y); break;
    case StatePauseMenu: PauseMenuClick(); break;
    case StateAbandonMenu: AbandonMenuClick(); break;
    case StateGameOver: GameOverClick(); break;
    default: break;  // the splash and the intro take no clicks
  }
}
