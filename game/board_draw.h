// The board screen: background, frame, cells, slots, tray, bottom bar, dragged shape, fading gems.
#pragma once

// Draws the whole board screen of the play states (9 to 12) from the rules' state; the overlay
// menus of states 10 to 12 are drawn over it by the frame step. Called by DrawFrame.
void DrawBoardScreen();

// Render a decimal number into the bottom bar's score box (SpriteScoreBox) or best-score box
// (SpriteBestBox). Called by the front end of play on the rules' reports: both when a game
// starts, the score box again whenever the score changes. Return 0.
int DrawScoreBox(int value);
int DrawBestBox(int value);
