/*
 * Writes a 5 by 3 picture with a table of 16 colours to the temporary directory, reads it back
 * through libpng's simplified API and compares the three channels of each pixel with its table
 * entry. The second test gives a path in a directory that does not exist and expects false and a
 * message.
 */
#include "platform/replay/png_writer.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace pc::replay {
namespace {

TEST(ReplayPng, WritesAnIndexedImageWithTheColourTable) {
  const int width = 5, height = 3;
  std::vector<uint8_t> pixels(width * height);
  for (int i = 0; i < width * height; ++i)
    pixels[i] = static_cast<uint8_t>(i % 16);
  uint32_t rgb[16];
  // Entry i is (i, 2i, 3i), so swapped channels show up: entry 5 is 0x050A0F. The highest channel
  // value is 45, so nothing carries into its neighbour.
  for (int i = 0; i < 16; ++i)
    rgb[i] = 0x010203u * static_cast<uint32_t>(i);
  const std::string path =
      (std::filesystem::temp_directory_path() / "quirnel_png_writer_test.png").string();
  std::string error;
  ASSERT_TRUE(write_indexed_png(path, width, height, pixels, rgb, error)) << error;

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
  EXPECT_EQ(image.width, 5u);
  EXPECT_EQ(image.height, 3u);
  EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_COLORMAP);
  // Asking for RGB makes libpng look up the colours itself. This must come before PNG_IMAGE_SIZE,
  // which depends on the format: 5 * 3 * 3 = 45 bytes here.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> decoded(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr));
  for (int i = 0; i < width * height; ++i) {
    uint32_t expected = rgb[pixels[i]];
    EXPECT_EQ(decoded[i * 3], (expected >> 16) & 0xFF) << i;
    EXPECT_EQ(decoded[i * 3 + 1], (expected >> 8) & 0xFF) << i;
    EXPECT_EQ(decoded[i * 3 + 2], expected & 0xFF) << i;
  }
  std::remove(path.c_str());
}

TEST(ReplayPng, ReportsAFileThatCannotBeWritten) {
  std::vector<uint8_t> pixels(4);
  uint32_t rgb[16] = {};
  std::string error;
  EXPECT_FALSE(write_indexed_png("/nonexistent-dir/x.png", 2, 2, pixels, rgb, error));
  EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace pc::replay
