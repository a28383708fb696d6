// Writes a screen as an 8-bit indexed PNG image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc::replay {

// pixels: width*height colour numbers 0..15, rows top to bottom; rgb: the
// colour table (0x00RRGGBB). Returns false, with a reason, when the file
// cannot be written.
bool write_indexed_png(const std::string &path, int width, int height,
                       const std::vector<uint8_t> &pixels, const uint32_t (&rgb)[16],
                       std::string &error);

} // namespace pc::replay
