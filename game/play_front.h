// The front end of the rules of play: what the player sees and hears of each rules report (the
// board frame's picture sizes, the mode label, the score boxes, the drag picture's offsets, the
// sounds, the music switch at a start from the menus and the game-over screen).
#pragma once

struct PlayReport;

// Shows and sounds one report of the rules, at the moment the rules make it. PrepareGame makes it
// the rules' PlayListener.
void ShowPlayReport(const PlayReport& report);
