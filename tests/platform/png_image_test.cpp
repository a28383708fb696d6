// PNG images of the screen: what we write must decode with libpng, an
// independent reader, in both packings; the text chunks come back; damaged
// files are refused.
#include "platform/png_image.h"

#include <png.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/base64.h"
#include "tests/support/damaged_png.h"

namespace pc {
namespace {

// Names of their own per process: two builds of these tests run at once.
std::string TempPath(const char *name) {
  // The process number is put directly in front of the name, without a separator.
  return (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + name)).string();
}

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, not
// an error.
std::string ReadAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string &path, const std::string &bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete for the next reader.
  std::ofstream(path, std::ios::binary) << bytes;
}

// The colours lie row by row without padding, three bytes a pixel: pixel i starts at rgb[i * 3].
struct Decoded {
  unsigned width = 0, height = 0;
  bool indexed = false;
  std::vector<uint8_t> rgb;
};

Decoded DecodeWithLibpng(const std::string &path) {
  Decoded d;
  png_image image{};
  // libpng's simplified interface needs a zeroed structure with the version set before the first
  // call.
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
  d.width = image.width;
  d.height = image.height;
  // This must be read before the next line replaces the format: until then it describes the file,
  // afterwards the output we ask for.
  d.indexed = image.format & PNG_FORMAT_FLAG_COLORMAP;
  image.format = PNG_FORMAT_RGB;
  // The size follows from the format just set, so the buffer can only be measured now. The row
  // stride of 0 below means tightly packed rows.
  d.rgb.resize(PNG_IMAGE_SIZE(image));
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr)) << image.message;
  return d;
}

class PngPackings : public ::testing::TestWithParam<PngPacking> {};

// A screen large enough for many IDAT chunks and stored blocks.
TEST_P(PngPackings, DecodesToTheColoursOfEveryPixel) {
  const int width = 700, height = 301;
  std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height);
  // The fixed seed gives the same picture in each run. Random indices leave few repeats for a
  // compressor to find, so the compressed data stays large.
  std::mt19937 random(7);
  for (uint8_t &p : pixels)
    p = static_cast<uint8_t>(random() % 16);
  // The sixteen colours all differ, so a wrong index shows as a wrong colour. The largest, entry
  // 15, is 0xE3C6A6 and still fits in 24 bits.
  uint32_t rgb[16];
  for (int i = 0; i < 16; ++i)
    rgb[i] = 0x0F1E2Du * static_cast<uint32_t>(i) + 0x010203u;
  const std::string path = TempPath("quirnel_png_image_test.png");
  std::string error;
  ASSERT_TRUE(
      write_indexed_png(path, width, height, pixels.data(), rgb, {}, error, false, GetParam()))
      << error;
  const Decoded d = DecodeWithLibpng(path);
  ASSERT_EQ(d.width, 700u);
  ASSERT_EQ(d.height, 301u);
  EXPECT_TRUE(d.indexed);
  // Mismatches are counted and checked once, since an expectation per pixel could print up to
  // 210700 failures.
  int wrong = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t expected = rgb[pixels[i]];
    const uint32_t got = static_cast<uint32_t>(d.rgb[i * 3]) << 16 |
                         static_cast<uint32_t>(d.rgb[i * 3 + 1]) << 8 | d.rgb[i * 3 + 2];
    wrong += got != expected;
  }
  EXPECT_EQ(wrong, 0);
  std::remove(path.c_str());
}

// Several strips of a megabyte each, with rows that repeat across the cuts
// (matches reaching back into the strip before).
TEST_P(PngPackings, APictureOfManyStripsDecodesToEveryPixel) {
  // That is 3200399 pixels, just over three megabytes at a byte each.
  const int width = 1999, height = 1601;
  std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height);
  // The pattern repeats every 37 rows, which gives long matches, while about one pixel in 97 draws
  // a random colour that breaks them up.
  std::mt19937 random(11);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[static_cast<std::size_t>(y) * width + x] =
          static_cast<uint8_t>(random() % 97 == 0 ? random() % 16 : (x / 7 + y % 37) % 16);
  // Blue alone identifies the index, being 15 - i: index 4 becomes red 0x44 and blue 11. The loop
  // below therefore compares only the third byte of each pixel.
  uint32_t rgb[16];
  for (int i = 0; i < 16; ++i)
    rgb[i] = 0x110000u * static_cast<uint32_t>(i) + static_cast<uint32_t>(15 - i);
  const std::string path = TempPath("quirnel_png_strips_test.png");
  std::string error;
  ASSERT_TRUE(
      write_indexed_png(path, width, height, pixels.data(), rgb, {}, error, false, GetParam()))
      << error;
  const Decoded d = DecodeWithLibpng(path);
  // The size must be right before the loop indexes d.rgb, hence an assertion that stops the test.
  ASSERT_EQ(d.rgb.size(), pixels.size() * 3);
  int wrong = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i)
    wrong += d.rgb[i * 3 + 2] != 15 - pixels[i];
  EXPECT_EQ(wrong, 0);
  std::remove(path.c_str());
}

// Each TEST_P above runs once for each of these four packings.
INSTANTIATE_TEST_SUITE_P(Packing, PngPackings,
                         ::testing::Values(PngPacking::Default, PngPacking::Stored,
                                           PngPacking::Zlib, PngPacking::ZlibStrips));

TEST(PngImage, TextChunksComeBackAndLibpngStillReadsTheImage) {
  std::vector<uint8_t> pixels(4, 3);
  uint32_t rgb[16] = {};
  rgb[3] = 0x123456;
  // PNG text may not contain a zero byte, so binary data travels as base64. The sample includes 0
  // and values above 127, which would expose sign or terminator mistakes.
  const std::vector<uint8_t> bytes = {0, 1, 2, 250, 255, 128};
  const std::vector<PngText> texts = {{"Quirnel parameters", base64_encode(bytes.data(), 6)},
                                      {"Description", "Webdiagram; c = 2.8"}};
  const std::string path = TempPath("quirnel_png_text_test.png");
  std::string error;
  ASSERT_TRUE(write_indexed_png(path, 2, 2, pixels.data(), rgb, texts, error)) << error;
  std::vector<PngText> read;
  ASSERT_TRUE(read_png_texts(path, read, error)) << error;
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].keyword, "Quirnel parameters");
  EXPECT_EQ(base64_decode(read[0].text), bytes);
  EXPECT_EQ(read[1].text, "Webdiagram; c = 2.8");
  // All four pixels have index 3, so the first byte decoded is the red part of 0x123456.
  EXPECT_EQ(DecodeWithLibpng(path).rgb[0], 0x12);
  std::remove(path.c_str());
}

TEST(PngImage, DamagedOrForeignFilesAreRefused) {
  std::vector<uint8_t> pixels(64, 5);
  uint32_t rgb[16] = {};
  const std::string path = TempPath("quirnel_png_damage_test.png");
  std::string error;
  ASSERT_TRUE(write_indexed_png(path, 8, 8, pixels.data(), rgb, {{"Description", "x"}}, error));
  const std::string good = ReadAll(path);
  struct Case {
    const char *what;
    std::string bytes;
  };
  // The IEND chunk takes 12 bytes: length, type and CRC of four each, and no data. Cutting 20
  // bytes therefore also removes the last 8 of the chunk before it.
  std::vector<Case> cases = {
      {"empty", ""},
      {"not a PNG", "P5 8 8 255\n"},
      {"cut after the signature", good.substr(0, 8)},
      {"cut inside the image data", good.substr(0, good.size() - 20)},
      {"no IEND", good.substr(0, good.size() - 12)},
  };
  // One flipped byte in every chunk (past the signature) breaks its CRC.
  for (std::size_t at = 8 + 8; at < good.size(); at += 13) {
    std::string bad = good;
    // The first position, 16, is the start of the IHDR data, after the signature (8), length (4)
    // and type (4). The next, 29, is the first byte of that chunk's CRC, so stored checksums are
    // damaged as well as data.
    bad[at] = static_cast<char>(bad[at] ^ 0x40);
    cases.push_back({"a flipped byte", bad});
  }
  for (const Case &c : cases) {
    WriteAll(path, c.bytes);
    std::vector<PngText> texts;
    EXPECT_FALSE(read_png_texts(path, texts, error)) << c.what;
  }
  // Removing the file also sets up the last case, a path where nothing exists.
  std::remove(path.c_str());
  std::vector<PngText> texts;
  EXPECT_FALSE(read_png_texts(path, texts, error)); // missing file
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test is nested because a preprocessor without __has_feature could not parse its call
// in the #elif line, even behind a defined() check.
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// 0 when the file is refused, 2 when it is read, 3 when reading it runs out
// of memory under a 192 MB address-space limit (no limit under the sanitizer,
// whose shadow memory needs more).
int ReadUnderAddressLimit(const std::string &path) {
  if (!kAddressSanitizer) {
    const rlim_t limit = rlim_t{192} << 20;
    // Both the soft and the hard limit are lowered, which an ordinary process cannot undo. Call
    // this function only in a child process.
    const rlimit cap{limit, limit};
    setrlimit(RLIMIT_AS, &cap);
  }
  std::vector<PngText> texts;
  std::string error;
  try {
    return read_png_texts(path, texts, error) ? 2 : 0;
  } catch (const std::bad_alloc &) {
    return 3;
  }
}

// A short file whose second chunk claims a huge length is damaged, found
// before anything of that size is allocated: under an address-space limit
// far below the length the reader refuses it without running out of memory.
TEST(PngImageDeathTest, AChunkLongerThanTheFileIsRefusedWithoutAllocatingIt) {
  std::vector<uint8_t> pixels(4, 1);
  uint32_t rgb[16] = {};
  const std::string path = TempPath("quirnel_png_length_test.png");
  std::string error;
  ASSERT_TRUE(write_indexed_png(path, 2, 2, pixels.data(), rgb, {}, error));
  const std::string good = ReadAll(path);
  // The lengths are far above the 192 MB limit. With the last one, a 32-bit sum of the length and
  // the 12 bytes around the data would wrap to 11.
  for (const uint32_t length : {1u << 29, 1u << 30, 0xFFFFFFFFu}) {
    SCOPED_TRACE(length);
    WriteAll(path, PngWithOversizedChunk(good, length));
    // EXPECT_EXIT runs the statement in a child process, so the memory limit ends with it. Only a
    // refusal exits with 0; a successful read (2) or exhausted memory (3) fails the test.
    EXPECT_EXIT(std::exit(ReadUnderAddressLimit(path)), ::testing::ExitedWithCode(0), "");
  }
  std::remove(path.c_str());
}

TEST(PngImage, ExclusiveWritingLeavesAnExistingFileAlone) {
  std::vector<uint8_t> pixels(4, 1);
  uint32_t rgb[16] = {};
  const std::string path = TempPath("quirnel_png_exclusive_test.png");
  WriteAll(path, "keep");
  std::string error;
  // The last argument asks for exclusive creation, and callers can tell this refusal from other
  // errors by the text "exists".
  EXPECT_FALSE(write_indexed_png(path, 2, 2, pixels.data(), rgb, {}, error, true));
  EXPECT_EQ(error, "exists");
  EXPECT_EQ(ReadAll(path), "keep");
  std::remove(path.c_str());
}

TEST(PngImage, ReportsAFileThatCannotBeWritten) {
  std::vector<uint8_t> pixels(4);
  uint32_t rgb[16] = {};
  std::string error;
  EXPECT_FALSE(write_indexed_png("/nonexistent-dir/x.png", 2, 2, pixels, rgb, error));
  EXPECT_FALSE(error.empty());
}

TEST(Base64, RoundTripsEveryLengthAndRefusesBadText) {
  std::vector<uint8_t> bytes;
  // In round n the vector holds n bytes, because it grows only after the check. Length 0 is
  // covered too: it must decode to an empty vector, not to a refusal.
  for (int n = 0; n < 1060; ++n) {
    const std::string text = base64_encode(bytes.data(), bytes.size());
    EXPECT_EQ(text.size() % 4, 0u);
    ASSERT_EQ(base64_decode(text), bytes) << n;
    bytes.push_back(static_cast<uint8_t>(n * 37));
  }
  EXPECT_EQ(base64_encode(reinterpret_cast<const uint8_t *>("Man"), 3), "TWFu");
  // In turn: a length that is no multiple of four, padding in the middle, a character outside the
  // alphabet, padding after a complete group, and a single character that carries only 6 bits.
  for (const char *bad : {"TWFuT", "TW=u", "T*Fu", "TWFu=", "T==="})
    EXPECT_FALSE(base64_decode(bad)) << bad;
}

} // namespace
} // namespace pc
