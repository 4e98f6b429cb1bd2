#include "game/startup.h"

#include <cstdint>

#include "game/assets.h"
#include "game/audio.h"
#include "game/colours.h"
#include "game/constant_data.h"
#include "game/languages.h"
#include "game/log.h"
#include "game/log_header.h"
#include "game/loop.h"
#include "game/menus.h"
#include "game/play.h"
#include "game/play_front.h"
#include "game/program_end.h"
#include "game/scores.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/sounds.h"
#include "game/window_sizes.h"
#include "platform/screen/image.h"
#include "platform/pack/pack.h"
#include "platform/core/system.h"
#include "platform/system/events.h"
#include "platform/system/sound.h"

static int Rgba(int r, int g, int b, int a) {
  return static_cast<int>(static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) |
                          (static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(a) << 24));
}

void PrepareGame() {
  // First values; everything else starts at zero.
  GameState = StateSplash;
  IntroFrames = 0;
  QuitRequested = 0;
  ClickArmed = 1;
  ColourBackground = Rgba(38, 35, 32, 0);
  ColourWhite = Rgba(255, 255, 255, 255);
  ColourBlue = Rgba(49, 166, 222, 255);
  ColourHighlight = Rgba(176, 203, 16, 0);
  // The disabled settings row: an opaque mid grey, plainly there yet plainly dimmer than the
  // white rows (a translucent dark grey over the dark strip could hardly be seen).
  ColourGrey = Rgba(128, 128, 128, 255);

  // The rules report to the game's front end.
  PlayListener = ShowPlayReport;

  ConstantReader data;
  ReadShapeCells(data);

  SetDefaultSettings();

  ResolutionLast = data.ReadInt32();
  // The block is ours, but a table the rest of the game indexes must never be empty.
  if (ResolutionLast < 0 || ResolutionLast >= WindowSizeCount) ResolutionLast = WindowSizeCount - 1;
  ResolutionTable.assign(static_cast<size_t>(ResolutionLast) + 1, ResolutionEntry{});
  for (ResolutionEntry& e : ResolutionTable) e.Text = data.ReadUtf16Text();
}

void PrepareRuntimeAndGame() {
  InitUiLibraries();
  EnablePngDecoder();
  EnableZipPackFormat();
  EnableBlzPackFormat();
  EnableOggSoundDecoder();
  PrepareGame();
}

void GameMain() {
  // A hang-up, a termination or an interrupt ends the game as closing its window does; running out
  // of memory ends it on the fatal box.
  CatchEndSignals();
  CatchOutOfMemory();
  // The platform's decoders and libraries, then the game's own tables.
  PrepareRuntimeAndGame();

  // Folders and preferences, the log, the languages.
  FindFoldersAndPreferences();
  StartLog();
  StartLanguages();

  // A service that does not start ends the program inside.
  StartServices();

  // The screen: its size, the font and sounds, the screen itself, the layout, the best scores,
  // the pictures, the fonts, every menu pre-rendered, then the menu music.
  ChooseScreenSize();
  LoadFontAndStartSounds();
  OpenGameScreen();
  if (ScreenOpened == 0) {
    ShowFatalScreenBox();
    EndProgram();
  }
  ComputeLayout();
  LoadScores(SaveDir);
  BuildScreenContents();
  // The sounds are joined (and their lines written) before a window is shown.
  EndLogHold();
  FinishScreenSetup();
  if (MusicOn != 0) StartMusic(MusicMenu);

  // The main loop, then the normal end: preferences first, then the scores. From here on an
  // ending signal no longer ends the program at once, so the saves are always whole.
  StartUpDone = 1;
  RunMainLoop();
  BeginProgramEnd();
  SaveGameFiles();
  EndProgram();
}
