// The end of the program on every path: EndProgram, and the fatal ends with their message boxes.
#include "game/program_end.h"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <new>
#include <thread>

#include "game/languages.h"
#include "game/log.h"
#include "game/settings.h"
#include "platform/core/file.h"
#include "platform/core/prefs.h"
#include "platform/core/system.h"
#include "platform/pack/pack.h"
#include "platform/screen/screen.h"
#include "platform/system/events.h"
#include "platform/system/msgbox.h"
#include "platform/system/sound.h"

void EndRuntimeModules() {
  CloseAllFiles();
  ClosePrefsAtExit();
  ClosePackFile(-1);
  CloseSoundSystem();
  CloseScreenDevice();
  CloseWindowSlot(-1);
  EndUiLibraries();
}

int StartUpDone = 0;

void EndProgram() {
  EndLogHold();
  EndRuntimeModules();
  RemoveGameTempFolder();
  EndProcess(0);
}

// A fatal box is never blank: with no language loaded, its texts are the English ones.
static std::string FatalText(const std::string& key, const char* english) {
  const std::string& text = GetText(key);
  return text.empty() ? english : text;
}

std::string FatalBoxTitle() { return "Lumivex::" + FatalText("tErrorERROR", "Error"); }

void ShowFatalSubsystemBox(const std::string& suffix) {
  ShowSystemMessageBox(FatalBoxTitle(), FatalText("tErrorSUBSYSTEM", "A system service could not be started") + suffix, 0);
}

void ShowFatalScreenBox() {
  EndLogHold();
  ShowSystemMessageBox(FatalBoxTitle(), FatalText("tErrorSCREEN", "The screen could not be opened."), 0);
}

void AssetFailed(const std::string& name) {
  EndLogHold();
  WriteLog("Load asset (" + name + "):" + Tabs(2) + "FAILED");
  if (GetScreenWindowHandle() != 0) CloseScreenDevice();
  if (GameScreen != ScreenFullscreen && IsWindowSlot(GameWindow) == 1) CloseWindowSlot(GameWindow);
  ShowSystemMessageBox(FatalBoxTitle(), FatalText("tErrorASSET", "A game file is missing or damaged. Please reinstall Lumivex."), 0);
  EndProgram();
}

[[noreturn]] void TempFilesFailed(const std::string& why) {
  EndLogHold();
  ShowSystemMessageBox(FatalBoxTitle(), "Lumivex could not write its temporary files (" + why +
                                            "). Free some room on the disk, or set TMPDIR to a folder with room.", 0);
  EndProgram();
}

// --- Out of memory ---

// Memory kept aside from the start, given back when memory runs out, so that the box and the saves
// can still be made.
static void* MemoryReserve = nullptr;
static constexpr size_t MemoryReserveSize = 8 << 20;
static std::thread::id MainThread;
static std::atomic<int> OutOfMemoryBegun{0};
static const char* const OutOfMemoryText = "Lumivex ran out of memory and has to end. Close other programs, or allow it more memory.";
// Below this much address space the start-up itself runs out: the sounds are decoded on every core
// at once, and the decoder's library does not survive an allocation that fails.
static constexpr int64_t AddressSpaceNeeded = int64_t(1) << 30;

// The end waits for no other thread (any of them may be the one that ran out, or wait for one).
[[noreturn]] static void EndOutOfMemory(const std::string& text) {
  std::free(MemoryReserve);
  MemoryReserve = nullptr;
  // One thread ends the program; any other that runs out meanwhile waits for that end.
  if (OutOfMemoryBegun.fetch_add(1) != 0)
    for (;;) SleepMs(1000);
  ShowSystemMessageBox(FatalBoxTitle(), text, 0);
  // During play the settings and best scores of the run are saved as at a normal end; the game's
  // state belongs to the main thread, so only there.
  if (StartUpDone != 0 && std::this_thread::get_id() == MainThread) {
    BeginProgramEnd();
    SaveGameFiles();
  }
  CloseAllFiles();
  RemoveHeldTempFoldersNow();
  std::_Exit(0);
}

static void OnTerminate() {
  try {
    if (std::exception_ptr e = std::current_exception()) std::rethrow_exception(e);
  } catch (const std::bad_alloc&) {
    EndOutOfMemory(OutOfMemoryText);
  } catch (...) {
  }
  std::abort();
}

void CatchOutOfMemory() {
  MainThread = std::this_thread::get_id();
  const int64_t allowed = GetMemoryInfo(2);
  if (allowed >= 0 && allowed < AddressSpaceNeeded)
    EndOutOfMemory("Lumivex needs " + IntToString(AddressSpaceNeeded >> 20) + " MB of address space and may use only " +
                   IntToString(allowed >> 20) + " MB (ulimit -v). Allow it more memory.");
  MemoryReserve = std::malloc(MemoryReserveSize);
  std::set_terminate(OnTerminate);
}

[[noreturn]] void OutOfMemory() { EndOutOfMemory(OutOfMemoryText); }
