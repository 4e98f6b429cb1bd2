// Start-up and program end: GameMain's fixed sequence, the shared constant tables
// (shapes, window sizes, colours) and EndProgram.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// --- Shapes (filled from the constant data at start-up) ---
// One cell of a shape: offsets from the top-left corner of the shape's bounding box.
struct ShapeCell {
  int8_t DX;  // column offset
  int8_t DY;  // row offset
};
// ShapeCells[k]: the cells of shape k (1 to 11) in stored order; [0] stays empty.
extern std::vector<ShapeCell> ShapeCells[12];

// --- Window sizes ---
// One row of the resolution table: its text ("1280x720") and the settings screen's pictures.
struct ResolutionEntry {
  std::string Text;
  int NormalSprite;
  int HoverSprite;
  int DisabledSprite;
};
// Highest index of ResolutionTable (8), read from the constant data.
extern int ResolutionLast;
// Indices 0 to ResolutionLast.
extern std::vector<ResolutionEntry> ResolutionTable;
// Brings a Resolution value into 0..ResolutionLast before a table row is looked up.
int ClampResolution(int index);

// --- Colours (red in the lowest byte, alpha in the highest) ---
extern int ColourBackground;  // RGB(38, 35, 32), alpha 0
extern int ColourWhite;       // RGBA(255, 255, 255, 255)
extern int ColourBlue;        // RGBA(49, 166, 222, 255)
extern int ColourHighlight;   // RGB(176, 203, 16), alpha 0
extern int ColourGrey;        // RGBA(95, 95, 95, 95)

// --- Procedures ---
// The process entry: the seven start-up steps, the main loop and the normal end. Never returns.
[[noreturn]] void GameMain();
// Start-up step 1 (without the platform's own start): the containers, first values, defaults
// and the constant data. Also used by tests that need the game's tables.
void PrepareGame();
// Start-up step 1 whole: the platform's libraries, decoders and pack formats, then PrepareGame.
// Also the start of the in-process tests and benchmarks.
void PrepareRuntimeAndGame();
// The end path of every run, normal or fatal: shuts the platform down, exit code 0.
[[noreturn]] void EndProgram();
