// The front end of the rules of play: the pointer turned into the rules' moves (a press into the
// slot it picks up from, a release into the cell the dragged shape anchors on), what the player
// sees and hears of each rules report (the board's border, the mode label, the score boxes, the
// drag picture's offsets, the sounds, the music switch at a start from the menus, the screen
// changes to play and to the game-over screen), and the pictures of what the rules hold: gems by
// kind, the slots, the fade and the pause button.
#pragma once
#include <cstdint>

#include "game/layout.h"

struct Cell;
struct ClearEffect;
struct PlayReport;

// --- What the board screen shows beyond the rules' state ---
// Set by the caller of StartNewGame: 1 from the menus, where the game's start switches from the
// menu music to the game music; 0 for RESTART and RETRY, which leave the music playing.
extern uint8_t SwitchMusicOnStart;
// The pause button's picture: SpritePauseButton, or SpritePauseButtonLit while the pointer is over
// it; plain again at every new game.
extern int32_t PauseButtonSprite;
// Where the pointer holds the dragged picture, from its top-left corner: its middle. Set at each
// pick-up; the drop hands it to the rules.
extern int32_t DragOffsetX, DragOffsetY;

// The border around the board and its corners, placed around the board of every new game: the
// edges are stretched along the board, each corner is 2T square.
struct BoardBorderLayout {
  Box Top, Bottom;  // SpriteFrameTop, SpriteFrameBottom
  Box Left, Right;  // the left edge shows SpriteFrameRight, the right edge SpriteFrameLeft
  Box TopLeft, TopRight, BottomLeft, BottomRight;
};
extern BoardBorderLayout BoardBorder;

// Shows and sounds one report of the rules, at the moment the rules make it. PrepareGame makes it
// the rules' PlayListener.
void ShowPlayReport(const PlayReport& report);

// --- Pictures of the rules' state ---
// A cell's gem: GemSprites[Kind] (GemSprites[0] for a free cell); where it lies is the layout's
// CellX and CellY.
int CellSprite(const Cell& cell);
// A fading gem's picture, GemFxSprites[Kind], and the opacity all of them are drawn at now:
// 255 at the clear, 16 less with every frame of the fade.
int FadeSprite(const ClearEffect& effect);
int FadeAlpha();
// Slot s's picture: its shape's icon, or SpriteEmptySlot while its shape is dragged or it has none.
int SlotSprite(int s);

// Play's hover step: the pause button shows its lit picture while the pointer is inside its box,
// else its normal one. While a shape is dragged, and once the game has ended, it stays as it is.
void PauseButtonHover(int x, int y);

// --- The pointer as moves (called by the main loop; both act in StatePlay only) ---
// The pointer pressed at (x, y): the rules pick up the shape of the slot whose box holds it.
void PickUpShape(int x, int y);
// The pointer released at (x, y): the top-left corner of the dragged picture (the pointer less
// the drag offsets) names the cell the shape is dropped on, or none.
void DropDraggedShape(int x, int y);
