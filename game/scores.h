// Best scores: the table per game mode and board size, the score file, the rule for a new best.
#pragma once
#include <cstdint>
#include <string>

// --- The game chosen: its mode and board size, which index the best scores ---
constexpr int ModeEasy = 1;
constexpr int ModeNormal = 2;
constexpr int ModeUnpredictable = 3;
constexpr int SizeSmall = 1;   // 8 columns
constexpr int SizeMedium = 2;  // 12 columns
constexpr int SizeLarge = 3;   // 16 columns
extern int32_t GameMode;   // ModeEasy..ModeUnpredictable, 0 while none is chosen
extern int32_t BoardSize;  // SizeSmall..SizeLarge, 0 while none is chosen

// --- Best scores ---
// [GameMode][BoardSize], both 1 to 3; the row and column 0 are never stored and stay 0.
extern int32_t BestScores[4][4];

inline constexpr const char* ScoresFileName = "Lumivex.scores";

// Reads dir + "Lumivex.scores" (nine little-endian int32, mode outer, size inner). A short file
// reads the missing bytes as 0; a longer one is read for its first 36 bytes. 1 read, 0 no file.
int LoadScores(const std::string& dir);
// Writes the nine entries to dir + "Lumivex.scores" through a temporary file that replaces the
// old one only once it is complete. Under a lock of the folder (another game's save waits up to 5 s),
// each entry keeps the higher of its best and the file's as the file is just before it is
// replaced, so two games on one folder never lose a best; without the lock (held too long by
// another program, a file system without locks) the same, with ScoreLockFailure saying why. 1
// written, 0 not (the old file is then left as it was).
int SaveScores(const std::string& dir);
// Why the last SaveScores went on without its folder's lock; "" when it had it.
extern std::string ScoreLockFailure;

// 1 when `score` is strictly above the best of the current GameMode and BoardSize. The game-over
// sound and the new-best line are both chosen by this one comparison.
int IsNewBestScore(int32_t score);
// The best of the current GameMode and BoardSize; 0 before a mode and size are chosen.
int32_t BestOfCurrentGame();
// Raises the best of the current GameMode and BoardSize to `score` when IsNewBestScore; 1 when it
// did. Called by the game-over panel's builder once the panel is drawn.
int RaiseBestScore(int32_t score);
