// 8-bit indexed PNG images of the screen, with text chunks, written and read
// without libpng: the chunks and their CRCs are built here, the image data
// is compressed with zlib where the build has it (QUIRNEL_HAVE_ZLIB) and
// stored in uncompressed deflate blocks where it has not (the browser page
// compresses those itself, web/png_pack.js).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pc {

// One tEXt chunk: a keyword of 1 to 79 Latin-1 characters and its text.
struct PngText {
  std::string keyword;
  std::string text;
};

// How the image data is packed. ZlibStrips: zlib on strips of rows on all
// cores; Zlib: one zlib stream row by row on one thread; Stored:
// uncompressed deflate blocks; Default: ZlibStrips, or Stored where zlib is
// not built in (as every packing then).
enum class PngPacking { Default, Stored, Zlib, ZlibStrips };

// pixels: width*height colour numbers 0..15, rows top to bottom; rgb: the
// colour table (0x00RRGGBB). The file is created anew, or, with exclusive
// set, only when no file of that name exists (error is then "exists").
// Returns false, with a reason, when the file cannot be written; a file
// left half written is removed.
bool write_indexed_png(const std::string &path, int width, int height, const uint8_t *pixels,
                       const uint32_t (&rgb)[16], const std::vector<PngText> &texts,
                       std::string &error, bool exclusive = false,
                       PngPacking packing = PngPacking::Default);

// The same with a colour table of 1 to 256 colours; a pixel value beyond
// the table is written as colour 0.
bool write_indexed_png(const std::string &path, int width, int height, const uint8_t *pixels,
                       const std::vector<uint32_t> &rgb, const std::vector<PngText> &texts,
                       std::string &error, bool exclusive = false,
                       PngPacking packing = PngPacking::Default);

// The same images written to an open stream (a safe write's temporary
// file); false, with a reason, when a write fails.
bool write_indexed_png(std::FILE *file, int width, int height, const uint8_t *pixels,
                       const uint32_t (&rgb)[16], const std::vector<PngText> &texts,
                       std::string &error, PngPacking packing = PngPacking::Default);
bool write_indexed_png(std::FILE *file, int width, int height, const uint8_t *pixels,
                       const std::vector<uint32_t> &rgb, const std::vector<PngText> &texts,
                       std::string &error, PngPacking packing = PngPacking::Default);

inline bool write_indexed_png(const std::string &path, int width, int height,
                              const std::vector<uint8_t> &pixels, const uint32_t (&rgb)[16],
                              std::string &error) {
  if (pixels.size() < static_cast<std::size_t>(width > 0 ? width : 0) *
                          static_cast<std::size_t>(height > 0 ? height : 0)) {
    error = "no screen to write";
    return false;
  }
  return write_indexed_png(path, width, height, pixels.data(), rgb, {}, error);
}

// Reads the tEXt chunks of a PNG file. Returns false when the file cannot
// be read, is no PNG, or is damaged (a bad signature, chunk length or CRC,
// a chunk longer than the rest of the file, no IHDR first, or no IEND).
// Allocates no more than the text chunks hold, so at most the file's size
// and a small constant.
bool read_png_texts(const std::string &path, std::vector<PngText> &texts, std::string &error);

// CRC-32 as PNG chunks use it.
uint32_t png_crc32(const uint8_t *data, std::size_t size, uint32_t crc = 0);

} // namespace pc
