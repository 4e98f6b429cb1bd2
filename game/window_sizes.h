// The window sizes: the table of the sizes the window mode offers (read from the constant data at
// start-up), with the settings screen's row pictures of each.
#pragma once
#include <string>
#include <vector>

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
