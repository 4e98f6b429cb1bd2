// The data pack's LZ block codec: block and stream decoding, block and stream encoding.
#include "platform/pack/pack_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>

namespace {

// A gamma value of more than this many bit pairs could not be a length or an offset inside any
// buffer the reader accepts (its sizes are signed 32-bit); it only appears in damaged streams.
constexpr int kMaxGammaPairs = 30;

// The tag-bit reader of one block. Tag words are 16 bits, used from the top bit down; the
// remaining bits are kept left-aligned in a 32-bit word so that a run of 0 bits (literals) can be
// counted at once. Only the refill reads input, and it checks that two bytes are there.
struct TagReader {
  uint32_t bits = 0;
  int count = 0;

  bool Refill(const uint8_t*& ip, const uint8_t* end) {
    if (end - ip < 2) return false;
    bits = (static_cast<uint32_t>(ip[0]) | (static_cast<uint32_t>(ip[1]) << 8)) << 16;
    ip += 2;
    count = 16;
    return true;
  }

  // -1 when a tag word is needed and the input has ended.
  int Bit(const uint8_t*& ip, const uint8_t* end) {
    if (count == 0 && !Refill(ip, end)) return -1;
    int b = static_cast<int>(bits >> 31);
    bits <<= 1;
    --count;
    return b;
  }

  // A gamma value (>= 2), or 0 when the input ends inside it or it is too large.
  uint32_t Gamma(const uint8_t*& ip, const uint8_t* end) {
    uint32_t v = 1;
    for (int pairs = 0; pairs < kMaxGammaPairs; ++pairs) {
      int b, more;
      if (count >= 2) {  // both bits of the pair from the word in hand
        b = static_cast<int>(bits >> 31);
        more = static_cast<int>((bits >> 30) & 1u);
        bits <<= 2;
        count -= 2;
      } else {
        b = Bit(ip, end);
        if (b < 0) return 0;
        more = Bit(ip, end);
        if (more < 0) return 0;
      }
      v = 2 * v + static_cast<uint32_t>(b);
      if (!more) return v;
    }
    return 0;
  }
};

// The copy of a match: Length bytes from Offset bytes back, one after another from the first, so
// that an Offset below the Length repeats the pattern. Where source and destination do not
// overlap, or a single byte repeats, the same result is made with one library call.
inline void CopyMatch(uint8_t* op, size_t offset, size_t length) {
  const uint8_t* src = op - offset;
  if (offset >= length) {
    std::memcpy(op, src, length);
  } else if (offset == 1) {
    std::memset(op, *src, length);
  } else {
    for (size_t i = 0; i < length; ++i) op[i] = src[i];
  }
}

inline uint32_t Hash4(const uint8_t* p) {
  uint32_t h = p[0];
  h = h * 317u + p[1];
  h = h * 317u + p[2];
  h = h * 317u + p[3];
  return h & (kPackHashSlots - 1);  // the slot count is a power of two, so wrapping is harmless
}

// Appends tag bits and bytes to one block. A tag word's place is reserved in the output when its
// first bit is needed, so the data bytes of the items it describes follow it.
struct BlockWriter {
  uint8_t* out;
  size_t o = 0;
  size_t tagPos = 0;
  uint32_t tag = 0;
  int tagBits = 0;

  void StoreTag(uint32_t word) {
    out[tagPos] = static_cast<uint8_t>(word);
    out[tagPos + 1] = static_cast<uint8_t>(word >> 8);
  }
  void Bit(uint32_t b) {
    if (tagBits == 16) {
      StoreTag(tag);
      tagPos = o;
      o += 2;
      tag = 0;
      tagBits = 0;
    }
    tag = (tag << 1) | b;
    ++tagBits;
  }
  void Gamma(uint32_t v) {
    int top = 31 - std::countl_zero(v);  // the leading 1, not written
    for (int i = top - 1; i >= 0; --i) {
      Bit((v >> i) & 1u);
      Bit(i > 0 ? 1u : 0u);
    }
  }
  void Byte(uint8_t b) { out[o++] = b; }
  void Finish() { StoreTag(tag << (16 - tagBits)); }
};

size_t MatchLength(const uint8_t* a, const uint8_t* b, size_t max) {
  size_t len = 0;
  while (max - len >= 8) {
    uint64_t x, y;
    std::memcpy(&x, a + len, 8);
    std::memcpy(&y, b + len, 8);
    if (x != y) break;
    len += 8;
  }
  while (len < max && a[len] == b[len]) ++len;
  return len;
}

}  // namespace

int PackBlockSizeForLevel(int level) {
  switch (level) {
    case 0: return 8192;
    case 1: return 32768;
    case 2: return 65536;
    case 3: return 98304;
    case 4: return 131072;
    case 5: return 262144;
    case 6: return 524288;
    case 7: return 786432;
    default: return 1048576;
  }
}

namespace {

// Gamma codes read four bit pairs at a time: for each byte of tag bits, how many pairs up to and
// including the last pair of a code it holds (0: the code goes on past these four), and the data
// bits of those pairs.
struct GammaStep {
  uint8_t pairs;
  uint8_t data;
};
constexpr std::array<GammaStep, 256> MakeGammaSteps() {
  std::array<GammaStep, 256> t{};
  for (int x = 0; x < 256; ++x) {
    int data = 0, pairs = 0;
    for (int k = 0; k < 4; ++k) {
      data = data * 2 + ((x >> (7 - 2 * k)) & 1);
      if (!((x >> (6 - 2 * k)) & 1)) {
        pairs = k + 1;
        break;
      }
    }
    t[static_cast<size_t>(x)] = GammaStep{static_cast<uint8_t>(pairs), static_cast<uint8_t>(data)};
  }
  return t;
}
constexpr std::array<GammaStep, 256> kGammaSteps = MakeGammaSteps();

// Reads a gamma value from a left-aligned window of tag bits, starting at bit used (from the top).
// The caller checks afterwards that no more than the valid bits were used; the window holds at
// most 48 valid bits, so the value cannot overflow.
inline uint32_t WindowGamma(uint64_t window, int& used) {
  uint32_t v = 1;
  for (;;) {
    GammaStep s = kGammaSteps[static_cast<size_t>((window << used) >> 56)];
    if (s.pairs) {
      v = (v << s.pairs) | s.data;
      used += 2 * s.pairs;
      return v;
    }
    v = (v << 4) | s.data;
    used += 8;
    if (used > 40) return 0;  // the rest is past the window: the careful path takes over
  }
}

inline void Copy16(uint8_t* dst, const uint8_t* src) {
  uint64_t a, b;
  std::memcpy(&a, src, 8);
  std::memcpy(&b, src + 8, 8);
  std::memcpy(dst, &a, 8);
  std::memcpy(dst + 8, &b, 8);
}

}  // namespace

ptrdiff_t DecodePackBlock(const uint8_t* in, size_t inSize, uint8_t* out, size_t pos, size_t n) {
  if (n == 0 || inSize == 0) return -1;
  const uint8_t* ip = in;
  const uint8_t* const iend = in + inSize;
  uint8_t* op = out + pos;
  uint8_t* const oend = op + n;
  *op++ = *ip++;
  TagReader tags;
  // Each pass handles one item, or a run of literals whose flags sit together in the tag word in
  // hand; the checks are made once per item or run, not per byte. Where at least 16 bytes of input
  // and of this block's output remain, copies move fixed 16-byte chunks: bytes written past the
  // item's end stay inside the block and are overwritten by the items that follow.
  while (op < oend) {
    if (tags.count == 0 && !tags.Refill(ip, iend)) return -1;
    int zeros = std::countl_zero(tags.bits);  // 32 when the word in hand is all 0
    if (zeros > 0) {
      size_t run = static_cast<size_t>(std::min(zeros, tags.count));  // at most 16
      if (oend - op >= 16 && iend - ip >= 16) {
        Copy16(op, ip);
      } else {
        run = std::min(run, static_cast<size_t>(oend - op));
        if (static_cast<size_t>(iend - ip) < run) return -1;
        std::memcpy(op, ip, run);
      }
      op += run;
      ip += run;
      tags.bits <<= run;
      tags.count -= static_cast<int>(run);
      continue;
    }
    uint32_t l, h;
    // The match flag and both gamma codes are consecutive tag bits with no data byte among them,
    // so the next two tag words, if the codes reach into them, lie right at ip. They are looked at
    // in a 64-bit window and only taken (ip moved past them) when the codes used their bits.
    int used = 1;
    if (iend - ip >= 4) {
      const int avail = tags.count;
      uint64_t window = static_cast<uint64_t>(tags.bits) << 32;
      window |= static_cast<uint64_t>(ip[0] | (ip[1] << 8)) << (48 - avail);
      window |= static_cast<uint64_t>(ip[2] | (ip[3] << 8)) << (32 - avail);
      l = WindowGamma(window, used);
      h = l ? WindowGamma(window, used) : 0;
      if (h && used <= avail + 32) {
        int words = used <= avail ? 0 : (used - avail + 15) / 16;
        ip += 2 * words;
        tags.count = avail + 16 * words - used;
        tags.bits = tags.count ? static_cast<uint32_t>((window << used) >> 32) & (~0u << (32 - tags.count)) : 0;
        goto have_codes;
      }
    }
    tags.bits <<= 1;  // the match flag
    --tags.count;
    l = tags.Gamma(ip, iend);
    if (l == 0) return -1;
    h = tags.Gamma(ip, iend);
    if (h == 0) return -1;
  have_codes:
    if (ip == iend) return -1;
    uint32_t b = *ip++;
    size_t length = static_cast<size_t>(l) + 2;
    uint64_t offset = (static_cast<uint64_t>(h) - 2) * 256 + b + 1;
    size_t room = static_cast<size_t>(oend - op);
    if (length > room) return -1;
    if (offset > static_cast<uint64_t>(op - out)) return -1;
    const uint8_t* src = op - offset;
    if (offset >= 16 && room >= length + 15) {
      // Each chunk reads bytes at least 16 before the ones it writes, all written already.
      for (size_t i = 0; i < length; i += 16) Copy16(op + i, src + i);
    } else if (offset >= 2 && room >= length + 15) {
      // A short repeating pattern: its first bytes one by one up to a whole number of periods of
      // at least 8 bytes (d), then 8-byte chunks from d back, which repeat the same pattern.
      size_t d = offset >= 8 ? offset : offset * ((8 + offset - 1) / offset);
      size_t head = std::min(d, length);
      for (size_t i = 0; i < head; ++i) op[i] = src[i];
      for (size_t i = head; i < length; i += 8) std::memcpy(op + i, op + i - d, 8);
    } else {
      CopyMatch(op, static_cast<size_t>(offset), length);
    }
    op += length;
  }
  return ip - in;
}

bool ReadPackStreamHeader(const uint8_t* in, size_t inSize, uint64_t* entrySize, uint64_t* blockSize) {
  if (inSize < kPackStreamHeaderSize || std::memcmp(in, "1zlb", 4) != 0) return false;
  *entrySize = LoadU64(in + 8);
  *blockSize = LoadU64(in + 16);
  return true;
}

int64_t DecodePackStream(const uint8_t* in, size_t inSize, uint8_t* out, size_t outCap) {
  uint64_t entrySize, blockSize;
  if (!ReadPackStreamHeader(in, inSize, &entrySize, &blockSize)) return -1;
  if (entrySize > outCap || entrySize > static_cast<uint64_t>(INT64_MAX)) return -1;
  if (entrySize == 0) return 0;
  if (blockSize == 0) return -1;
  size_t ip = kPackStreamHeaderSize;
  size_t pos = 0;
  uint64_t rest = entrySize;
  while (rest > 0) {
    size_t want = static_cast<size_t>(std::min(rest, blockSize));
    ptrdiff_t used = DecodePackBlock(in + ip, inSize - ip, out, pos, want);
    if (used < 0) return -1;
    ip += static_cast<size_t>(used);
    pos += want;
    rest -= want;
  }
  return static_cast<int64_t>(entrySize);
}

size_t EncodePackBlock(const uint8_t* in, size_t n, uint8_t* out, int32_t* table) {
  out[0] = in[0];
  if (n == 1) return 1;
  BlockWriter w{out};
  w.tagPos = 1;
  w.o = 3;
  std::fill(table, table + kPackHashSlots, -1);
  size_t entered = 0;
  size_t p = 1;
  while (p < n) {
    if (n - p <= 4) {  // too short for a match: the rest as literals
      while (p < n) {
        w.Bit(0);
        w.Byte(in[p++]);
      }
      break;
    }
    for (; entered < p; ++entered) table[Hash4(in + entered)] = static_cast<int32_t>(entered);
    int32_t c = table[Hash4(in + p)];
    size_t length = c >= 0 ? MatchLength(in + c, in + p, n - p) : 0;
    if (length >= 4) {
      size_t offset = p - static_cast<size_t>(c);
      w.Bit(1);
      w.Gamma(static_cast<uint32_t>(length - 2));
      w.Gamma(static_cast<uint32_t>((offset - 1) / 256 + 2));
      w.Byte(static_cast<uint8_t>((offset - 1) % 256));
      p += length;
    } else {
      w.Bit(0);
      w.Byte(in[p++]);
    }
  }
  w.Finish();
  return w.o;
}

bool EncodePackStream(const uint8_t* data, size_t size, int level, std::vector<uint8_t>& stream) {
  const size_t blockSize = static_cast<size_t>(PackBlockSizeForLevel(level));
  try {
    std::vector<int32_t> table(kPackHashSlots);
    stream.assign(kPackStreamHeaderSize, 0);
    std::memcpy(stream.data(), "1zlb", 4);
    StoreU64(stream.data() + 8, size);
    StoreU64(stream.data() + 16, blockSize);
    for (size_t at = 0; at < size; at += blockSize) {
      size_t chunk = std::min(blockSize, size - at);
      size_t o = stream.size();
      stream.resize(o + PackBlockBound(chunk));
      size_t len = EncodePackBlock(data + at, chunk, stream.data() + o, table.data());
      stream.resize(o + len);
    }
  } catch (const std::bad_alloc&) {
    stream.clear();
    return false;
  }
  return true;
}
