// Best scores: the table per game mode and board size, the score file, the rule for a new best.
#include "game/scores.h"

#include "platform/core/file.h"

int32_t GameMode = 0;
int32_t BoardSize = 0;

int32_t BestScores[4][4] = {};

// ReadInt32 reads bytes past the end as 0, so a short file leaves the missing entries (and the
// high bytes of an entry cut short) at 0; a longer file is read for its first 36 bytes only.
static int ReadScoreTable(const std::string& path, int32_t (&table)[4][4]) {
  int file = OpenFileForRead(-1, path);
  if (file == 0) return 0;
  for (int mode = 1; mode <= 3; mode++)
    for (int size = 1; size <= 3; size++) table[mode][size] = ReadInt32(file);
  CloseFileSlot(file);
  return 1;
}

int LoadScores(const std::string& dir) { return ReadScoreTable(dir + ScoresFileName, BestScores); }

// How long a save waits for another game's save of the same folder.
static constexpr int ScoreLockWaitMs = 5000;

// The file is written beside itself and only then put in place, so a crash or a full disk while
// saving leaves the previous best scores intact instead of a cut or empty file. Another game on
// the same folder may have saved a best since this one read the file: the saves take turns, and
// each reads the file again and keeps the higher best of every mode and size.
int SaveScores(const std::string& dir) {
  const std::string path = dir + ScoresFileName;
  const int lock = LockFolderForSave(path, ScoreLockWaitMs);
  int32_t saved[4][4] = {};
  if (ReadScoreTable(path, saved) != 0)
    for (int mode = 1; mode <= 3; mode++)
      for (int size = 1; size <= 3; size++)
        if (saved[mode][size] > BestScores[mode][size]) BestScores[mode][size] = saved[mode][size];
  uint8_t bytes[36];
  int at = 0;
  for (int mode = 1; mode <= 3; mode++)
    for (int size = 1; size <= 3; size++) {
      uint32_t v = static_cast<uint32_t>(BestScores[mode][size]);
      for (int b = 0; b < 4; b++) bytes[at++] = static_cast<uint8_t>(v >> (8 * b));
    }
  const int written = WriteFileReplacing(path, bytes, sizeof bytes) != 0 ? 1 : 0;
  UnlockFolderForSave(lock);
  return written;
}

// Only a chosen mode and size have a best score; before any is chosen nothing beats it.
static int32_t* CurrentBest() {
  if (GameMode < 0 || GameMode > 3 || BoardSize < 0 || BoardSize > 3) return nullptr;
  return &BestScores[GameMode][BoardSize];
}

int32_t BestOfCurrentGame() {
  const int32_t* best = CurrentBest();
  return best != nullptr ? *best : 0;
}

int IsNewBestScore(int32_t score) {
  int32_t* best = CurrentBest();
  return best != nullptr && score > *best ? 1 : 0;
}

int RaiseBestScore(int32_t score) {
  if (!IsNewBestScore(score)) return 0;
  *CurrentBest() = score;
  return 1;
}
