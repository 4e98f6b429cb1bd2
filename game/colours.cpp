// The colours of the game's texts and panels, set at start-up (PrepareGame).
#include "game/colours.h"

int ColourBackground = 0;
int ColourWhite = 0;
int ColourBlue = 0;
int ColourHighlight = 0;
int ColourGrey = 0;
