// The data pack's block codec: the worked blocks, round trips, and damaged input.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/pack/pack_codec.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Repeat(const std::string& s, int times) {
  std::string r;
  for (int i = 0; i < times; ++i) r += s;
  return B(r);
}

Bytes EncodeBlock(const Bytes& in) {
  std::vector<int32_t> table(kPackHashSlots);
  Bytes out(PackBlockBound(in.size()));
  out.resize(EncodePackBlock(in.data(), in.size(), out.data(), table.data()));
  return out;
}

Bytes EncodeStream(const Bytes& in, int level) {
  Bytes s;
  EXPECT_TRUE(EncodePackStream(in.data(), in.size(), level, s));
  return s;
}

// Decodes a stream into a buffer of exactly the announced size; -1 on failure.
int64_t DecodeStream(const Bytes& stream, Bytes& out) {
  uint64_t size = 0, block = 0;
  if (!ReadPackStreamHeader(stream.data(), stream.size(), &size, &block) || size > (1u << 26)) return -1;
  out.assign(size, 0);
  return DecodePackStream(stream.data(), stream.size(), out.data(), out.size());
}

Bytes Mixed(size_t n, uint32_t seed) {
  // Text-like data with near and far repeats (offsets above 256 and above 65,536), runs and noise.
  std::mt19937 rng(seed);
  Bytes d;
  const char* words[] = {"gem ", "shape ", "board ", "row ", "column ", "clear ", "score ", "\n"};
  while (d.size() < n) {
    switch (rng() % 5) {
      case 0: {
        const char* w = words[rng() % 8];
        d.insert(d.end(), w, w + std::strlen(w));
        break;
      }
      case 1:
        d.insert(d.end(), 1 + rng() % 40, static_cast<uint8_t>(rng()));
        break;
      case 2:
        if (d.size() > 10) {
          size_t back = 1 + rng() % std::min<size_t>(d.size(), 200000);
          size_t len = 4 + rng() % 300;
          size_t from = d.size() - back;
          for (size_t i = 0; i < len; ++i) d.push_back(d[from + i]);
        }
        break;
      default:
        d.push_back(static_cast<uint8_t>(rng()));
    }
  }
  d.resize(n);
  return d;
}

TEST(PackBlockCodec, WorkedBlocksEncodeAndDecodeByteForByte) {
  struct Case {
    Bytes input;
    Bytes block;
  } cases[] = {
      {B("abc"), {0x61, 0x00, 0x00, 0x62, 0x63}},
      {Repeat("a", 10), {0x61, 0x00, 0xF0, 0x00}},
      {Repeat("abc", 4), {0x61, 0x00, 0x3C, 0x62, 0x63, 0x02}},
      {Repeat("a", 64), {0x61, 0xC0, 0xFE, 0x00}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeBlock(c.input), c.block);
    Bytes out(c.input.size() + 8, 0xEE);  // spare bytes to show nothing is written past the block
    ASSERT_EQ(DecodePackBlock(c.block.data(), c.block.size(), out.data(), 0, c.input.size()),
              static_cast<ptrdiff_t>(c.block.size()));
    EXPECT_EQ(Bytes(out.begin(), out.begin() + c.input.size()), c.input);
    EXPECT_EQ(out.back(), 0xEE);
  }
}

TEST(PackBlockCodec, SingleByteBlockIsTheByte) {
  EXPECT_EQ(EncodeBlock(B("z")), B("z"));
  uint8_t out = 0;
  const uint8_t in[] = {'z', 0xAA, 0xBB};  // the bytes behind belong to the next block
  EXPECT_EQ(DecodePackBlock(in, 3, &out, 0, 1), 1);
  EXPECT_EQ(out, 'z');
}

TEST(PackStreamCodec, SixtyFourLettersMakeTheTwentyEightByteStream) {
  Bytes s = EncodeStream(Repeat("a", 64), 0);
  const Bytes expected = {0x31, 0x7A, 0x6C, 0x62, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0,
                          0x00, 0x20, 0, 0, 0, 0, 0, 0, 0x61, 0xC0, 0xFE, 0x00};
  EXPECT_EQ(s, expected);
  // The reader ignores the reserved bytes.
  std::memcpy(s.data() + 4, "\xDE\xAD\xBE\xEF", 4);
  Bytes out;
  ASSERT_EQ(DecodeStream(s, out), 64);
  EXPECT_EQ(out, Repeat("a", 64));
}

TEST(PackStreamCodec, LevelsChooseBlockSizes) {
  const int sizes[] = {8192, 32768, 65536, 98304, 131072, 262144, 524288, 786432};
  for (int level = 0; level < 8; ++level) EXPECT_EQ(PackBlockSizeForLevel(level), sizes[level]);
  for (int level : {-5, -1, 8, 9, 10, 1000}) EXPECT_EQ(PackBlockSizeForLevel(level), 1048576);
}

TEST(PackStreamCodec, RoundTripsAcrossBlockBoundaries) {
  // Sizes around block boundaries, so the last block is shorter, exactly full, or one byte.
  for (int level : {0, 2, 9}) {
    size_t bs = static_cast<size_t>(PackBlockSizeForLevel(level));
    for (size_t n : {size_t{1}, size_t{2}, size_t{5}, bs - 1, bs, bs + 1, 2 * bs + 777}) {
      if (n > 1200000) continue;
      Bytes data = Mixed(n, static_cast<uint32_t>(n * 31 + level));
      Bytes s = EncodeStream(data, level);
      Bytes out;
      ASSERT_EQ(DecodeStream(s, out), static_cast<int64_t>(n)) << "level " << level << " size " << n;
      EXPECT_EQ(out, data) << "level " << level << " size " << n;
    }
  }
}

TEST(PackStreamCodec, RepeatingPatternsOfEveryShortPeriodRoundTrip) {
  // Matches whose Offset is below their Length, mid-block and right at the block's end, where the
  // decoder has no room for its wide copies.
  for (size_t period = 1; period <= 40; ++period) {
    for (size_t length : {size_t{6}, size_t{23}, size_t{300}}) {
      Bytes data;
      for (size_t i = 0; i < period; ++i) data.push_back(static_cast<uint8_t>('A' + (i * 7) % 26));
      while (data.size() < period + length) data.push_back(data[data.size() - period]);
      Bytes tail = data;
      tail.insert(tail.end(), {'.', '!', '?', ';', ':', '-', '+', '*', '/', '%', '#', '@', '&', '~', '^', '$', '_', '='});
      tail.insert(tail.end(), data.begin(), data.end());
      for (const Bytes* d : {&data, &tail}) {
        Bytes out;
        ASSERT_EQ(DecodeStream(EncodeStream(*d, 0), out), static_cast<int64_t>(d->size()));
        EXPECT_EQ(out, *d) << "period " << period << " length " << length;
      }
    }
  }
}

TEST(PackStreamCodec, IncompressibleBlocksStayWithinTheirBound) {
  std::mt19937 rng(7);
  Bytes noise(100000);
  for (auto& b : noise) b = static_cast<uint8_t>(rng());
  Bytes block = EncodeBlock(noise);
  EXPECT_LE(block.size(), PackBlockBound(noise.size()));
  Bytes out(noise.size());
  ASSERT_EQ(DecodePackBlock(block.data(), block.size(), out.data(), 0, out.size()),
            static_cast<ptrdiff_t>(block.size()));
  EXPECT_EQ(out, noise);
}

// Hand-made blocks for the decoder's guards. A tag word is written most significant bit first.
TEST(PackBlockDecoder, RejectsDamagedBlocks) {
  struct Case {
    const char* what;
    Bytes block;
    size_t n;
  } cases[] = {
      // tag 1000 0000...: match with L = 2 (bits 0,0), H = 2 (bits 0,0): Offset B + 1.
      {"offset one byte before the output", {0x61, 0x00, 0x80, 0x01}, 5},
      {"offset far before the output", {0x61, 0x00, 0x90, 0xFF}, 5},  // H = 3 (bits 1,0)
      {"match longer than the block", {0x61, 0x00, 0xF0, 0x00}, 9},   // Length 9 after one byte
      {"no tag word", {0x61}, 2},
      {"half a tag word", {0x61, 0x00}, 2},
      {"literal byte missing", {0x61, 0x00, 0x00}, 2},
      {"offset byte missing", {0x61, 0x00, 0xF0}, 10},
      {"input ends inside a gamma value", {0x61, 0xFF, 0xFF}, 100},
      {"empty input", {}, 1},
  };
  for (const Case& c : cases) {
    Bytes out(c.n, 0);
    EXPECT_EQ(DecodePackBlock(c.block.data(), c.block.size(), out.data(), 0, c.n), -1) << c.what;
  }
  // A gamma value with more continuation pairs than any length could use: all tag bits 1.
  Bytes endless = {0x61};
  for (int i = 0; i < 40; ++i) endless.insert(endless.end(), {0xFF, 0xFF});
  Bytes out(4096);
  EXPECT_EQ(DecodePackBlock(endless.data(), endless.size(), out.data(), 0, out.size()), -1);
}

TEST(PackBlockDecoder, MatchMayReachBackIntoEarlierOutput) {
  // A second block that copies from the first: the bytes are inside the buffer, so it is allowed.
  Bytes out(18, 0);
  const uint8_t first[] = {'x', 0x00, 0xF0, 0x00};  // ten x
  ASSERT_EQ(DecodePackBlock(first, 4, out.data(), 0, 10), 4);
  const uint8_t second[] = {'y', 0x00, 0xB0, 0x01};  // y, then Length 7 from Offset 2
  ASSERT_EQ(DecodePackBlock(second, 4, out.data(), 10, 8), 4);
  EXPECT_EQ(std::string(out.begin(), out.end()), "xxxxxxxxxxyxyxyxyx");
}

TEST(PackBlockDecoder, EveryTruncationOfAValidBlockFails) {
  Bytes data = Mixed(3000, 3);
  Bytes block = EncodeBlock(data);
  Bytes out(data.size());
  for (size_t cut = 0; cut < block.size(); ++cut)
    ASSERT_EQ(DecodePackBlock(block.data(), cut, out.data(), 0, out.size()), -1) << "cut at " << cut;
}

TEST(PackStreamDecoder, RejectsDamagedStreams) {
  Bytes good = EncodeStream(Mixed(20000, 5), 0);  // three blocks of 8 KiB or less
  Bytes out;
  ASSERT_EQ(DecodeStream(good, out), 20000);

  Bytes badMagic = good;
  badMagic[3] = 'x';
  Bytes zeroBlocks = good;
  std::memset(zeroBlocks.data() + 16, 0, 8);
  Bytes hugeBlocks = good;  // one block asked for all 20000 bytes: it runs into the next block
  std::memset(hugeBlocks.data() + 16, 0xFF, 8);
  Bytes cut = good;
  cut.resize(good.size() - 1);
  Bytes header = good;
  header.resize(23);
  for (const Bytes* s : {&badMagic, &zeroBlocks, &hugeBlocks, &cut, &header}) {
    Bytes buf(20000);
    EXPECT_EQ(DecodePackStream(s->data(), s->size(), buf.data(), buf.size()), -1);
  }
  // The decoded size must fit the buffer; an empty stream needs no blocks and no block size.
  Bytes small(19999);
  EXPECT_EQ(DecodePackStream(good.data(), good.size(), small.data(), small.size()), -1);
  Bytes empty = {'1', 'z', 'l', 'b', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(DecodePackStream(empty.data(), empty.size(), nullptr, 0), 0);
}

TEST(PackStreamDecoder, CorruptedStreamsNeverWriteOutsideTheBuffer) {
  Bytes good = EncodeStream(Mixed(5000, 9), 0);
  std::mt19937 rng(11);
  for (int round = 0; round < 3000; ++round) {
    Bytes s = good;
    int flips = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < flips; ++i) s[kPackStreamHeaderSize + rng() % (s.size() - kPackStreamHeaderSize)] = static_cast<uint8_t>(rng());
    Bytes buf(5000 + 64, 0xA5);
    int64_t r = DecodePackStream(s.data(), s.size(), buf.data() + 32, 5000);
    EXPECT_TRUE(r == -1 || r == 5000);
    for (int i = 0; i < 32; ++i) {
      ASSERT_EQ(buf[static_cast<size_t>(i)], 0xA5) << "round " << round;
      ASSERT_EQ(buf[buf.size() - 1 - static_cast<size_t>(i)], 0xA5) << "round " << round;
    }
  }
}

}  // namespace
