// In-process tests of the game: the program's first start-up steps, the game folder, and the
// guard that keeps a fatal path's exit from passing for a finished run.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/startup.h"
#include "platform/core/file.h"
#include "platform/screen/image.h"
#include "platform/pack/pack.h"
#include "platform/screen/screen.h"
#include "platform/system/sound.h"
#include "platform/core/system.h"

namespace {

inline bool gameRunFinished = false;

// The program's first start-up step (libraries, decoders, pack formats, the game's tables),
// headless unless the run says otherwise; GameDir is LUMIVEX_GAME_DIR, or the game folder beside
// the test program. False when that folder holds no data pack: each test then fails on its own.
inline bool StartGameInProcess() {
  // A failed start or a missing asset ends the process with exit code 0 through the game's fatal
  // path; that must not read as a passed test.
  std::atexit([] {
    if (!gameRunFinished) std::_Exit(1);
  });
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  PrepareRuntimeAndGame();
  const char* dir = std::getenv("LUMIVEX_GAME_DIR");
  GameDir = dir && *dir ? std::string(dir) + "/" : GetDirectoryPart(GetProgramPath()) + "Lumivex/";
  return std::filesystem::exists(GameDir + "Lumivex.data");
}

// The end of the run: the screen and its windows closed, the game's temporary folder removed.
inline void EndGameInProcess() {
  gameRunFinished = true;
  CloseScreenDevice();
  CloseWindowSlot(-1);
  RemoveGameTempFolder();
}

}  // namespace
