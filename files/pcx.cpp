// The picture on the graphics screen as a ZSoft PCX file, version 5, one
// byte per pixel, run-length encoded, with the colours of the palette.
#include "files/files.h"

#include <array>

#include "platform/pc.h"

namespace {

constexpr int kMaxRun = 63;

void put_word(std::array<uint8_t, 128> &header, int offset, int value) {
  header[offset] = static_cast<uint8_t>(value & 0xFF);
  header[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Red, green and blue of a VGA colour register, scaled from 0..63 to bytes.
void put_colour(std::FILE *file, int reg) {
  uint8_t rgb[3];
  bios_read_dac(reg & 0xFF, &rgb[0], &rgb[1], &rgb[2]);
  for (uint8_t &component : rgb)
    component = static_cast<uint8_t>(component * 4);
  std::fwrite(rgb, 1, 3, file);
}

// The hardware colour value of palette entry j, as a colour register number.
int hardware_value(const palettetype &palette, int j) {
  return static_cast<uint8_t>(palette.colors[j]);
}

void write_run(std::FILE *file, int count, unsigned colour) {
  if (count > 1)
    std::fputc(0xC0 + count, file);
  std::fputc(static_cast<int>(colour & 0xFF), file);
}

} // namespace

int16_t WritePCX(std::FILE *file) {
  if (!file)
    return 0;
  const int width = getmaxx() + 1;
  const int height = getmaxy() + 1;
  palettetype palette;
  getpalette(&palette);

  std::array<uint8_t, 128> header{};
  header[0] = 10; // maker mark
  header[1] = 5;  // version
  header[2] = 1;  // run-length encoding
  header[3] = 8;  // bits per pixel
  put_word(header, 8, width - 1);
  put_word(header, 10, height - 1);
  put_word(header, 12, width);
  put_word(header, 14, height);
  header[65] = 1; // planes
  put_word(header, 66, width);
  put_word(header, 68, 1); // colour palette
  std::fwrite(header.data(), 1, 16, file);
  for (int j = 0; j < 16; ++j)
    put_colour(file, hardware_value(palette, j));
  std::fwrite(header.data() + 64, 1, header.size() - 64, file);

  for (int y = 0; y < height; ++y) {
    // A short stripe beside the line just written shows the progress.
    setcolor(y % 15);
    if (y > 0)
      line(0, y - 1, 10, y - 1);
    int x = 0;
    while (x <= width - 1) {
      const unsigned colour = getpixel(x, y);
      ++x;
      int count = 1;
      // The last pixel of a line always stands alone.
      while (x < width - 1 && count < kMaxRun && getpixel(x, y) == colour) {
        ++count;
        ++x;
      }
      write_run(file, count, colour);
    }
  }

  std::fputc(12, file);
  for (int j = 0; j < 256; ++j)
    put_colour(file, j < 16 ? hardware_value(palette, j) : j);
  return 1;
}
