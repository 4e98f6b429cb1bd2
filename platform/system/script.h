// Input scripts: a text file of frame-numbered actions that replaces the user's input (tests, headless runs).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A script line is "FRAME ACTION [ARGS]"; "#" starts a comment. FRAME n acts when the n-th
// PresentFrame returns (0: before the first). Actions: move X Y, down, up (left button),
// key NAME (down now, up one frame later), keydown NAME, keyup NAME, close, deactivate, activate,
// minimise, restore, repaint, and limit (ends the program with exit status 2).
// NAME is F2, M, N, ESCAPE, KP_PLUS, KP_MINUS or a scan code.
namespace platform_script {

enum class Action { Move, Down, Up, KeyDown, KeyUp, Close, Deactivate, Activate, Minimise, Restore,
                    Repaint, Limit };

struct Step {
  uint64_t frame = 0;
  Action action = Action::Limit;
  int a = 0, b = 0;  // move: x, y; keys: the scan code
  int line = 0;      // line in the file, for messages
};

// Parses a whole script; on a malformed line returns false with `error` naming the line.
// The steps come back ordered by frame, in file order within a frame.
bool ParseInputScript(const std::string& text, std::vector<Step>& steps, std::string& error);

}  // namespace platform_script
