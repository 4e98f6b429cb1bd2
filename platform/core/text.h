// Text encodings: the UTF-8 <-> UTF-16 and Latin-1 -> UTF-8 conversions the runtime services share.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Invalid input never fails a conversion: a malformed UTF-8 sequence or an unpaired surrogate
// becomes U+FFFD, so every string the services hand on is valid in its target encoding.

// Decodes one code point from [p, end) and advances p past it (by at least one byte when p < end).
// A malformed or truncated sequence, an overlong form, a surrogate or a value above U+10FFFF gives
// U+FFFD and consumes one byte. p == end gives U+FFFD and does not move.
uint32_t DecodeUtf8(const char*& p, const char* end);

// Appends the UTF-8 form of a code point (U+FFFD for surrogates and values above U+10FFFF).
void AppendUtf8(std::string& out, uint32_t codePoint);

std::u16string Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const std::u16string& text);

// Every byte is one character U+0000 to U+00FF.
std::string Latin1ToUtf8(const char* data, size_t size);
std::string Latin1ToUtf8(const std::string& text);

// The same text with every malformed sequence replaced by U+FFFD; valid text comes back unchanged.
std::string SanitizeUtf8(const char* data, size_t size);
bool IsValidUtf8(const std::string& text);

// Calls fn(unit) for each UTF-16 code unit of a UTF-8 text, without building the UTF-16 string.
template <class Fn>
inline void ForEachUtf16Unit(const std::string& text, Fn&& fn) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    unsigned char b = static_cast<unsigned char>(*p);
    if (b < 0x80) {
      fn(static_cast<char16_t>(b));
      ++p;
      continue;
    }
    uint32_t c = DecodeUtf8(p, end);
    if (c >= 0x10000) {
      c -= 0x10000;
      fn(static_cast<char16_t>(0xD800 + (c >> 10)));
      fn(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      fn(static_cast<char16_t>(c));
    }
  }
}

// Numbers as text.
std::string IntToString(int64_t value);            // decimal, "-" before a negative value
std::string FloatToString(double value, int decimals);  // fixed point, rounded to the nearest
