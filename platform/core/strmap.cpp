/*
 * Computes StringMap's key hash over the key's UTF-16 code units.
 */
#include "platform/core/strmap.h"

#include "platform/core/text.h"

uint32_t StringMapHash(const std::string& key) {
  uint32_t h = 0;
  ForEachUtf16Unit(key, [&h](char16_t u) { h = h * 65599u + static_cast<uint32_t>(u); });
  return h;
}
