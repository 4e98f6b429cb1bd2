// Menu items: the MenuItem record, every menu's item list with its count, and the record of one
// screen state that the screen table (game/menu_screens.h) holds one of per state.
#pragma once
#include <cstdint>

#include "game/layout.h"

// One item of a pre-rendered menu. Sprite is what is drawn now (the normal sprite, or the
// highlighted one, whose number is the normal one's plus 1); (X, Y) is where it is drawn; the
// hover box is X1 < x < X2 and Y1 < y < Y2, bounds excluded. All screen pixels.
struct MenuItem {
  int32_t Sprite;
  int32_t X, Y;
  int32_t X1, Y1, X2, Y2;
};

// --- Item lists: numbered from 1, element 0 is never used ---
constexpr int MainMenuItemCount = 6;  // START, QUICKGAME, SETTINGS, HELP, CREDITS, QUIT
constexpr int SizeMenuItemCount = 4;  // SMALL, MEDIUM, LARGE, BACK
constexpr int ModeMenuItemCount = 4;  // EASY, NORMAL, UNPREDICTABLE, BACK
constexpr int PauseMenuItemCount = 3; // RESUME, RESTART, QUIT
constexpr int GameOverItemCount = 2;  // RETRY, MENU
constexpr int YesNoItemCount = 2;     // YES, NO (quit and abandon questions)
constexpr int BackItemCount = 1;      // BACK (help and credits pages)
extern MenuItem MainMenuItems[MainMenuItemCount + 1];
extern MenuItem SizeMenuItems[SizeMenuItemCount + 1];
extern MenuItem ModeMenuItems[ModeMenuItemCount + 1];
extern MenuItem PauseMenuItems[PauseMenuItemCount + 1];
extern MenuItem GameOverItems[GameOverItemCount + 1];
extern MenuItem QuitMenuItems[YesNoItemCount + 1];
extern MenuItem AbandonMenuItems[YesNoItemCount + 1];
extern MenuItem HelpItems[BackItemCount + 1];
extern MenuItem CreditsItems[BackItemCount + 1];

// --- How a state's screen is drawn ---
// The splash alone; the menu background with the logo; the same with the state's panel over them
// (the menu background scrolls under these two); the board, with the state's panel over a shadow.
constexpr int LayerSplash = 0;
constexpr int LayerIntro = 1;
constexpr int LayerMenu = 2;
constexpr int LayerBoard = 3;

// --- The record of one screen state ---
// What a click on item n does (after the click sound), given n.
using ItemAction = void (*)(int item);

// Every pointer may be null: a state without items has no hover value, no hover procedure and no
// panel; a null Click or Escape does nothing.
struct MenuScreen {
  int Layer = 0;
  // Items numbered from 1 (element 0 unused), drawn over Panel where PanelAt puts it.
  MenuItem* Items = nullptr;
  int ItemCount = 0;
  int Panel = 0;
  Box* PanelAt = nullptr;
  // The hover value and the hover procedure that shows the items with item n highlighted.
  int32_t* Hover = nullptr;
  void (*ShowHover)(int n) = nullptr;
  // The item under the pointer when it is not simply the first item whose box holds it.
  int (*ItemAt)(int x, int y) = nullptr;
  // The hover step of a state without items: play lights its pause button.
  void (*PointerStep)(int x, int y) = nullptr;
  // A left click with the pointer at (x, y), and the Escape key.
  void (*Click)(int x, int y) = nullptr;
  void (*Escape)() = nullptr;
  // 0 on a screen where M and N are no commands (the settings screen has its own switches).
  int SoundKeys = 1;
  // Items 1..ItemCount's click actions (element 0 unused); an item without one takes no click.
  const ItemAction* Actions = nullptr;
  // 1: after an item's action the hover value goes back to 0 (the main menu, which the intro's end
  // shows without showing it afresh, and the two menus on the way to a game).
  int ClickClearsHover = 0;

  // --- Its pictures and its music (read by the front end) ---
  // The builder of the panel, its item pictures, its position and its items' boxes; null for a
  // screen without a panel of its own. Both yes/no questions name the one builder of their panel.
  void (*Build)() = nullptr;
  // The picture the panel is a copy of, and the item pictures ItemSprites .. ItemSprites +
  // ItemSpriteCount - 1 (each normal n, highlighted n + 1) that the builder makes.
  int Template = 0;
  int ItemSprites = 0;
  int ItemSpriteCount = 0;
  // 1: nothing draws on the panel and its item pictures once built, so they are kept at their
  // display size alone (not the game-over panel, drawn again at every game's end).
  int KeepAtDisplaySize = 0;
  // The music track that belongs to the screen.
  int Music = 0;
};
