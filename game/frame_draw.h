// Frame drawing: the picture of the current GameState, drawn once per active frame.
#pragma once

// Draws the whole frame into the back buffer (shown by the next PresentFrame); in full screen
// the pointer comes last. A step of the main loop's active frame.
void DrawFrame();
// Clears to black and draws the scrolling gem background. Returns 0.
int DrawMenuBackground();
