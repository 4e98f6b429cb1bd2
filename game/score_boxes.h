// The bottom bar's number boxes: the score and the best score written into their sprites.
#pragma once

// Render a decimal number into the bottom bar's score box (SpriteScoreBox) or best-score box
// (SpriteBestBox), where it stays until the next call. Called at the start of every game and at
// each change of the score (ShowPlayReport). Return 0.
int DrawScoreBox(int value);
int DrawBestBox(int value);
