// Fuzz target: the stream decoder alone on any bytes, and the block encoder's output decoding back to its input.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/pack/pack_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<uint8_t> large(1 << 20);
  static std::vector<int32_t> table(kPackHashSlots);
  // The input as a stream. A small announced size gets a buffer of exactly that size, so that a
  // write past it is caught; a larger one shares a 1 MiB buffer (and must fail beyond it).
  uint64_t entrySize = 0, blockSize = 0;
  if (ReadPackStreamHeader(data, size, &entrySize, &blockSize)) {
    int64_t r;
    if (entrySize <= 65536) {
      std::unique_ptr<uint8_t[]> out(new uint8_t[entrySize ? entrySize : 1]);
      r = DecodePackStream(data, size, out.get(), static_cast<size_t>(entrySize));
    } else {
      r = DecodePackStream(data, size, large.data(), large.size());
    }
    if (r != -1 && static_cast<uint64_t>(r) != entrySize) __builtin_trap();
  }
  // The input as one block of data: the encoder's block must decode to it again, consuming it all.
  if (size == 0) return 0;
  std::vector<uint8_t> block(PackBlockBound(size));
  size_t len = EncodePackBlock(data, size, block.data(), table.data());
  if (len > block.size()) __builtin_trap();
  std::vector<uint8_t> back(size);
  if (DecodePackBlock(block.data(), len, back.data(), 0, size) != static_cast<ptrdiff_t>(len)) __builtin_trap();
  if (std::memcmp(back.data(), data, size) != 0) __builtin_trap();
  return 0;
}
