// The screen table: each screen's click and Escape actions, then the one record per GameState that
// the hover step, the drawing, the click, the keyboard and the main loop read.
#include "game/menu_screens.h"

#include <string>

#include "game/audio.h"
#include "game/hover.h"
#include "game/languages.h"
#include "game/log.h"
#include "game/play.h"
#include "game/play_front.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/settings_screen.h"
#include "game/sounds.h"
#include "game/sprites.h"
#include "game/state.h"
#include "game/window_sizes.h"
#include "platform/system/system.h"

// --- Shared by the clicks ---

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

// Each Escape leads to the screen that the screen's own back item leads to, without its click.
static void BackToMainMenu() { ShowMenuAfresh(StateMainMenu); }

// Leaving a finished game for the main menu stops the game music whatever MusicOn says; the menu
// music starts only when it is on.
static void LeaveGameOver() {
  MusicSwitch(MusicGame, MusicMenu);
  GameRunning = 0;
  ShowMenuAfresh(StateMainMenu);
}

// --- The main menu ---

static void MainMenuClick(int, int) {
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

// The normal end follows this pass: preferences and best scores are saved, nothing is asked.
static void MainMenuEscape() { QuitRequested = 1; }

// --- The game-mode and board-size menus ---

static void ModeMenuClick(int, int) {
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

static void SizeMenuClick(int, int) {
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

static void SizeMenuEscape() {
  BoardSize = 0;
  ShowMenuAfresh(StateModeMenu);
}

// --- The help and credits pages: only exactly item 1 acts ---

static void BackPageClick(int hover) {
  if (hover != 1) return;
  Click();
  ShowMenuAfresh(StateMainMenu);
}

static void HelpClick(int, int) { BackPageClick(HelpBackHover); }
static void CreditsClick(int, int) { BackPageClick(CreditsBackHover); }

// --- The quit question ---

static void QuitMenuClick(int, int) {
  if (QuitMenuHover == 1) {
    Click();
    // The pass goes on in this state; the loop ends after it and the normal end saves.
    QuitRequested = 1;
  } else if (QuitMenuHover == 2) {
    Click();
    ShowMenuAfresh(StateMainMenu);
  }
}

// --- The settings screen ---

void EnterSettings() {
  SelectLanguage(Language);
  EditLanguage = Language;
  EditMusicOn = MusicOn;
  EditSoundsOn = SoundsOn;
  EditGameScreen = GameScreen;
  EditResolution = Resolution;
  ShowMenuAfresh(StateSettings);
}

// The next language of the list, after the last the first; an empty list has nothing to choose.
static void NextLanguage() {
  if (LanguageList.empty()) return;
  const int count = static_cast<int>(LanguageList.size());
  int next = LanguageListCurrent + 1;
  if (next < 0 || next >= count) next = 0;
  LanguageListCurrent = next;
  EditLanguage = LanguageList[static_cast<size_t>(next)].Code;
}

void SettingsClick() {
  const int item = SettingsHover;
  // The grey resolution row takes no click (and plays no sound) outside the window mode.
  const bool greyResolution = item == SettingsResolutionItem && EditGameScreen != ScreenWindowed;
  if (item >= 1 && item <= SettingsItemCount && !greyResolution) {
    Click();
    switch (item) {
      case SettingsLanguageItem: NextLanguage(); break;
      // Switched as 0 or 1 whatever a hand-edited file gave, so the row always shows what it does.
      case SettingsMusicItem: EditMusicOn = EditMusicOn != 0 ? 0 : 1; break;
      case SettingsSoundsItem: EditSoundsOn = EditSoundsOn != 0 ? 0 : 1; break;
      // Full screen, window, borderless, full screen.
      case SettingsScreenModeItem: EditGameScreen = EditGameScreen < 2 ? EditGameScreen + 1 : 0; break;
      case SettingsResolutionItem: EditResolution = EditResolution < ResolutionLast ? EditResolution + 1 : 0; break;
      case SettingsOkItem: ApplySettings(); break;
      case SettingsCancelItem:
        // The working copies stay behind: the next EnterSettings sets them from the live settings.
        SettingsHover = 0;
        ShowMenuAfresh(StateMainMenu);
        break;
    }
    if (item <= SettingsResolutionItem) HoverSettingsMenu(SettingsHover);
  }
  // A re-open into full screen has closed the window whose events were being read: the reading of
  // this pass ends here. In the other cases the screen already was full screen, where no window
  // events are read at all.
  if (GameScreen == ScreenFullscreen) Event = 0;
}

static void SettingsScreenClick(int, int) { SettingsClick(); }

void ApplySettings() {
  ApplyMusicSettings();
  ScreenChanged = SettingsNeedReopen();
  if (EditLanguage != Language) {
    Language = EditLanguage;
    const int loaded = LoadLanguage(GameDir + LanguageArchiveName, Language);
    WriteLog("Load language (" + Language + "):" + Tabs(2) + (loaded == 1 ? "OK" : "FAILED"));
    // A re-open renders every screen anyway.
    if (ScreenChanged == 0) RenderScreensAgain();
  }
  if (ScreenChanged == 1) {
    ReopenScreen();
    return;
  }
  // Without a re-open an edited resolution is dropped: Resolution takes it only in ReopenScreen.
  SettingsHover = 0;
  ShowMenuAfresh(StateMainMenu);
}

// --- Play ---

// The pause button's own box, tested here and not read from the hover step: the click works
// during a drag and during the fade alike.
static void PlayClick(int x, int y) {
  if (GameRunning == 0) return;
  if (InsidePauseButton(x, y)) {
    Click();
    ShowMenuAfresh(StatePauseMenu);
  }
}

// A drag in progress stays: the next button release decides what becomes of it.
static void PlayEscape() { ShowMenuAfresh(StatePauseMenu); }

// --- The pause menu and the abandon question ---

// The game goes on where it was, a fade in progress included.
static void ResumeGame() {
  PauseMenuHover = 0;
  GameState = StatePlay;
}

static void PauseMenuClick(int, int) {
  if (PauseMenuHover == 1) {
    Click();
    ResumeGame();
  } else if (PauseMenuHover == 2) {
    Click();
    RestartGame();
  } else if (PauseMenuHover == 3) {
    Click();
    ShowMenuAfresh(StateAbandonMenu);
  }
}

// Escape resumes as RESUME does, and shows the menu's items plain for its next visit.
static void PauseMenuEscape() {
  PauseMenuHover = 0;
  HoverPauseMenu(0);
  GameState = StatePlay;
}

static void AbandonMenuClick(int, int) {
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

static void BackToPauseMenu() { ShowMenuAfresh(StatePauseMenu); }

// --- The game-over panel ---

static void GameOverClick(int, int) {
  if (GameOverHover == 1) {
    Click();
    RestartGame();
  } else if (GameOverHover == 2) {
    Click();
    LeaveGameOver();
  }
}

// --- The table, in GameState's order ---

static const MenuScreen MenuScreens[] = {
    // StateSplash, StateIntro: no items, no clicks, no Escape.
    {.Layer = LayerSplash},
    {.Layer = LayerIntro},
    {.Layer = LayerMenu, .Items = MainMenuItems, .ItemCount = MainMenuItemCount, .Panel = SpriteMainPanel,
     .PanelAt = &Panels.Main, .Hover = &MainMenuHover, .ShowHover = HoverMainMenu,
     .Click = MainMenuClick, .Escape = MainMenuEscape},
    {.Layer = LayerMenu, .Items = SizeMenuItems, .ItemCount = SizeMenuItemCount, .Panel = SpriteSizePanel,
     .PanelAt = &Panels.Size, .Hover = &SizeMenuHover, .ShowHover = HoverSizeMenu,
     .Click = SizeMenuClick, .Escape = SizeMenuEscape},
    {.Layer = LayerMenu, .Items = ModeMenuItems, .ItemCount = ModeMenuItemCount, .Panel = SpriteModePanel,
     .PanelAt = &Panels.Mode, .Hover = &ModeMenuHover, .ShowHover = HoverModeMenu,
     .Click = ModeMenuClick, .Escape = BackToMainMenu},
    {.Layer = LayerMenu, .Items = HelpItems, .ItemCount = BackItemCount, .Panel = SpriteHelpPanel,
     .PanelAt = &Panels.Help, .Hover = &HelpBackHover, .ShowHover = HoverHelpBack,
     .Click = HelpClick, .Escape = BackToMainMenu},
    {.Layer = LayerMenu, .Items = CreditsItems, .ItemCount = BackItemCount, .Panel = SpriteCreditsPanel,
     .PanelAt = &Panels.Credits, .Hover = &CreditsBackHover,
     .ShowHover = HoverCreditsBack, .Click = CreditsClick, .Escape = BackToMainMenu},
    // Escape simply leaves the working copies behind: the next visit copies the live settings again.
    {.Layer = LayerMenu, .Items = SettingsItems, .ItemCount = SettingsItemCount, .Panel = SpriteSettingsPanel,
     .PanelAt = &Panels.Settings, .Hover = &SettingsHover,
     .ShowHover = HoverSettingsMenu, .ItemAt = SettingsItemUnderPointer, .Click = SettingsScreenClick,
     .Escape = BackToMainMenu, .SoundKeys = 0},
    {.Layer = LayerMenu, .Items = QuitMenuItems, .ItemCount = YesNoItemCount, .Panel = SpriteYesNoPanel,
     .PanelAt = &Panels.Quit, .Hover = &QuitMenuHover, .ShowHover = HoverQuitMenu,
     .Click = QuitMenuClick, .Escape = BackToMainMenu},
    {.Layer = LayerBoard, .PointerStep = PauseButtonHover, .Click = PlayClick, .Escape = PlayEscape},
    {.Layer = LayerBoard, .Items = PauseMenuItems, .ItemCount = PauseMenuItemCount, .Panel = SpritePausePanel,
     .PanelAt = &Panels.Pause, .Hover = &PauseMenuHover, .ShowHover = HoverPauseMenu,
     .Click = PauseMenuClick, .Escape = PauseMenuEscape},
    {.Layer = LayerBoard, .Items = AbandonMenuItems, .ItemCount = YesNoItemCount, .Panel = SpriteYesNoPanel,
     .PanelAt = &Panels.Abandon, .Hover = &AbandonMenuHover,
     .ShowHover = HoverAbandonMenu, .Click = AbandonMenuClick, .Escape = BackToPauseMenu},
    {.Layer = LayerBoard, .Items = GameOverItems, .ItemCount = GameOverItemCount, .Panel = SpriteGameOverPanel,
     .PanelAt = &Panels.GameOver, .Hover = &GameOverHover,
     .ShowHover = HoverGameOverMenu, .Click = GameOverClick, .Escape = LeaveGameOver},
};
static_assert(sizeof(MenuScreens) / sizeof(MenuScreens[0]) == StateGameOver + 1, "one record per state");

const MenuScreen& MenuScreenOf(int state) {
  static const MenuScreen Outside = {.Layer = LayerBoard};
  if (state < 0 || state > StateGameOver) return Outside;
  return MenuScreens[state];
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
