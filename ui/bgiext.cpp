// Video BIOS mode and copies of the graphics screen as four bit planes.
#include "ui/bgiext.h"

#include <algorithm>
#include <vector>

#include "platform/pc.h"

uint8_t GetGraphMode() {
  return bios_get_mode();
}

// The sizes are 4 planes of 80 bytes a row times the rows of the mode: 4 * 80 * 480 = 153600,
// while 350 rows give 112000 and 200 rows give 64000.
int32_t GetScreenSize() {
  switch (bios_get_mode()) {
  case 0x0E:
    return 64000;
  case 0x0F:
  case 0x10:
    return 112000;
  case 0x11:
  case 0x12:
    return 153600;
  default:
    return 0;
  }
}

void *GetScreen(unsigned planeSize, void *buffer) {
  if (buffer)
    vga_read_planes(static_cast<uint8_t *>(buffer), planeSize);
  return buffer;
}

int PutScreen(unsigned planeSize, const void *buffer) {
  if (buffer)
    vga_write_planes(static_cast<const uint8_t *>(buffer), planeSize);
  return 0;
}

void ClearScreen(uint8_t planeMask, unsigned words) {
  unsigned planeSize = static_cast<unsigned>(GetScreenSize() / 4);
  if (planeSize == 0)
    return;
  std::vector<uint8_t> planes(4 * planeSize);
  // All four planes are read first because the write below puts back all four; those outside
  // planeMask return unchanged.
  vga_read_planes(planes.data(), planeSize);
  // Capped at one plane, since a longer fill would run into the next.
  unsigned bytes = std::min(2 * words, planeSize);
  for (unsigned p = 0; p < 4; ++p)
    if (planeMask & (1u << p))
      std::fill_n(planes.begin() + p * planeSize, bytes, 0);
  vga_write_planes(planes.data(), planeSize);
}
