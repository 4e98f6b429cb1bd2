// The data pack's LZ block codec: block and stream decoding, block and stream encoding.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A compressed entry is a stream: the 24-byte header ("1zlb", 4 reserved bytes, the decoded size,
// the block size, all little-endian) and then the blocks back to back. A block has no length of its
// own; it ends where its decoder has produced its share of the output.
constexpr size_t kPackStreamHeaderSize = 24;

// Slots of the match finder's table, which is emptied at the start of every block.
constexpr int kPackHashSlots = 262144;

// The pack's 64-bit fields, little-endian.
inline uint64_t LoadU64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
inline void StoreU64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The block size of the compressed entries of a pack written at this level (0 to 7; anything
// else, negative levels included, gives 1 MiB).
int PackBlockSizeForLevel(int level);

// The most bytes the encoder can need for a block of n bytes.
inline size_t PackBlockBound(size_t n) { return n + n / 8 + 64; }

// Decodes one block of n >= 1 bytes into out[pos, pos + n) from in[0, inSize). Matches may refer
// back to any byte already in out[0, pos + produced); nothing before out is ever touched, nothing
// past pos + n is written and nothing past in + inSize is read. Returns the input bytes consumed,
// or -1 when the block is damaged (runs out of input, refers before the output, overruns its
// size, or holds a gamma value too large for a length or an offset).
ptrdiff_t DecodePackBlock(const uint8_t* in, size_t inSize, uint8_t* out, size_t pos, size_t n);

// Decodes a whole stream (header included) into out, which holds outCap bytes. Returns the
// stream's decoded size, or -1 when the magic is wrong, the decoded size exceeds outCap, the block
// size is 0 for a non-empty stream, or a block is damaged. Bytes after the last block are ignored.
int64_t DecodePackStream(const uint8_t* in, size_t inSize, uint8_t* out, size_t outCap);

// The decoded size a stream header announces; false when in is shorter than a header or its magic
// is not "1zlb".
bool ReadPackStreamHeader(const uint8_t* in, size_t inSize, uint64_t* entrySize, uint64_t* blockSize);

// Encodes one block of n >= 1 bytes into out (at least PackBlockBound(n) bytes) and returns the
// block's length. table holds kPackHashSlots entries; its content on entry does not matter.
size_t EncodePackBlock(const uint8_t* in, size_t n, uint8_t* out, int32_t* table);

// Encodes data as a whole stream with the block size of level. The reserved header bytes are 0.
// False only when memory runs out.
bool EncodePackStream(const uint8_t* data, size_t size, int level, std::vector<uint8_t>& stream);
