#include "ui/logo.h"

#include <cstddef>
#include <cstdint>

#include <gtest/gtest.h>

namespace {

// A getimage image of 140x140 pixels: two header words, 140 rows of four
// planes of 18 bytes, two spare bytes.
constexpr std::size_t kImageBytes = 4 + 140 * 4 * 18 + 2;

uint64_t Fnv1a(const unsigned char *bytes, std::size_t size) {
  uint64_t hash = 14695981039346656037ull;
  for (std::size_t i = 0; i < size; ++i)
    hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

// The logo's two pictures keep their pixels, whichever way they are made:
// the hashes are those of the pictures the program has always shown.
TEST(LogoPictures, KeepTheirPixels) {
  const unsigned char *julia = LogoPicture('A');
  const unsigned char *mandelbrot = LogoPicture('B');
  for (const unsigned char *image : {julia, mandelbrot}) {
    EXPECT_EQ(image[0] | image[1] << 8, 139); // width - 1
    EXPECT_EQ(image[2] | image[3] << 8, 139); // height - 1
  }
  EXPECT_EQ(Fnv1a(julia, kImageBytes), 14381179821782248290u);
  EXPECT_EQ(Fnv1a(mandelbrot, kImageBytes), 13042429349798499993u);
}

} // namespace
