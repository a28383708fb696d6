// The snapshot key F12: on a text screen, on a finished picture and during a
// drawing it saves the screen as shown to quirnel-0001.png, -0002, ...; the
// image equals the replay's own snapshot of that moment and carries the
// parameters the save menu writes then; -f of such a picture draws it again.
#include <gtest/gtest.h>

#include <string>

#include "core/model/picture_params.h"
#include "platform/png_image.h"
#include "replay_harness.h"

namespace {

using replay_e2e::Image;
using replay_e2e::Scratch;

// From the logo to the Mandelbrot set's drawing (see fractal_pictures_test).
const std::string kDrawMandelbrot = "key SPACE\nkey ENTER\nkey DOWN\nkey ENTER\n"
                                    "key DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey ENTER\n"
                                    "key DOWN\nkey DOWN\nkey ENTER\nkey j\n";
// The current parameters drawn from the main menu: "Grafiek tekenen", J.
const std::string kDrawLoaded = "key SPACE\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n"
                                "key j\n";

int DifferingPixels(const Image &a, const Image &b) {
  if (!a.ok || !b.ok || a.width != b.width || a.height != b.height)
    return -1;
  int differing = 0;
  for (unsigned y = 0; y < a.height; ++y)
    for (unsigned x = 0; x < a.width; ++x)
      differing += a.at(x, y) != b.at(x, y);
  return differing;
}

int DifferingRows(const Image &a, const Image &b) {
  int rows = 0;
  for (unsigned y = 0; y < a.height; ++y)
    for (unsigned x = 0; x < a.width; ++x)
      if (a.at(x, y) != b.at(x, y)) {
        ++rows;
        break;
      }
  return rows;
}

// The file image inside a PNG, as -f would load it.
std::string EmbeddedPrm(const Scratch &dir, const std::string &name) {
  std::vector<uint8_t> image;
  if (!PrmImageOfPng((dir.path() / name).string().c_str(), image))
    return {};
  return std::string(image.begin(), image.end());
}

std::string DescriptionOf(const Scratch &dir, const std::string &name) {
  std::vector<pc::PngText> texts;
  std::string error;
  pc::read_png_texts((dir.path() / name).string(), texts, error);
  for (const pc::PngText &t : texts)
    if (t.keyword == "Description")
      return t.text;
  return {};
}

int SetPixels(const Image &image, uint32_t rgb) {
  int n = 0;
  for (unsigned y = 0; y < 440; ++y)
    for (unsigned x = 0; x < image.width; ++x)
      n += image.at(x, y) == rgb;
  return n;
}

// The processor test at start-up: without -2 the fixed-point path stays on
// (this processor runs it), -2 turns it off before the test. The settings
// inside a snapshot of the main menu show which path the program took.
TEST(SnapshotKey, CarriesTheArithmeticStartUpChose) {
  constexpr std::size_t kUseIntegerOffset = 1019; // first field of the settings
  struct Case {
    std::vector<std::string> options;
    char useInteger;
  };
  const Case cases[] = {{{}, 1}, {{"-2"}, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.options.empty() ? "no option" : c.options[0]);
    Scratch dir;
    const replay_e2e::RunResult run =
        dir.run(QUIRNEL_REPLAY, "key SPACE\nkey F12\n", {}, c.options);
    EXPECT_EQ(run.status, 3) << "the script ends with the program waiting";
    const std::string prm = EmbeddedPrm(dir, "quirnel-0001.png");
    ASSERT_EQ(prm.size(), 1057u);
    EXPECT_EQ(prm[kUseIntegerOffset], c.useInteger);
    EXPECT_EQ(prm[kUseIntegerOffset + 1], 0);
  }
}

TEST(SnapshotKey, TextScreenFinishedPictureAndDrawing) {
  Scratch dir;
  // The main menu, then the finished Mandelbrot set; then the save menu
  // from the picture writes DEFAULT.PRM (ESC, ESC, S, "Parameter-bestand").
  replay_e2e::RunResult run = dir.run(
      QUIRNEL_REPLAY, "key SPACE\nsnap menu.png\nkey F12\nkey F11\n" + kDrawMandelbrot.substr(10) +
                          "snap picture.png\nkey F12\nkey ESC\nkey ESC\nkey s\nkey DOWN\n"
                          "key DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey ENTER\n");
  EXPECT_EQ(run.status, 3) << run.err;
  const Image menu = dir.png("menu.png"), first = dir.png("quirnel-0001.png");
  EXPECT_EQ(first.width, 640u);
  EXPECT_EQ(first.height, 400u);
  EXPECT_TRUE(first.indexed);
  EXPECT_EQ(DifferingPixels(first, menu), 0);
  const Image picture = dir.png("picture.png"), second = dir.png("quirnel-0002.png");
  EXPECT_EQ(second.height, 480u);
  EXPECT_EQ(DifferingPixels(second, picture), 0);
  const std::string saved = dir.read("DEFAULT.PRM");
  ASSERT_EQ(saved.size(), 1057u);
  EXPECT_EQ(EmbeddedPrm(dir, "quirnel-0002.png"), saved);
  EXPECT_EQ(EmbeddedPrm(dir, "quirnel-0001.png").size(), 1057u);
  EXPECT_EQ(DescriptionOf(dir, "quirnel-0002.png"),
            "Banendiagram var. c (Mandelbrot); z^2 + c; z0 = 0 +0i; window re -2 .. 2, "
            "im -1.4375 .. 1.4375; 50 iterations");
  EXPECT_FALSE(dir.exists("quirnel-0003.png"));

  // During a drawing: some rows in, F12 and at the next check the replay's
  // snapshot, which may show one more row (and its mirror image).
  std::string busy;
  for (int i = 0; i < 150; ++i)
    busy += "now\nkey SPACE\n";
  run = dir.run(QUIRNEL_REPLAY,
                kDrawMandelbrot + busy + "now\nkey F12\nnow\nsnap during.png\nsnap done.png\n");
  EXPECT_EQ(run.status, 3) << run.err;
  const Image during = dir.png("during.png"), third = dir.png("quirnel-0003.png");
  const Image done = dir.png("done.png");
  ASSERT_TRUE(third.ok);
  EXPECT_LE(DifferingRows(third, during), 2);
  const uint32_t setRgb = picture.at(200, 230); // inside the set
  EXPECT_GT(SetPixels(third, setRgb), 1000);
  EXPECT_LT(SetPixels(third, setRgb), SetPixels(done, setRgb) - 1000);

  // The picture's parameters draw the same picture again.
  run = dir.run(QUIRNEL_REPLAY, kDrawLoaded + "snap again.png\n", {}, {"-fquirnel-0002.png"});
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_EQ(DifferingPixels(dir.png("again.png"), picture), 0);
}

} // namespace
