// A damaged picture for the readers' tests: a real PNG's signature and
// header chunk followed by a chunk that claims `length` bytes while the
// whole file is only 63 bytes long.
#pragma once

#include <cstdint>
#include <string>

inline std::string PngWithOversizedChunk(const std::string &goodPng, uint32_t length) {
  std::string bytes = goodPng.substr(0, 8 + 25); // signature and IHDR
  for (const int shift : {24, 16, 8, 0})
    bytes += static_cast<char>((length >> shift) & 0xFF);
  bytes += "tEXtQuirnel parameters";
  bytes.resize(63, 'x');
  return bytes;
}
