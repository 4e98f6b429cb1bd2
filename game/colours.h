// The colours of the game's texts and panels, set at start-up (PrepareGame).
#pragma once

// --- Colours (red in the lowest byte, alpha in the highest) ---
extern int ColourBackground;  // RGB(38, 35, 32), alpha 0
extern int ColourWhite;       // RGBA(255, 255, 255, 255)
extern int ColourBlue;        // RGBA(49, 166, 222, 255)
extern int ColourHighlight;   // RGB(176, 203, 16), alpha 0
extern int ColourGrey;        // RGBA(128, 128, 128, 255): the disabled settings row
