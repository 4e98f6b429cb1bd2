// Best scores: reading the score file whole, cut short or too long, writing it safely, and the
// rule by which a finished game raises a best score.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/play.h"
#include "game/scores.h"

namespace fs = std::filesystem;

namespace {

class ScoresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lumivex-scores-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = std::string(pattern) + "/";
    for (auto& row : BestScores)
      for (auto& v : row) v = 0;
    GameMode = 0;
    BoardSize = 0;
  }
  void TearDown() override { fs::remove_all(dir); }

  void WriteFile(const std::vector<uint8_t>& bytes) {
    std::ofstream out(dir + "Lumivex.scores", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  std::vector<uint8_t> ReadFile() {
    std::ifstream in(dir + "Lumivex.scores", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The nine entries in file order: mode outer, size inner.
  std::vector<int32_t> Table() {
    std::vector<int32_t> t;
    for (int m = 1; m <= 3; m++)
      for (int s = 1; s <= 3; s++) t.push_back(BestScores[m][s]);
    return t;
  }

  std::string dir;
};

TEST_F(ScoresTest, MissingFileLeavesZeros) {
  BestScores[0][0] = 0;
  EXPECT_EQ(LoadScores(dir), 0);
  EXPECT_EQ(Table(), std::vector<int32_t>(9, 0));
}

TEST_F(ScoresTest, ValueAtOffset20IsNormalOnTheLargeBoard) {
  std::vector<uint8_t> bytes(36, 0);
  bytes[20] = 0xFA;
  WriteFile(bytes);
  EXPECT_EQ(LoadScores(dir), 1);
  EXPECT_EQ(BestScores[ModeNormal][SizeLarge], 250);
  EXPECT_EQ(Table(), (std::vector<int32_t>{0, 0, 0, 0, 0, 250, 0, 0, 0}));
}

TEST_F(ScoresTest, ShortFileReadsMissingBytesAsZero) {
  // 22 bytes: entries at 0 to 16 whole, the one at 20 keeps its two low-order bytes.
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 22; i++) bytes.push_back(static_cast<uint8_t>(0x10 + i));
  WriteFile(bytes);
  for (auto& row : BestScores)
    for (auto& v : row) v = 77;  // stale values must be overwritten, not kept
  EXPECT_EQ(LoadScores(dir), 1);
  EXPECT_EQ(Table(), (std::vector<int32_t>{0x13121110, 0x17161514, 0x1B1A1918, 0x1F1E1D1C,
                                           0x23222120, 0x00002524, 0, 0, 0}));
  EXPECT_EQ(BestScores[0][0], 77);  // the unstored row and column are never touched
}

TEST_F(ScoresTest, LongFileIsReadForItsFirst36BytesAndNegativesStand) {
  std::vector<uint8_t> bytes(44, 0xEE);
  for (int i = 0; i < 9; i++) {
    int32_t v = i == 4 ? -5 : 1000 * (i + 1);
    for (int b = 0; b < 4; b++) bytes[i * 4 + b] = static_cast<uint8_t>(uint32_t(v) >> (8 * b));
  }
  WriteFile(bytes);
  EXPECT_EQ(LoadScores(dir), 1);
  EXPECT_EQ(Table(), (std::vector<int32_t>{1000, 2000, 3000, 4000, -5, 6000, 7000, 8000, 9000}));
}

TEST_F(ScoresTest, SaveWritesNineLittleEndianEntriesAndReplacesTheOldFile) {
  WriteFile(std::vector<uint8_t>(50, 0xAB));
  int v = 1;
  for (int m = 1; m <= 3; m++)
    for (int s = 1; s <= 3; s++) BestScores[m][s] = v++ * 0x01020304;
  BestScores[3][3] = -2;
  EXPECT_EQ(SaveScores(dir), 1);
  std::vector<uint8_t> bytes = ReadFile();
  ASSERT_EQ(bytes.size(), 36u);
  EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8)),
            (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01, 0x08, 0x06, 0x04, 0x02}));
  EXPECT_EQ((std::vector<uint8_t>(bytes.end() - 4, bytes.end())),
            (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
  // Nothing but the score file is left in the folder.
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);

  std::vector<int32_t> saved = Table();
  for (auto& row : BestScores)
    for (auto& x : row) x = 0;
  EXPECT_EQ(LoadScores(dir), 1);
  EXPECT_EQ(Table(), saved);
}

TEST_F(ScoresTest, SaveIntoAMissingFolderFailsAndMakesNothing) {
  BestScores[1][1] = 99;
  EXPECT_EQ(SaveScores(dir + "no such folder/"), 0);
  EXPECT_FALSE(fs::exists(dir + "no such folder"));
}

TEST_F(ScoresTest, OnlyAStrictlyHigherScoreIsANewBest) {
  // A mode and a size of different indexes, so a best kept at [size][mode] shows.
  GameMode = ModeUnpredictable;
  BoardSize = SizeSmall;
  // No file: the best is 0, so any finished game (at least 10 points) is a new best.
  EXPECT_EQ(IsNewBestScore(10), 1);
  EXPECT_EQ(RaiseBestScore(10), 1);
  EXPECT_EQ(BestScores[ModeUnpredictable][SizeSmall], 10);
  EXPECT_EQ(IsNewBestScore(10), 0);
  EXPECT_EQ(RaiseBestScore(10), 0);
  // Two new bests in one run: the second must beat the first, and the file keeps the last.
  EXPECT_EQ(RaiseBestScore(150), 1);
  EXPECT_EQ(RaiseBestScore(120), 0);
  EXPECT_EQ(BestScores[ModeUnpredictable][SizeSmall], 150);
  EXPECT_EQ(SaveScores(dir), 1);
  for (auto& row : BestScores)
    for (auto& x : row) x = 0;
  LoadScores(dir);
  EXPECT_EQ(Table(), (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 150, 0, 0}));
  // The pre-rendered panel's score 0 before any mode is chosen changes nothing.
  GameMode = 0;
  BoardSize = 0;
  EXPECT_EQ(RaiseBestScore(0), 0);
  EXPECT_EQ(BestScores[0][0], 0);
}

// Two games on one save folder: each save reads the file again and keeps, entry by entry, the
// higher best, so a game that read the file before another saved never takes a best away.
TEST_F(ScoresTest, ASaveKeepsTheHigherBestOfTheFileAndOfTheGame) {
  const std::vector<int32_t> onDisk = {5, 110, 0, -3, 40, 7, 0, 0, 90};
  std::vector<uint8_t> bytes;
  for (int32_t v : onDisk)
    for (int b = 0; b < 4; b++) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b)));
  WriteFile(bytes);
  const int32_t game[4][4] = {{}, {0, 5, 20, 0}, {0, -9, 40, 8}, {0, 0, 1, 60}};
  for (int m = 0; m < 4; m++)
    for (int z = 0; z < 4; z++) BestScores[m][z] = game[m][z];
  ASSERT_EQ(SaveScores(dir), 1);
  for (auto& row : BestScores)
    for (auto& x : row) x = 0;
  LoadScores(dir);
  EXPECT_EQ(Table(), (std::vector<int32_t>{5, 110, 0, -3, 40, 8, 0, 1, 90}));
}

}  // namespace
