/*
 * Implements the one-code-point UTF-8 decoder and encoder that the conversions build on, each
 * turning bad input into U+FFFD instead of failing. Utf8ToUtf16 reads through ForEachUtf16Unit and
 * so through DecodeUtf8; Utf16ToUtf8 and SanitizeUtf8 write through AppendUtf8, and IsValidUtf8
 * reuses the decoder.
 */
#include "platform/core/text.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr uint32_t kReplacement = 0xFFFD;
}

uint32_t DecodeUtf8(const char*& p, const char* end) {
  if (p >= end) return kReplacement;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(p);
  size_t avail = static_cast<size_t>(end - p);
  unsigned char b0 = s[0];
  if (b0 < 0x80) {
    ++p;
    return b0;
  }
  int len;
  uint32_t c;
  uint32_t min;
  // 0xC0 and 0xC1 could only begin overlong forms, and lead bytes past 0xF4 would exceed U+10FFFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2; c = b0 & 0x1F; min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3; c = b0 & 0x0F; min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4; c = b0 & 0x07; min = 0x10000;
  } else {
    ++p;
    return kReplacement;
  }
  if (avail < static_cast<size_t>(len)) {
    ++p;
    return kReplacement;
  }
  for (int i = 1; i < len; ++i) {
    if ((s[i] & 0xC0) != 0x80) {
      // Only the lead byte is consumed, so a valid sequence starting at the bad byte still decodes
      // on the next call.
      ++p;
      return kReplacement;
    }
    c = (c << 6) | (s[i] & 0x3F);
  }
  // E0 80 80 decodes to 0, below 0x800, which is an overlong form; ED A0 80 gives 0xD800, a
  // surrogate.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++p;
    return kReplacement;
  }
  p += len;
  return c;
}

void AppendUtf8(std::string& out, uint32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::u16string Utf8ToUtf16(const std::string& text) {
  std::u16string out;
  // One reserve of the byte count is enough: no UTF-8 sequence yields more UTF-16 units than it
  // has bytes.
  out.reserve(text.size());
  ForEachUtf16Unit(text, [&](char16_t u) { out.push_back(u); });
  return out;
}

std::string Utf16ToUtf8(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        // Example: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        ++i;
      } else {
        // A high surrogate without a following low one is replaced alone; the next unit is then
        // read on its own.
        c = kReplacement;
      }
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::string Latin1ToUtf8(const char* data, size_t size) {
  std::string out;
  out.reserve(size);
  for (size_t i = 0; i < size; ++i) {
    unsigned char b = static_cast<unsigned char>(data[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
    } else {
      // A byte from 0x80 to 0xFF shifted right by six is 2 or 3, so the lead is C2 or C3: 0xE9
      // gives C3 A9.
      out.push_back(static_cast<char>(0xC0 | (b >> 6)));
      out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  return out;
}

std::string Latin1ToUtf8(const std::string& text) { return Latin1ToUtf8(text.data(), text.size()); }

std::string SanitizeUtf8(const char* data, size_t size) {
  std::string out;
  out.reserve(size);
  const char* p = data;
  const char* end = data + size;
  while (p < end) {
    // Runs of ASCII are by far the common case: copy them without decoding.
    const char* run = p;
    while (p < end && static_cast<unsigned char>(*p) < 0x80) ++p;
    out.append(run, p);
    // Since p < end, DecodeUtf8 advances at least one byte, so the loop always ends.
    if (p < end) AppendUtf8(out, DecodeUtf8(p, end));
  }
  return out;
}

bool IsValidUtf8(const std::string& text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* before = p;
    if (DecodeUtf8(p, end) == kReplacement) {
      // A genuine U+FFFD is three bytes; a replacement for a fault consumes one.
      if (p - before != 3) return false;
    }
  }
  return true;
}

std::string IntToString(int64_t value) { return std::to_string(value); }

std::string FloatToString(double value, int decimals) {
  // Once clamped, the 400-byte buffer holds any finite double: up to 309 integer digits plus a
  // sign, a point and 30 decimals.
  decimals = std::clamp(decimals, 0, 30);
  char buf[400];
  int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  if (n < 0) return "";
  if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
  // n excludes the terminating NUL, so the retry gets n + 1 bytes and trims the NUL afterwards.
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), "%.*f", decimals, value);
  big.resize(static_cast<size_t>(n));
  return big;
}
