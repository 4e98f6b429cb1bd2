// Menu items and screen records: the MenuItem record, the recipe of a screen's items and of its
// panel, and the record of one screen state that each screen's own file (game/screens/) defines
// and the screen table (game/screen_table.h) holds one of per state.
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

// --- How a state's screen is drawn ---
// The splash alone; the menu background with the logo; the same with the state's panel over them
// (the menu background scrolls under these two); the board, with the state's panel over a shadow.
constexpr int LayerSplash = 0;
constexpr int LayerIntro = 1;
constexpr int LayerMenu = 2;
constexpr int LayerBoard = 3;

// What a click on item n does (after the click sound), given n.
using ItemAction = void (*)(int item);

// --- One line of a screen's item table: items 1, 2, ... in the table's order ---
// Where a label stands on its strip: centred, or its left or right edge at the design x Edge.
constexpr int ItemCentred = 0;
constexpr int ItemLeftEdgeAt = 1;
constexpr int ItemRightEdgeAt = 2;
struct ItemRecipe {
  const char* Key;  // the label's text key
  int Row;          // design row of the strip and of the box's top
  ItemAction Action;
  int Align = ItemCentred;
  int Edge = 0;
};

// --- How a panel is drawn (the scheme is game/menus.cpp's BuildMenuPanel) ---
// What a panel's own texts are drawn from: the game-over panel's final score and whether it is a
// new best; the other panels draw theirs from Texts alone.
struct PanelTexts {
  int Score = 0;
  int NewBest = 0;
};
// The display-size rule of a panel (game/menus.h): the main menu's, the square panels', the pages'.
constexpr int SizeRuleMain = 0;
constexpr int SizeRuleSquare = 1;
constexpr int SizeRulePage = 2;
struct PanelRecipe {
  int SizeRule;
  const char* TitleKey;
  int TitleFont;
  int Strip;        // the picture each item's strip is a copy of
  int ItemFont;     // the font the labels are drawn in
  int MeasureFont;  // the font their boxes are measured in (same face and size)
  // The screen's own texts, drawn on the panel after the title; null for none.
  void (*DrawOwnTexts)(int designWidth, const PanelTexts& texts) = nullptr;
};

// --- The record of one screen state ---
// Every pointer may be null: a state without items has no hover value, no hover procedure and no
// panel; a null Click or Escape does nothing.
struct MenuScreen {
  int Layer = 0;
  // Items numbered from 1 (element 0 unused), drawn over Panel where PanelAt puts it; ItemTable
  // holds each one's label, row and click action (element 0 is item 1).
  MenuItem* Items = nullptr;
  int ItemCount = 0;
  const ItemRecipe* ItemTable = nullptr;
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
  // 1: after an item's action the hover value goes back to 0 (the main menu, which the intro's end
  // shows without showing it afresh, and the two menus on the way to a game).
  int ClickClearsHover = 0;

  // --- Its pictures and its music (read by the front end) ---
  // The builder of the panel, its item pictures, its position and its items' boxes; null for a
  // screen without a panel of its own. Both yes/no questions name the one builder of their panel,
  // and the second shares the first's pictures.
  void (*Build)() = nullptr;
  // How the builder draws the panel (null for the settings screen, which has a builder of its own).
  const PanelRecipe* Look = nullptr;
  // The picture the panel is a copy of, and how many item pictures the builder makes: each item
  // a normal one n and a highlighted one n + 1, their numbers given out by the screen table
  // (FirstItemSprite, game/screen_table.h).
  int Template = 0;
  int ItemSpriteCount = 0;
  // 1: nothing draws on the panel and its item pictures once built, so they are kept at their
  // display size alone (not the game-over panel, drawn again at every game's end).
  int KeepAtDisplaySize = 0;
  // The music track that belongs to the screen.
  int Music = 0;
};
