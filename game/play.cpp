// Rules of play: the board, the offered shapes, a game from its start to game over.
#include "game/play.h"

#include "game/scores.h"
#include "game/shapes.h"
#include "platform/core/system.h"

std::vector<ShapeCell> ShapeCells[ShapeCount + 1];

std::vector<std::array<Cell, BoardRows>> Board;
int32_t BoardLastColumn = 0;
Slot Slots[SlotCount];

std::vector<ClearEffect> ClearEffects;
int32_t ClearEffectActive = 0;
int32_t ClearEffectFrame = 0;

int32_t GameRunning = 0;
int32_t Score = 0;
int32_t LineBonus = 0;
int32_t ShapesLeft = 0;
int32_t FittingShapes = 0;
int32_t Dragging = 0, DragShape = 0, DragSlot = 0;
int32_t DropColumn = 0, DropRow = 0;
int32_t FreeCellCount = 0;

void (*PlayListener)(const PlayReport& report) = nullptr;

static void Report(int event, int lines = 0, int newBest = 0) {
  if (PlayListener) PlayListener(PlayReport{event, lines, newBest});
}

static constexpr int LinePoints = 20;
static constexpr int PlacePoints = 10;

static int ColumnsOfSize(int size) {
  switch (size) {
    case SizeMedium: return 12;
    case SizeLarge: return 16;
    default: return 8;  // SizeSmall, and the smallest board for a size never chosen
  }
}

// The boxes are tight, so a shape's box is its largest offsets plus one.
int ShapeColumns(int k) {
  if (k < 1 || k > ShapeCount) return 0;
  int columns = 0;
  for (const ShapeCell& c : ShapeCells[k])
    if (c.DX + 1 > columns) columns = c.DX + 1;
  return columns;
}

int ShapeRows(int k) {
  if (k < 1 || k > ShapeCount) return 0;
  int rows = 0;
  for (const ShapeCell& c : ShapeCells[k])
    if (c.DY + 1 > rows) rows = c.DY + 1;
  return rows;
}

static bool CellIsFree(int column, int row) { return Board[column][row].Kind == 0; }

// An anchor is valid exactly when the whole box lies on the board; a shape without cells has none.
static bool AnchorValid(int k, int column, int row) {
  int columns = ShapeColumns(k), rows = ShapeRows(k);
  if (columns == 0 || rows == 0) return false;
  return column >= 0 && row >= 0 && column <= BoardLastColumn - (columns - 1) &&
         row <= (BoardRows - 1) - (rows - 1);
}

static int FreeCellsUnder(int k, int column, int row) {
  int free = 0;
  for (const ShapeCell& c : ShapeCells[k])
    if (CellIsFree(column + c.DX, row + c.DY)) free++;
  return free;
}

static int NewShape() { return RandomInStream(RulesRandomStream, ShapeCount, 1); }

// Mode first, then size: the draws are two separate calls in this order.
void DrawQuickGame() {
  GameMode = RandomInStream(RulesRandomStream, ModeUnpredictable, ModeEasy);
  BoardSize = RandomInStream(RulesRandomStream, SizeLarge, SizeSmall);
}

static void GiveSlotNewShape(int slot) { Slots[slot].Shape = NewShape(); }

void StartNewGame() {
  const int columns = ColumnsOfSize(BoardSize);
  Board.assign(columns, {});  // every cell free and unmarked
  BoardLastColumn = columns - 1;
  for (int slot = 0; slot < SlotCount; slot++) Slots[slot].Shape = NewShape();
  Report(PlayGameStarted);
  GameRunning = 1;
  DragShape = 0;
  Dragging = 0;
  FittingShapes = 0;
  Score = 0;
  LineBonus = 0;
  ShapesLeft = SlotCount;
  ClearEffectActive = 0;
}

void PickUpSlot(int slot) {
  if (GameRunning != 1 || ClearEffectActive != 0 || slot < 0 || slot >= SlotCount) return;
  if (Dragging != 0 || Slots[slot].Shape <= 0) return;
  DragShape = Slots[slot].Shape;
  DragSlot = slot;
  Report(PlayShapePickedUp);
  Dragging = 1;
}

// The slot never lost its shape during the drag, so it is simply offered again.
static void RejectDrop() {
  Report(PlayShapeRejected);
  Dragging = 0;
}

void DropShapeOnCell(int column, int row) {
  if (GameRunning != 1 || Dragging != 1) return;
  FreeCellCount = 0;
  TryPlaceShape(DragShape, column, row);
}

void DropShapeOffBoard() {
  if (GameRunning != 1 || Dragging != 1) return;
  RejectDrop();
}

void TryPlaceShape(int k, int column, int row) {
  DropColumn = column;
  DropRow = row;
  if (!AnchorValid(k, DropColumn, DropRow)) {
    RejectDrop();
    return;
  }
  FreeCellCount = FreeCellsUnder(k, DropColumn, DropRow);
  if (FreeCellCount != static_cast<int>(ShapeCells[k].size())) {
    RejectDrop();
    return;
  }
  Report(PlayShapePlaced);
  for (const ShapeCell& c : ShapeCells[k]) {
    Board[DropColumn + c.DX][DropRow + c.DY].Kind = k;
  }
  TrayRefill();
  Dragging = 0;
  Score += PlacePoints;
  LineBonus = CheckLines() * LinePoints;
  Score += LineBonus;
  Report(PlayScoreChanged);
  // With lines cleared the test waits for the end of the fade.
  if (ClearEffectActive == 0) GameOverCheck();
}

void TrayRefill() {
  switch (GameMode) {
    case ModeEasy:
      GiveSlotNewShape(DragSlot);
      break;
    case ModeNormal:
      ShapesLeft -= 1;
      if (ShapesLeft > 0) {
        Slots[DragSlot].Shape = 0;  // it shows as empty, as it did during the drag
      } else {
        ShapesLeft = SlotCount;
        for (int slot = 0; slot < SlotCount; slot++) GiveSlotNewShape(slot);
      }
      break;
    case ModeUnpredictable:
      for (int slot = 0; slot < SlotCount; slot++) GiveSlotNewShape(slot);
      break;
    default:
      break;
  }
}

int CheckLines() {
  int lines = 0;
  const int columns = BoardLastColumn + 1;
  for (int column = 0; column < columns; column++) {
    int filled = 0;
    for (int row = 0; row < BoardRows; row++)
      if (!CellIsFree(column, row)) filled++;
    if (filled == BoardRows) {
      lines++;
      for (int row = 0; row < BoardRows; row++) Board[column][row].Mark = 1;
    }
  }
  for (int row = 0; row < BoardRows; row++) {
    int filled = 0;
    for (int column = 0; column < columns; column++)
      if (!CellIsFree(column, row)) filled++;
    if (filled == columns) {
      lines++;
      for (int column = 0; column < columns; column++) Board[column][row].Mark = 1;
    }
  }
  if (lines == 0) return 0;
  Report(PlayLinesCleared, lines);
  ClearEffects.clear();
  ClearEffectActive = 1;
  ClearEffectFrame = 0;
  // A cell where a full row crosses a full column is marked twice but cleared and faded once.
  for (int column = 0; column < columns; column++) {
    for (int row = 0; row < BoardRows; row++) {
      Cell& cell = Board[column][row];
      if (cell.Mark != 1) continue;
      cell.Mark = 0;
      ClearEffects.push_back({cell.Kind, column, row});
      cell.Kind = 0;
    }
  }
  return lines;
}

int PieceFits(int k) {
  if (k < 1 || k > ShapeCount) return 0;
  int columns = ShapeColumns(k), rows = ShapeRows(k);
  if (columns == 0 || rows == 0) return 0;
  const int count = static_cast<int>(ShapeCells[k].size());
  for (int row = 0; row <= (BoardRows - 1) - (rows - 1); row++)
    for (int column = 0; column <= BoardLastColumn - (columns - 1); column++)
      if (FreeCellsUnder(k, column, row) == count) return 1;
  return 0;
}

void GameOverCheck() {
  // Every slot is tested, also once one shape has been found to fit.
  FittingShapes = 0;
  for (const Slot& s : Slots) FittingShapes += PieceFits(s.Shape);
  if (FittingShapes != 0) return;
  // The decision compares with the best as it stood before this game ended; the game-over panel
  // announces it and raises the best (game/play_front.cpp).
  const int newBest = IsNewBestScore(Score);
  GameRunning = 0;
  Report(PlayGameOver, 0, newBest);
}

void ClearEffectStep() {
  if (GameRunning == 0 || ClearEffectActive == 0) return;
  ClearEffectFrame += 1;
  // Every record fades alike, and the last frame's step ends the fade.
  if (ClearEffects.empty() || ClearEffectFrame >= ClearEffectFrameCount) {
    ClearEffectActive = 0;
    GameOverCheck();
  }
}
