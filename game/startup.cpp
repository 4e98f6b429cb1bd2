#include "game/startup.h"

#include <array>
#include <cstdlib>

#include "game/assets.h"
#include "game/audio.h"
#include "game/languages.h"
#include "game/log.h"
#include "game/loop.h"
#include "game/screen.h"
#include "game/scores.h"
#include "game/settings.h"
#include "game/sounds.h"
#include "platform/image.h"
#include "platform/pack.h"
#include "platform/text.h"
#include "platform/system.h"

std::vector<ShapeCell> ShapeCells[12];
int ResolutionLast = 0;
std::vector<ResolutionEntry> ResolutionTable;

int ColourBackground = 0;
int ColourWhite = 0;
int ColourBlue = 0;
int ColourHighlight = 0;
int ColourGrey = 0;

// --- The constant data block ---
// The block the start-up reads once, front to back: the 43 cell pairs of the shapes (column,
// row as signed bytes), the highest index of the window-size table as a little-endian int32,
// then that many + 1 window sizes as zero-ended UTF-16LE texts.
namespace {

constexpr int ShapeCellCounts[12] = {0, 1, 2, 4, 5, 4, 4, 3, 3, 4, 4, 9};
constexpr signed char ShapeCellPairs[43][2] = {
    {0, 0},                                                                  // 1
    {0, 0}, {1, 0},                                                          // 2
    {0, 0}, {1, 0}, {2, 0}, {0, 1},                                          // 3
    {1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2},                                  // 4
    {0, 0}, {0, 1}, {0, 2}, {0, 3},                                          // 5
    {1, 0}, {2, 0}, {0, 1}, {1, 1},                                          // 6
    {1, 0}, {0, 1}, {1, 1},                                                  // 7
    {0, 0}, {0, 1}, {0, 2},                                                  // 8
    {0, 0}, {1, 0}, {0, 1}, {1, 1},                                          // 9
    {1, 0}, {0, 1}, {1, 1}, {2, 1},                                          // 10
    {0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2},  // 11
};
constexpr const char* WindowSizes[] = {"1024x576",  "1280x720",  "1366x768",
                                       "1920x1080", "2048x1152", "2560x1440",
                                       "2880x1620", "3200x1800", "3840x2160"};
constexpr int WindowSizeCount = sizeof(WindowSizes) / sizeof(WindowSizes[0]);

constexpr size_t ConstantDataSize() {
  size_t n = 43 * 2 + 4;
  for (const char* s : WindowSizes) {
    size_t len = 0;
    while (s[len] != 0) len++;
    n += (len + 1) * 2;
  }
  return n;
}

constexpr std::array<unsigned char, ConstantDataSize()> MakeConstantData() {
  std::array<unsigned char, ConstantDataSize()> d{};
  size_t at = 0;
  for (const auto& pair : ShapeCellPairs) {
    d[at++] = static_cast<unsigned char>(pair[0]);
    d[at++] = static_cast<unsigned char>(pair[1]);
  }
  const unsigned last = WindowSizeCount - 1;
  for (int i = 0; i < 4; i++) d[at++] = static_cast<unsigned char>((last >> (8 * i)) & 0xFF);
  for (const char* s : WindowSizes) {
    for (size_t i = 0; s[i] != 0; i++) {
      d[at++] = static_cast<unsigned char>(s[i]);
      d[at++] = 0;
    }
    d[at++] = 0;
    d[at++] = 0;
  }
  return d;
}

constexpr auto ConstantData = MakeConstantData();

// A cursor over the block; reads past its end give zeros, so a short block cannot overrun.
struct ConstantReader {
  size_t at = 0;
  int ReadInt8() { return at < ConstantData.size() ? static_cast<signed char>(ConstantData[at++]) : 0; }
  int ReadInt32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) v |= static_cast<uint32_t>(ReadInt8() & 0xFF) << (8 * i);
    return static_cast<int>(v);
  }
  std::string ReadUtf16Text() {
    std::u16string s;
    while (at + 1 < ConstantData.size()) {
      char16_t c = static_cast<char16_t>(ConstantData[at] | (ConstantData[at + 1] << 8));
      at += 2;
      if (c == 0) break;
      s.push_back(c);
    }
    return Utf16ToUtf8(s);
  }
};

}  // namespace

int ClampResolution(int index) {
  if (index < 0) return 0;
  if (index > ResolutionLast) return ResolutionLast;
  return index;
}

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
  ColourGrey = Rgba(95, 95, 95, 95);

  ConstantReader data;
  for (auto& cells : ShapeCells) cells.clear();
  for (int k = 1; k <= 11; k++) {
    for (int i = 0; i < ShapeCellCounts[k]; i++) {
      ShapeCell c;
      c.DX = static_cast<int8_t>(data.ReadInt8());
      c.DY = static_cast<int8_t>(data.ReadInt8());
      ShapeCells[k].push_back(c);
    }
  }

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
  // Step 1: the platform's decoders and libraries, then the game's own tables.
  PrepareRuntimeAndGame();

  // Steps 2 to 4: folders and preferences, the log, the languages.
  FindFoldersAndPreferences();
  StartLog();
  StartLanguages();

  // Step 5: a service that does not start ends the program inside.
  StartServices();

  // Step 6.
  ChooseScreenSize();
  LoadFontAndStartSounds();
  OpenGameScreen();
  if (ScreenOpened == 0) {
    ShowFatalScreenBox();
    EndProgram();
  }
  ComputeLayout();
  LoadScores(SaveDir);
  LoadPictures();
  MakeGeneratedSprites();
  CreateFonts();
  PrerenderScreens();
  // The sounds are joined (and their lines written) before a window is shown.
  EndLogHold();
  FinishScreenSetup();
  if (MusicOn != 0) StartMusic(MusicMenu);

  // Step 7 and the normal end: preferences first, then the scores.
  RunMainLoop();
  SavePreferences(SaveDir);
  SaveScores(SaveDir);
  EndProgram();
}

void EndProgram() {
  EndLogHold();
  EndRuntimeModules();
  RemoveGameTempFolder();
  std::exit(0);
}
