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
//
// "FRAME after sound N [N ...]" is an anchor, for scripts that go on from an event whose frame
// they cannot know, such as the end of a game: when one of the listed sounds (0 to 63) next
// starts playing, the script's clock jumps to FRAME. The steps before the anchor still pending
// are dropped, and so are the window events that earlier steps queued and the program has not
// read yet (a release the program has not taken acts on nothing after the sound). From then on
// the script's frame is the real frame minus the one where the sound started plus FRAME. Should
// the clock reach FRAME first, the anchor passes without a jump. Anchors act in order, only the
// next one listens; every step before an anchor (a key's release too) lies before its frame,
// every step after it beyond it. The sound trace and the clock of double clicks keep counting
// real frames.
namespace platform_script {

enum class Action { Move, Down, Up, KeyDown, KeyUp, Close, Deactivate, Activate, Minimise, Restore,
                    Repaint, Limit, After };

struct Step {
  uint64_t frame = 0;
  Action action = Action::Limit;
  int a = 0, b = 0;    // move: x, y; keys: the scan code
  uint64_t sounds = 0;  // an anchor: bit n for sound n
  int line = 0;        // line in the file, for messages
};

// Parses a whole script; on a malformed line returns false with `error` naming the line.
// The steps come back ordered by frame, in file order within a frame.
bool ParseInputScript(const std::string& text, std::vector<Step>& steps, std::string& error);

// Where a run of a script stands: the next step and how its frames count from real frames.
struct Clock {
  size_t next = 0;    // the first step neither applied nor dropped
  int64_t shift = 0;  // the script's frame is the real frame plus shift
  size_t armed = 0;   // the next anchor from `next` on (steps.size() when none is left)

  uint64_t ScriptFrame(uint64_t real) const { return static_cast<uint64_t>(static_cast<int64_t>(real) + shift); }
  // Takes the next step due at real frame `real`; nullptr when none is. An anchor whose frame
  // the clock reached comes here too and does nothing.
  const Step* TakeDue(const std::vector<Step>& steps, uint64_t real);
  // Sound `sound` started at real frame `real`: true when that fired the listening anchor.
  bool SoundStarted(const std::vector<Step>& steps, int sound, uint64_t real);
};

}  // namespace platform_script
