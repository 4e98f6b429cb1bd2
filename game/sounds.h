// Sound numbers: the two music tracks and six effects loaded from the data pack.
#pragma once

constexpr int MusicMenu = 0;        // the menus' track (StateSplash to StateQuitMenu)
constexpr int MusicGame = 1;        // the board's track (StatePlay to StateGameOver)
constexpr int SfxReject = 2;        // a drop that does not fit
constexpr int SfxPlace = 3;         // a shape placed
constexpr int SfxLinesCleared = 4;  // one or more lines cleared
constexpr int SfxGameOver = 5;      // game over without a new best
constexpr int SfxClick = 6;         // a menu click
constexpr int SfxNewBest = 7;       // game over with a new best score
constexpr int SoundCount = 8;
