// The screen table: each screen's item actions and Escape action, then the one record per GameState
// that the hover step, the drawing, the click, the keyboard, the main loop, the music and the
// builders read.
#include "game/menu_screens.h"

#include <iterator>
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
#include "platform/core/system.h"

// --- Shared by the clicks ---

// At MusicVolume, the one volume of the music and the effects.
static void Click() { PlaySfx(SfxClick, MusicVolume); }

// A click on item `item` of `screen`: nothing for no item or an item without an action; else the
// click sound, the item's action, and the hover value 0 where the record says so.
static void ClickItem(const MenuScreen& screen, int item) {
  if (screen.Actions == nullptr || item < 1 || item > screen.ItemCount || screen.Actions[item] == nullptr) return;
  Click();
  screen.Actions[item](item);
  if (screen.ClickClearsHover != 0) *screen.Hover = 0;
}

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

// The normal end follows this pass: preferences and best scores are saved, nothing is asked.
static void RequestQuit(int) { QuitRequested = 1; }
static void MainMenuEscape() { RequestQuit(0); }

// --- The main menu ---

static void OpenModeMenu(int) { ShowMenuAfresh(StateModeMenu); }
static void OpenSettings(int) { EnterSettings(); }
static void OpenHelp(int) { ShowMenuAfresh(StateHelp); }
static void OpenCredits(int) { ShowMenuAfresh(StateCredits); }
static void OpenQuitQuestion(int) { ShowMenuAfresh(StateQuitMenu); }
static void BackToMainMenuItem(int) { ShowMenuAfresh(StateMainMenu); }

static void QuickGame(int) {
  // Mode first, then size: the draws are two separate calls in this order.
  GameMode = RandomInRange(3, 1);
  BoardSize = RandomInRange(3, 1);
  StartGameFromMenu();
}

static const ItemAction MainMenuActions[MainMenuItemCount + 1] = {
    nullptr, OpenModeMenu, QuickGame, OpenSettings, OpenHelp, OpenCredits, OpenQuitQuestion};

// --- The game-mode and board-size menus: the first three items choose, the fourth goes back ---

static void ChooseMode(int item) {
  GameMode = item;
  ShowMenuAfresh(StateSizeMenu);
}

static void ModeMenuBack(int) {
  GameMode = 0;
  ShowMenuAfresh(StateMainMenu);
}

static void ChooseSize(int item) {
  BoardSize = item;
  StartGameFromMenu();
}

static void SizeMenuBack(int) {
  BoardSize = 0;
  ShowMenuAfresh(StateModeMenu);
}

static void SizeMenuEscape() { SizeMenuBack(0); }

static const ItemAction ModeMenuActions[ModeMenuItemCount + 1] = {nullptr, ChooseMode, ChooseMode, ChooseMode,
                                                                  ModeMenuBack};
static const ItemAction SizeMenuActions[SizeMenuItemCount + 1] = {nullptr, ChooseSize, ChooseSize, ChooseSize,
                                                                  SizeMenuBack};

// --- The help and credits pages, and the quit question ---

static const ItemAction BackPageActions[BackItemCount + 1] = {nullptr, BackToMainMenuItem};
// YES ends the game after this pass (the normal end saves); NO goes back to the main menu.
static const ItemAction QuitMenuActions[YesNoItemCount + 1] = {nullptr, RequestQuit, BackToMainMenuItem};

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

// Each row's switch shows the edited value at once, with the row still highlighted.
static void SwitchLanguage(int) {
  NextLanguage();
  HoverSettingsMenu(SettingsHover);
}

// Switched as 0 or 1 whatever a hand-edited file gave, so the row always shows what it does.
static void SwitchMusic(int) {
  EditMusicOn = EditMusicOn != 0 ? 0 : 1;
  HoverSettingsMenu(SettingsHover);
}

static void SwitchSounds(int) {
  EditSoundsOn = EditSoundsOn != 0 ? 0 : 1;
  HoverSettingsMenu(SettingsHover);
}

// Full screen, window, borderless, full screen.
static void SwitchScreenMode(int) {
  EditGameScreen = EditGameScreen < 2 ? EditGameScreen + 1 : 0;
  HoverSettingsMenu(SettingsHover);
}

static void SwitchResolution(int) {
  EditResolution = EditResolution < ResolutionLast ? EditResolution + 1 : 0;
  HoverSettingsMenu(SettingsHover);
}

static void SettingsOk(int) { ApplySettings(); }

// The working copies stay behind: the next EnterSettings sets them from the live settings.
static void SettingsCancel(int) {
  SettingsHover = 0;
  ShowMenuAfresh(StateMainMenu);
}

static const ItemAction SettingsActions[SettingsItemCount + 1] = {
    nullptr, SwitchLanguage, SwitchMusic, SwitchSounds, SwitchScreenMode, SwitchResolution, SettingsOk, SettingsCancel};

void SettingsClick() {
  // The grey resolution row takes no click (and plays no sound) outside the window mode.
  const bool greyResolution = SettingsHover == SettingsResolutionItem && EditGameScreen != ScreenWindowed;
  if (!greyResolution) ClickItem(MenuScreenOf(StateSettings), SettingsHover);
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

static void ResumeItem(int) { ResumeGame(); }
static void RestartItem(int) { RestartGame(); }
static void OpenAbandonQuestion(int) { ShowMenuAfresh(StateAbandonMenu); }

static const ItemAction PauseMenuActions[PauseMenuItemCount + 1] = {nullptr, ResumeItem, RestartItem,
                                                                    OpenAbandonQuestion};

// Escape resumes as RESUME does, and shows the menu's items plain for its next visit.
static void PauseMenuEscape() {
  PauseMenuHover = 0;
  HoverPauseMenu(0);
  GameState = StatePlay;
}

static void AbandonGame(int) {
  GameRunning = 0;
  if (MusicOn != 0) MusicSwitch(MusicGame, MusicMenu);
  ShowMenuAfresh(StateMainMenu);
}

static void BackToPauseMenu() { ShowMenuAfresh(StatePauseMenu); }
static void BackToPauseMenuItem(int) { BackToPauseMenu(); }

static const ItemAction AbandonMenuActions[YesNoItemCount + 1] = {nullptr, AbandonGame, BackToPauseMenuItem};

// --- The game-over panel ---

static void LeaveGameOverItem(int) { LeaveGameOver(); }

static const ItemAction GameOverActions[GameOverItemCount + 1] = {nullptr, RestartItem, LeaveGameOverItem};

// --- A click on a menu ---

// The hovered item of the screen the click came to acts.
static void ClickHoveredItem(int, int) {
  const MenuScreen& s = MenuScreenOf(GameState);
  ClickItem(s, *s.Hover);
}

static void BuildGameOverWithItems() { BuildGameOverScreen(0, 1); }

// --- The table, in GameState's order ---

static const MenuScreen MenuScreens[] = {
    // StateSplash, StateIntro: no items, no clicks, no Escape.
    {.Layer = LayerSplash, .Music = MusicMenu},
    {.Layer = LayerIntro, .Music = MusicMenu},
    // The intro's end shows the main menu without showing it afresh: its click clears the hover
    // value, as the two menus on the way to a game do.
    {.Layer = LayerMenu, .Items = MainMenuItems, .ItemCount = MainMenuItemCount, .Panel = SpriteMainPanel,
     .PanelAt = &Panels.Main, .Hover = &MainMenuHover, .ShowHover = HoverMainMenu,
     .Click = ClickHoveredItem, .Escape = MainMenuEscape, .Actions = MainMenuActions, .ClickClearsHover = 1,
     .Build = BuildMainMenu, .Template = SpriteMainTemplate, .ItemSprites = SpriteMainItems,
     .ItemSpriteCount = 2 * MainMenuItemCount, .KeepAtDisplaySize = 1, .Music = MusicMenu},
    {.Layer = LayerMenu, .Items = SizeMenuItems, .ItemCount = SizeMenuItemCount, .Panel = SpriteSizePanel,
     .PanelAt = &Panels.Size, .Hover = &SizeMenuHover, .ShowHover = HoverSizeMenu,
     .Click = ClickHoveredItem, .Escape = SizeMenuEscape, .Actions = SizeMenuActions, .ClickClearsHover = 1,
     .Build = BuildSizeMenu, .Template = SpriteSquareTemplate, .ItemSprites = SpriteSizeItems,
     .ItemSpriteCount = 2 * SizeMenuItemCount, .KeepAtDisplaySize = 1, .Music = MusicMenu},
    {.Layer = LayerMenu, .Items = ModeMenuItems, .ItemCount = ModeMenuItemCount, .Panel = SpriteModePanel,
     .PanelAt = &Panels.Mode, .Hover = &ModeMenuHover, .ShowHover = HoverModeMenu,
     .Click = ClickHoveredItem, .Escape = BackToMainMenu, .Actions = ModeMenuActions, .ClickClearsHover = 1,
     .Build = BuildModeMenu, .Template = SpriteSquareTemplate, .ItemSprites = SpriteModeItems,
     .ItemSpriteCount = 2 * ModeMenuItemCount, .KeepAtDisplaySize = 1, .Music = MusicMenu},
    {.Layer = LayerMenu, .Items = HelpItems, .ItemCount = BackItemCount, .Panel = SpriteHelpPanel,
     .PanelAt = &Panels.Help, .Hover = &HelpBackHover, .ShowHover = HoverHelpBack,
     .Click = ClickHoveredItem, .Escape = BackToMainMenu, .Actions = BackPageActions, .Build = BuildHelpPage,
     .Template = SpriteCreditsTemplate, .ItemSprites = SpriteHelpBack, .ItemSpriteCount = 2 * BackItemCount,
     .KeepAtDisplaySize = 1, .Music = MusicMenu},
    {.Layer = LayerMenu, .Items = CreditsItems, .ItemCount = BackItemCount, .Panel = SpriteCreditsPanel,
     .PanelAt = &Panels.Credits, .Hover = &CreditsBackHover,
     .ShowHover = HoverCreditsBack, .Click = ClickHoveredItem, .Escape = BackToMainMenu, .Actions = BackPageActions,
     .Build = BuildCreditsPage, .Template = SpriteCreditsTemplate, .ItemSprites = SpriteCreditsBack,
     .ItemSpriteCount = 2 * BackItemCount, .KeepAtDisplaySize = 1, .Music = MusicMenu},
    // Escape simply leaves the working copies behind: the next visit copies the live settings again.
    // The row pictures: the fixed ones here, those of the window sizes and languages its builder's.
    {.Layer = LayerMenu, .Items = SettingsItems, .ItemCount = SettingsItemCount, .Panel = SpriteSettingsPanel,
     .PanelAt = &Panels.Settings, .Hover = &SettingsHover,
     .ShowHover = HoverSettingsMenu, .ItemAt = SettingsItemUnderPointer, .Click = SettingsScreenClick,
     .Escape = BackToMainMenu, .SoundKeys = 0, .Actions = SettingsActions, .Build = BuildSettingsMenu,
     .Template = SpriteSettingsTemplate, .ItemSprites = SpriteSettingsRows, .ItemSpriteCount = SpriteHelpBack - SpriteSettingsRows,
     .KeepAtDisplaySize = 1, .Music = MusicMenu},
    {.Layer = LayerMenu, .Items = QuitMenuItems, .ItemCount = YesNoItemCount, .Panel = SpriteYesNoPanel,
     .PanelAt = &Panels.Quit, .Hover = &QuitMenuHover, .ShowHover = HoverQuitMenu,
     .Click = ClickHoveredItem, .Escape = BackToMainMenu, .Actions = QuitMenuActions, .Build = BuildQuitMenu,
     .Template = SpriteSquareTemplate, .ItemSprites = SpriteYes, .ItemSpriteCount = 2 * YesNoItemCount,
     .KeepAtDisplaySize = 1, .Music = MusicMenu},
    {.Layer = LayerBoard, .PointerStep = PauseButtonHover, .Click = PlayClick, .Escape = PlayEscape, .Music = MusicGame},
    {.Layer = LayerBoard, .Items = PauseMenuItems, .ItemCount = PauseMenuItemCount, .Panel = SpritePausePanel,
     .PanelAt = &Panels.Pause, .Hover = &PauseMenuHover, .ShowHover = HoverPauseMenu,
     .Click = ClickHoveredItem, .Escape = PauseMenuEscape, .Actions = PauseMenuActions, .Build = BuildPauseMenu,
     .Template = SpriteSquareTemplate, .ItemSprites = SpritePauseItems, .ItemSpriteCount = 2 * PauseMenuItemCount,
     .KeepAtDisplaySize = 1, .Music = MusicGame},
    // The quit question's panel, shown over the board.
    {.Layer = LayerBoard, .Items = AbandonMenuItems, .ItemCount = YesNoItemCount, .Panel = SpriteYesNoPanel,
     .PanelAt = &Panels.Abandon, .Hover = &AbandonMenuHover,
     .ShowHover = HoverAbandonMenu, .Click = ClickHoveredItem, .Escape = BackToPauseMenu,
     .Actions = AbandonMenuActions, .Build = BuildQuitMenu, .Template = SpriteSquareTemplate,
     .ItemSprites = SpriteYes, .ItemSpriteCount = 2 * YesNoItemCount, .KeepAtDisplaySize = 1, .Music = MusicGame},
    {.Layer = LayerBoard, .Items = GameOverItems, .ItemCount = GameOverItemCount, .Panel = SpriteGameOverPanel,
     .PanelAt = &Panels.GameOver, .Hover = &GameOverHover,
     .ShowHover = HoverGameOverMenu, .Click = ClickHoveredItem, .Escape = LeaveGameOver,
     .Actions = GameOverActions, .Build = BuildGameOverWithItems, .Template = SpriteSquareTemplate,
     .ItemSprites = SpriteGameOverItems, .ItemSpriteCount = 2 * GameOverItemCount, .Music = MusicGame},
};
static_assert(std::size(MenuScreens) == MenuScreenCount, "one record per state");

const MenuScreen& MenuScreenOf(int state) {
  static const MenuScreen Outside = {.Layer = LayerBoard, .Music = MusicGame};
  if (state < 0 || state >= MenuScreenCount) return Outside;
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
