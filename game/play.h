// Rules of play: the board, the shapes and the offered ones, placement, clearing, scoring, refills
// and the game-over test. The rules take moves (a slot, a cell) and change state and report what
// happened; they know the gems by their kind and nothing of their pictures or where they lie on
// the screen, draw nothing, play nothing and leave GameState to the front end
// (game/play_front.h), which turns the pointer into moves and shows and sounds each report.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "game/scores.h"
#include "game/shapes.h"

// --- Shapes (filled from the constant data at start-up, game/constant_data.h) ---
// One cell of a shape: offsets from the top-left corner of the shape's bounding box.
struct ShapeCell {
  int8_t DX;  // column offset
  int8_t DY;  // row offset
};
// ShapeCells[k]: the cells of shape k (1 to ShapeCount) in stored order; [0] stays empty.
extern std::vector<ShapeCell> ShapeCells[ShapeCount + 1];

// One board cell: free exactly when Kind is 0, else filled by a gem of shape Kind.
struct Cell {
  int32_t Kind;
  uint8_t Mark;  // 1 only inside CheckLines, for cells of a full row or column
};

// The fading gem of a cleared cell: the kind the cell held and the cell.
struct ClearEffect {
  int32_t Kind;
  int32_t Column, Row;
};
// Frames of play a fade lasts: it ends in the update step of its last frame.
constexpr int ClearEffectFrameCount = 16;

// --- The board ---
// Board[column][row], columns 0 to BoardLastColumn, rows 0 to 7 (row 0 at the top); made anew by
// every StartNewGame.
extern std::vector<std::array<Cell, BoardRows>> Board;
extern int32_t BoardLastColumn;

// --- The offered shapes ---
// What slot s offers: a shape 1 to ShapeCount, or 0 for none. Where the slots lie is the layout's
// (SlotBoxes, game/layout.h).
struct Slot {
  int32_t Shape;
};
extern Slot Slots[SlotCount];

// --- The clear effect ---
extern std::vector<ClearEffect> ClearEffects;  // column-major order of the cleared cells
extern int32_t ClearEffectActive;              // 1 while the fade runs; the list is drawn only then
extern int32_t ClearEffectFrame;               // steps the fade has made, 0 to ClearEffectFrameCount

// --- Play state (GameMode and BoardSize are declared with the best scores) ---
extern int32_t GameRunning;
extern int32_t Score;
extern int32_t LineBonus;             // points of the last placement's cleared lines
extern int32_t ShapesLeft;            // ModeNormal: shapes of the current set not yet placed
extern int32_t FittingShapes;         // slot shapes that fit, as the last game-over test found
extern int32_t Dragging, DragShape, DragSlot;
extern int32_t DropColumn, DropRow;
extern int32_t FreeCellCount;         // free cells found under the last dropped shape

// --- Reports: what a rules procedure did, at the moment it did it ---
enum PlayEvent {
  PlayGameStarted,    // StartNewGame laid out the board and offered three shapes
  PlayShapePickedUp,  // a drag of DragShape begins
  PlayShapeRejected,  // the dragged shape goes back to its slot
  PlayShapePlaced,    // the dragged shape fits where it was dropped and is placed there
  PlayLinesCleared,   // CheckLines found Lines full lines, which it clears and starts to fade
  PlayScoreChanged,   // Score took the placement's points
  PlayGameOver,       // no offered shape fits: the game has ended with Score
};
struct PlayReport {
  int Event;    // a PlayEvent
  int Lines;    // PlayLinesCleared: how many lines were full
  int NewBest;  // PlayGameOver: 1 when Score is strictly above the best as it stood before the end
};
// Hears every report as it happens, so that what the player sees and hears keeps the order the
// rules act in. PrepareGame sets it to the game's front end; none hears in the rules' own tests.
extern void (*PlayListener)(const PlayReport& report);

// --- The rules' random numbers ---
// Every draw of the rules (the shapes, the quick game's mode and size) comes from a stream of
// their own, which nothing else draws from: a seed gives the same game whatever else of the game
// drew before it (the menu background, as many gems as the window is large).
constexpr int RulesRandomStream = 1;
// The quick game: GameMode, then BoardSize, each a draw of its own.
void DrawQuickGame();

// Sets up a new game for GameMode and BoardSize; the front end enters StatePlay on its report.
// Called by the menu clicks.
void StartNewGame();
// Starts dragging the shape of `slot` (0 to SlotCount - 1) while a game runs outside a fade, no
// drag runs and the slot offers a shape. Called by the front end's PickUpShape.
void PickUpSlot(int slot);
// The dragged shape dropped with its box's corner anchored on (column, row): placed there when it
// fits (TryPlaceShape), else returned. Acts only while a game runs and a shape is dragged.
void DropShapeOnCell(int column, int row);
// The dragged shape dropped where no cell anchors it: returned to its slot. Acts as above.
void DropShapeOffBoard();
// Places shape k with its box's corner on (column, row) when it fits there, else rejects it;
// (DropColumn, DropRow) keep where it was tried.
void TryPlaceShape(int k, int column, int row);
// Refills the slots after a placement, by GameMode.
void TrayRefill();
// Clears every full column and row and starts the fade; returns how many lines were full.
int CheckLines();
// 1 when shape k (1 to ShapeCount) fits somewhere on the board as it stands, else 0.
int PieceFits(int k);
// Ends the game when no offered shape fits anywhere; the front end then shows the game-over screen.
void GameOverCheck();
// One frame of the fade; its end runs GameOverCheck. The update step runs it in StatePlay alone,
// so a fade stands still under the pause menu and the abandon question.
void ClearEffectStep();

// The box of shape k in cells (0 for a k outside 1 to ShapeCount).
int ShapeColumns(int k);
int ShapeRows(int k);
