// The front end of the rules of play: what the player sees and hears of each rules report (the
// board's frame, the mode label, the score boxes, the drag picture's offsets, the sounds, the music
// switch at a start from the menus, the screen changes to play and to the game-over screen), and
// the pictures of what the rules hold: gems by kind, the slots, the fade and the pause button.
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

// The board's frame and its corners, placed around the board of every new game: the edges are
// stretched along the board, each corner is 2T square.
struct BoardFrame {
  Box Top, Bottom;  // SpriteFrameTop, SpriteFrameBottom
  Box Left, Right;  // the left edge shows SpriteFrameRight, the right edge SpriteFrameLeft
  Box TopLeft, TopRight, BottomLeft, BottomRight;
};
extern BoardFrame Frame;

// Shows and sounds one report of the rules, at the moment the rules make it. PrepareGame makes it
// the rules' PlayListener.
void ShowPlayReport(const PlayReport& report);

// --- Pictures of the rules' state ---
// A cell's gem: GemSprites[Kind] (GemSprites[0] for a free cell).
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
// The pointer (x, y) released: the rules drop the dragged shape held at the drag offsets.
void DropShapeAtPointer(int x, int y);
