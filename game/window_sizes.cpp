// The window sizes offered in the window mode.
#include "game/window_sizes.h"

int ResolutionLast = 0;
std::vector<ResolutionEntry> ResolutionTable;

int ClampResolution(int index) {
  if (index < 0) return 0;
  if (index > ResolutionLast) return ResolutionLast;
  return index;
}
