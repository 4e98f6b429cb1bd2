// Input scripts: parsing the script file and feeding its actions to the event service frame by frame.
#include "platform/system/script.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <strings.h>

#include "platform/internal.h"
#include "platform/system/event_state.h"
#include "platform/core/file.h"
#include "platform/system/sound.h"

namespace platform_script {

namespace {

// Accepts only plain digits, no sign or spaces, and fails on empty text; the 12-digit cap keeps
// the value at most 999,999,999,999, so the uint64_t never overflows.
bool ParseUnsigned(const std::string& t, uint64_t& out) {
  if (t.empty() || t.size() > 12) return false;
  uint64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  out = v;
  return true;
}

// An optional sign is followed by 1 to 7 digits, so the magnitude stays at most 9,999,999 and fits
// an int. "-" or "+" alone fails because nothing follows the sign; "-35" gives -35.
bool ParseCoordinate(const std::string& t, int& out) {
  size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
  if (i >= t.size() || t.size() - i > 7) return false;
  int v = 0;
  for (size_t k = i; k < t.size(); ++k) {
    if (t[k] < '0' || t[k] > '9') return false;
    v = v * 10 + (t[k] - '0');
  }
  out = t[0] == '-' ? -v : v;
  return true;
}

// Maps a case-insensitive action word to its Action and to the kind of arguments the parser checks
// for.
struct Named {
  const char* name;
  Action action;
  int args;  // 0 none, 1 a key name, 2 two coordinates, 3 "sound" and sound numbers
};
// "key" and "keydown" both map to KeyDown; the parser tells them apart by the word itself, because
// only "key" adds a release.
constexpr Named kActions[] = {
    {"move", Action::Move, 2},         {"down", Action::Down, 0},
    {"up", Action::Up, 0},             {"key", Action::KeyDown, 1},
    {"keydown", Action::KeyDown, 1},   {"keyup", Action::KeyUp, 1},
    {"close", Action::Close, 0},       {"deactivate", Action::Deactivate, 0},
    {"activate", Action::Activate, 0}, {"minimise", Action::Minimise, 0},
    {"minimize", Action::Minimise, 0}, {"restore", Action::Restore, 0},
    {"repaint", Action::Repaint, 0},   {"limit", Action::Limit, 0},
    {"after", Action::After, 3},
};

// The sounds of an anchor, "sound N [N ...]", as a set of bits; false when malformed.
bool ParseSoundList(const std::vector<std::string>& w, uint64_t& sounds) {
  sounds = 0;
  // Words 0 to 2 are the frame, "after" and "sound", so the numbers start at index 3. "after sound
  // 2 5" sets bits 2 and 5, giving 36; a repeated number sets the same bit again.
  for (size_t i = 3; i < w.size(); ++i) {
    uint64_t n = 0;
    if (!ParseUnsigned(w[i], n) || n > 63) return false;
    sounds |= uint64_t(1) << n;
  }
  return true;
}

}  // namespace

bool ParseInputScript(const std::string& text, std::vector<Step>& steps, std::string& error) {
  steps.clear();
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  // Anchors split the script: each lies beyond every step before it, each step after it beyond it.
  bool anchored = false;
  // lastFrame covers every pushed step, including a key's added release. After "10 key M" it is
  // 11, so an anchor at frame 11 is rejected.
  uint64_t lastFrame = 0, anchorFrame = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // Everything from "#" on is cut before splitting, so a comment-only line yields no words and
    // is skipped.
    std::string line = raw.substr(0, raw.find('#'));
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string t; words >> t;) w.push_back(t);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      // The CR of a CRLF file is removed so that the quoted line prints cleanly.
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      error = "line " + std::to_string(lineNo) + ": " + why + ": " + raw;
      return false;
    };
    Step s;
    s.line = lineNo;
    if (!ParseUnsigned(w[0], s.frame)) return fail("the frame is not a number");
    if (w.size() < 2) return fail("no action");
    const Named* named = nullptr;
    for (const Named& n : kActions)
      if (strcasecmp(w[1].c_str(), n.name) == 0) named = &n;
    if (!named) return fail("unknown action");
    s.action = named->action;
    if (s.action == Action::After) {
      if (w.size() < 4 || strcasecmp(w[2].c_str(), "sound") != 0)
        return fail("the anchor takes \"sound\" and sound numbers");
      if (!ParseSoundList(w, s.sounds)) return fail("bad sound number");
      // An anchor that comes first in the file is accepted at any frame, 0 included.
      if (!steps.empty() && s.frame <= lastFrame) return fail("the anchor is not beyond the steps before it");
      anchored = true;
      anchorFrame = s.frame;
    } else if (w.size() != static_cast<size_t>(2 + named->args)) {
      return fail(named->args == 0 ? "the action takes no arguments"
                                   : named->args == 1 ? "the action takes one key"
                                                      : "the action takes x and y");
    } else if (anchored && s.frame <= anchorFrame) {
      return fail("the frame is not beyond the anchor's");
    }
    if (named->args == 2) {
      if (!ParseCoordinate(w[2], s.a) || !ParseCoordinate(w[3], s.b))
        return fail("bad coordinates");
    } else if (named->args == 1) {
      s.a = platform_events::ScanCodeFromName(w[2].c_str());
      if (s.a < 0) return fail("unknown key");
    }
    steps.push_back(s);
    // Tested on the word rather than the action, since "keydown" must not add a release.
    if (strcasecmp(w[1].c_str(), "key") == 0) {
      Step up = s;
      up.action = Action::KeyUp;
      up.frame = s.frame + 1;
      steps.push_back(up);
    }
    // steps.back() is the added release when there is one, so the release counts toward lastFrame.
    lastFrame = std::max(lastFrame, steps.back().frame);
  }
  // The sort is stable, so order within a frame stays as in the file. The frame checks above keep
  // each anchor between the steps before and after it.
  std::stable_sort(steps.begin(), steps.end(),
                   [](const Step& x, const Step& y) { return x.frame < y.frame; });
  return true;
}

const Step* Clock::TakeDue(const std::vector<Step>& steps, uint64_t real) {
  // Called in a loop by ApplyDueScriptActions, so every step due at this frame is taken in order.
  if (next >= steps.size() || steps[next].frame > ScriptFrame(real)) return nullptr;
  return &steps[next++];
}

bool Clock::SoundStarted(const std::vector<Step>& steps, int sound, uint64_t real) {
  // armed never lags behind next. Once TakeDue has consumed an anchor, the scan moves on to the
  // following one.
  if (armed < next) armed = next;
  while (armed < steps.size() && steps[armed].action != Action::After) ++armed;
  if (armed >= steps.size() || sound < 0 || sound > 63 || !((steps[armed].sounds >> sound) & 1)) return false;
  // The sound's frame becomes the anchor's; what was still pending before it is dropped.
  shift = static_cast<int64_t>(steps[armed].frame) - static_cast<int64_t>(real);
  next = armed + 1;
  return true;
}

}  // namespace platform_script

namespace platform_events {

namespace {
// Shared by LoadInputScript, ApplyDueScriptActions and SoundStartedForScript.
std::vector<platform_script::Step> Steps;
platform_script::Clock ScriptClock;

[[noreturn]] void EndScriptedRun(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  // Leave quickly but keep what the program wrote: buffered files go out, the mixer stops.
  CloseAllFiles();
  CloseSoundSystem();
  std::fflush(nullptr);
  // std::_Exit runs no atexit handlers or static destructors, so files and sound are closed by
  // hand first; the exit status is 2.
  std::_Exit(2);
}
}  // namespace

bool LoadInputScript() {
  const char* path = std::getenv("LUMIVEX_INPUT_SCRIPT");
  // Without the variable, or with it empty, no script runs and the caller gets false.
  if (!path || !*path) return false;
  std::string all;
  // A read or parse failure never returns: it ends the run through EndScriptedRun.
  if (!ReadRegularFile(path, all, 64 << 20)) EndScriptedRun(std::string("Input script ") + path + ": cannot be read");
  std::string error;
  if (!platform_script::ParseInputScript(all, Steps, error))
    EndScriptedRun(std::string("Input script ") + path + ", " + error);
  // The clock is reset, so the run starts at the first step with real and script frames equal.
  ScriptClock = {};
  return true;
}

void ApplyDueScriptActions(uint64_t frame) {
  using platform_script::Action;
  while (const platform_script::Step* due = ScriptClock.TakeDue(Steps, frame)) {
    const platform_script::Step& s = *due;
    switch (s.action) {
      case Action::Move: PointerMoved(s.a, s.b); break;
      // Button 1 is the left one, stamped with the script's clock so that double clicks count real
      // frames.
      case Action::Down: ButtonChanged(1, true, ScriptClockMs()); break;
      case Action::Up: ButtonChanged(1, false, ScriptClockMs()); break;
      case Action::KeyDown: KeyChanged(s.a, true); break;
      case Action::KeyUp: KeyChanged(s.a, false); break;
      case Action::Close: CloseRequested(); break;
      case Action::Deactivate: FocusChanged(false); break;
      case Action::Activate: FocusChanged(true); break;
      case Action::Minimise: MinimisedChanged(true); break;
      case Action::Restore: MinimisedChanged(false); break;
      case Action::Repaint: RepaintNeeded(); break;
      case Action::Limit:
        // EndScriptedRun does not return, so this case needs no break.
        EndScriptedRun("Input script: frame limit " + std::to_string(s.frame) + " reached (line " +
                       std::to_string(s.line) + ")");
      case Action::After: break;  // its frame came before its sound: the clock goes on as it was
    }
  }
}

}  // namespace platform_events

namespace platform_internal {

// Before the script is read (with the first events) it has no steps, and no anchor listens.
// While a script runs, every window event comes from its steps.
void SoundStartedForScript(int sound) {
  // The real frame comes from FrameNumber. When an anchor fires, window events queued by earlier
  // steps and not yet read are cleared.
  if (platform_events::ScriptClock.SoundStarted(platform_events::Steps, sound, FrameNumber()))
    platform_events::ClearWindowEvents();
}

}  // namespace platform_events
