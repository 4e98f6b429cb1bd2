// Best scores: the table per game mode and board size, the score file, the rule for a new best.
#include "game/scores.h"

#include "platform/core/file.h"

int32_t GameMode = 0;
int32_t BoardSize = 0;

int32_t BestScores[4][4] = {};

std::string ScoreLockFailure;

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
static constexpr size_t ScoreFileSize = 36;

// The nine entries of a score file's bytes, read as LoadScores reads them.
static int32_t ScoreInBytes(const std::string& bytes, int mode, int size) {
  const size_t at = static_cast<size_t>(((mode - 1) * 3 + (size - 1)) * 4);
  uint32_t v = 0;
  for (size_t b = 0; b < 4 && at + b < bytes.size(); b++) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + b])) << (8 * b);
  return static_cast<int32_t>(v);
}

// The file is written beside itself and only then put in place, so a crash or a full disk while
// saving leaves the previous best scores intact instead of a cut or empty file. Another game on
// the same folder may have saved a best since this one read the file: the saves take turns, and
// each keeps the higher best of every mode and size of the file as it is just before it is
// replaced, lock or no lock.
int SaveScores(const std::string& dir) {
  const std::string path = dir + ScoresFileName;
  const int lock = LockFolderForSave(path, ScoreLockWaitMs);
  ScoreLockFailure = lock < 0 ? LastFileFailure() : "";
  int32_t merged[4][4] = {};
  const int written = WriteFileMerging(path, ScoreFileSize, [&](const std::string& current, bool) {
    std::string bytes;
    for (int mode = 1; mode <= 3; mode++)
      for (int size = 1; size <= 3; size++) {
        const int32_t saved = ScoreInBytes(current, mode, size);
        merged[mode][size] = saved > BestScores[mode][size] ? saved : BestScores[mode][size];
        const uint32_t v = static_cast<uint32_t>(merged[mode][size]);
        for (int b = 0; b < 4; b++) bytes.push_back(static_cast<char>(v >> (8 * b)));
      }
    return bytes;
  }) != 0 ? 1 : 0;
  UnlockFolderForSave(lock);
  if (written != 0)
    for (int mode = 1; mode <= 3; mode++)
      for (int size = 1; size <= 3; size++) BestScores[mode][size] = merged[mode][size];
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
