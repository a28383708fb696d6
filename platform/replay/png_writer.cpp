/*
 * Checks the size, opens the file and hands the picture to libpng as a palette image, row by row.
 * Header and palette must be set before png_write_info, and the rows come between it and
 * png_write_end. A failure inside libpng jumps back to the setjmp branch, which frees both
 * structs; the file's unique_ptr closes it on each return.
 */
#include "platform/replay/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace pc::replay {

namespace {

struct FileCloser {
  void operator()(std::FILE *file) const { std::fclose(file); }
};

} // namespace

bool write_indexed_png(const std::string &path, int width, int height,
                       const std::vector<uint8_t> &pixels, const uint32_t (&rgb)[16],
                       std::string &error) {
  // The signs are tested first, since a negative size cast to size_t would become huge.
  if (width <= 0 || height <= 0 ||
      pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    error = "no screen to write";
    return false;
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  std::vector<png_byte> row(static_cast<std::size_t>(width));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A null info covers failure of either create call; the destroy call accepts a null png.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  // libpng reports its failures by longjmp; nothing with a destructor is
  // created between here and the end of the writing.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "writing the image failed";
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    // The casts keep the low byte: 0x00AA5500 gives red 0xAA, green 0x55, blue 0.
    palette[i].red = static_cast<png_byte>(rgb[i] >> 16);
    palette[i].green = static_cast<png_byte>(rgb[i] >> 8);
    palette[i].blue = static_cast<png_byte>(rgb[i]);
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const uint8_t *source = pixels.data() + static_cast<std::size_t>(y) * width;
    // The mask keeps each index inside the 16-entry palette: 17 becomes 1.
    for (int x = 0; x < width; ++x)
      row[x] = source[x] & 15;
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Flushed here because FileCloser drops the result of fclose.
  if (std::fflush(file.get()) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

} // namespace pc::replay
