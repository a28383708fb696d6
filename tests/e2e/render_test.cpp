// quirnel-render: the default Mandelbrot set at 640 x 480 is the program's
// own picture; at larger sizes every pixel is the escape index the formulas
// give on that screen; orbit and web diagrams at poster size; the parameters
// inside the image; bad command lines and inputs.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/model/picture_params.h"
#include "core/model/prmfile.h"
#include "core/model/records.h"
#include "fixed_escape.h"
#include "replay_harness.h"

namespace {

using replay_e2e::Image;
using replay_e2e::RunResult;
using replay_e2e::Scratch;

// The start values with a complex diagram chosen, as the file name in dir;
// iterations (> 0) of the chosen record.
std::string ComplexPrm(const Scratch &dir, const char *name, int16_t diagram, int16_t method,
                       int32_t iterations = 0) {
  Init();
  ResetPar(0);
  Par.ComplexMode = kComplexMode;
  Par.ComplexDiagram = diagram;
  Par.JuliaMethod = method;
  Par.CurRecord = RecordFor(Par);
  if (iterations > 0)
    Par.Rec[Par.CurRecord].Iterations = iterations;
  const std::string path = (dir.path() / name).string();
  EXPECT_EQ(WriteData(path.c_str(), kSectionAll), 1);
  return name;
}

// The start values with the Mandelbrot set chosen (filled set).
std::string MandelbrotPrm(const Scratch &dir, int16_t method = kJuliaFilled) {
  return ComplexPrm(dir, "mandel.prm", kMandelbrotSet, method);
}

RunResult Render(const Scratch &dir, const std::vector<std::string> &args) {
  return dir.run_args(QUIRNEL_RENDER, args);
}

// 16.16 fixed point on a screen of w x h with the data bar: c from the
// window with 4% margins.
struct FixedMandelbrot {
  int right, bottom;
  int64_t X1, Y2, DX, DY;
  // scale: of the data bar's height (20 at 1).
  FixedMandelbrot(int w, int h, int scale) : right(w - 1), bottom(h - 1 - 20 * scale) {
    auto raw = [](double v) { return static_cast<int64_t>(std::trunc(v * 65536.0)); };
    const double xLow = -2 - 0.16, xHigh = 2 + 0.16, yLow = -1.4375 - 0.115, yHigh = 1.4375 + 0.115;
    X1 = raw(xLow);
    Y2 = raw(yHigh);
    DX = raw(xHigh) - X1;
    DY = Y2 - raw(yLow);
  }
  // The escape index: the step at which |z|^2 exceeds 4, 50 inside.
  int escape(int i, int j) const {
    const auto cx = static_cast<int32_t>(X1 + i * DX / right);
    const auto cy = static_cast<int32_t>(Y2 - j * DY / bottom);
    return replay_e2e::FixedEscapeIndex(cx, cy, 50);
  }
};

TEST(Render, DefaultMandelbrotAt640x480IsTheProgramsPicture) {
  Scratch dir;
  const std::string prm = MandelbrotPrm(dir);
  EXPECT_EQ(dir.run(QUIRNEL_REPLAY,
                    "key SPACE\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey j\nsnap "
                    "program.png\n",
                    {}, {"-f" + prm})
                .status,
            3);
  ASSERT_EQ(Render(dir, {prm, "render.png"}).status, 0);
  const Image program = dir.png("program.png"), render = dir.png("render.png");
  ASSERT_TRUE(program.ok);
  ASSERT_TRUE(render.ok);
  ASSERT_EQ(render.width, 640u);
  ASSERT_EQ(render.height, 480u);
  EXPECT_TRUE(render.indexed);
  // All but the interaction's first message at the top left, which the
  // picture itself does not have.
  int differing = 0, underMessage = 0;
  for (unsigned y = 0; y < 480; ++y)
    for (unsigned x = 0; x < 640; ++x) {
      if (y < 24 && x < 160)
        underMessage += render.at(x, y) != 0;
      else
        differing += render.at(x, y) != program.at(x, y);
    }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(underMessage, 0);
}

// The colour number of escape index n: the filled set in one colour; by
// escape speed 13 - (n - 1) mod 13 outside, white (15) for an escape at
// once, the background inside.
int ColourNumber(int16_t method, int n) {
  if (method == kJuliaFilled)
    return n == 50 ? 1 : 0;
  if (n == 50)
    return 0;
  return n <= 0 ? 15 : 13 - (n - 1) % 13;
}

// The colour table of an indexed PNG: colour number to 0xRRGGBB.
std::vector<uint32_t> PaletteOf(const std::string &bytes) {
  const std::size_t at = bytes.find("PLTE");
  std::vector<uint32_t> rgb;
  if (at == std::string::npos || at < 4)
    return rgb;
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(bytes[i]); };
  const std::size_t length = std::size_t{byte(at - 2)} << 8 | byte(at - 1);
  for (std::size_t i = at + 4; i + 2 < at + 4 + length && i + 2 < bytes.size(); i += 3)
    rgb.push_back(uint32_t{byte(i)} << 16 | uint32_t{byte(i + 1)} << 8 | byte(i + 2));
  return rgb;
}

// At 4:3 (and at any shape stretched) the window is mapped onto the whole
// screen; the data bar and the axes grow with the scale (auto: H / 480).
TEST(Render, LargerScreensFollowTheFormulas) {
  struct Case {
    int w, h, scale;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {1920, 1440, 3, {}}, {4000, 3000, 6, {}}, {1920, 1080, 1, {"--stretch", "--scale", "1"}}};
  for (const auto &[w, h, scale, options] : cases)
    for (const int16_t method : {kJuliaFilled, kJuliaEscape}) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " method " +
                   std::to_string(method));
      Scratch dir;
      const std::string prm = MandelbrotPrm(dir, method);
      std::vector<std::string> args = options;
      for (const std::string &a :
           {std::string("--size"), std::to_string(w) + "x" + std::to_string(h), prm,
            std::string("big.png")})
        args.push_back(a);
      const RunResult run = Render(dir, args);
      ASSERT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, ""); // no progress bar without a terminal
      const Image big = dir.png("big.png");
      ASSERT_TRUE(big.ok);
      ASSERT_EQ(big.width, static_cast<unsigned>(w));
      ASSERT_EQ(big.height, static_cast<unsigned>(h));
      const std::vector<uint32_t> palette = PaletteOf(dir.read("big.png"));
      ASSERT_EQ(palette.size(), 16u);
      const FixedMandelbrot m(w, h, scale);
      // Rows below the real axis are the mirror image of those above.
      const int axisRow = static_cast<int>(m.Y2 * m.bottom / m.DY);
      const int axisColumn = static_cast<int>(-m.X1 * m.right / m.DX);
      // Each colour number is one colour of the image, the background black;
      // different numbers are different colours. By escape speed the colour
      // is the palette's entry of that number.
      std::map<int, uint32_t> rgbOf{{0, 0u}};
      std::map<uint32_t, int> numberOf{{0u, 0}};
      int compared = 0, wrong = 0, inside = 0;
      for (int y = 30; y < m.bottom; ++y) {
        if (std::abs(y - axisRow) < 24 * scale)
          continue; // the horizontal axis and its numbers
        for (int x = 0; x < m.right; x += 3) {
          if (std::abs(x - axisColumn) < 40 * scale)
            continue; // the vertical axis and its numbers
          const int n = m.escape(x, y <= m.bottom / 2 ? y : m.bottom - y);
          const int number = ColourNumber(method, n);
          const uint32_t rgb = big.at(x, y);
          inside += n == 50;
          ++compared;
          const auto known = rgbOf.try_emplace(number, rgb).first->second;
          const auto seen = numberOf.try_emplace(rgb, number).first->second;
          const bool exact = method != kJuliaEscape || palette[number] == rgb;
          if ((known != rgb || seen != number || !exact) && ++wrong <= 5)
            ADD_FAILURE() << "pixel " << x << "," << y << ": escape index " << n << ", colour "
                          << std::hex << rgb;
        }
      }
      EXPECT_EQ(wrong, 0);
      EXPECT_GT(compared, w * h / 5);
      EXPECT_GT(inside, compared / 25);
      EXPECT_GE(rgbOf.size(), method == kJuliaFilled ? 2u : 13u);
    }
}

// An orbit diagram and a web diagram at poster size: the graph colour
// spread over the picture, the data bar at the bottom.
TEST(Render, OrbitAndWebDiagramsAtPosterSize) {
  for (const char *lesson : {"LOGBIF.PRM", "LOGIS383.PRM"}) {
    SCOPED_TRACE(lesson);
    Scratch dir;
    const std::string out = std::string(lesson) + ".png";
    const RunResult run = Render(
        dir, {"--size", "1600x1200", std::string(QUIRNEL_SOURCE_DIR) + "/lessons/" + lesson, out});
    ASSERT_EQ(run.status, 0) << run.err;
    const Image image = dir.png(out);
    ASSERT_TRUE(image.ok);
    ASSERT_EQ(image.width, 1600u);
    // Drawn pixels in each quarter of the plot area's width.
    int quarters[4] = {};
    for (unsigned y = 0; y < 1170; ++y)
      for (unsigned x = 0; x < 1600; ++x)
        quarters[x * 4 / 1600] += image.at(x, y) != 0;
    for (int q : quarters)
      EXPECT_GT(q, 500);
    // The title at the bottom right, white on black.
    int white = 0;
    for (unsigned y = 1180; y < 1200; ++y)
      for (unsigned x = 1400; x < 1600; ++x)
        white += image.at(x, y) == 0xFFFFFFu;
    EXPECT_GT(white, 100);
  }
}

TEST(Render, PaperPaletteAndTheParametersInside) {
  Scratch dir;
  const std::string prm = MandelbrotPrm(dir, kJuliaEscape);
  ASSERT_EQ(Render(dir, {"--size", "800x600", prm, "screen.png"}).status, 0);
  ASSERT_EQ(
      Render(dir, {"--palette", "paper", "--no-databar", "--size", "800x600", prm, "paper.png"})
          .status,
      0);
  const Image screen = dir.png("screen.png"), paper = dir.png("paper.png");
  ASSERT_TRUE(paper.ok);
  EXPECT_EQ(paper.at(799, 300), 0xFFFFFFu); // the right column is background
  EXPECT_EQ(screen.at(799, 300), 0u);       // black on the screen
  // The vertical axis, white on the screen, is black on paper.
  unsigned axis = 390;
  while (axis < 410 && screen.at(axis, 300) != 0xFFFFFFu)
    ++axis;
  ASSERT_LT(axis, 410u);
  EXPECT_EQ(paper.at(axis, 300), 0u);
  EXPECT_NE(paper.at(10, 590), screen.at(10, 590)); // no data bar: the picture goes on

  // The image carries the parameters it was drawn from (with the data bar
  // off), so that it can be drawn again from itself.
  std::vector<uint8_t> inside;
  ASSERT_TRUE(PrmImageOfPng((dir.path() / "paper.png").string().c_str(), inside));
  ASSERT_EQ(inside.size(), kPrmFileBytes);
  EXPECT_EQ(inside[1019 + 6], 0); // DataBar
  ASSERT_EQ(
      Render(dir, {"--palette", "paper", "--size", "800x600", "paper.png", "again.png"}).status, 0);
  const Image again = dir.png("again.png");
  int differing = 0;
  for (unsigned y = 0; y < 600; ++y)
    for (unsigned x = 0; x < 800; ++x)
      differing += again.at(x, y) != paper.at(x, y);
  EXPECT_EQ(differing, 0);
}

TEST(Render, BadCommandLinesAndInputsAreRefused) {
  Scratch dir;
  const std::string prm = MandelbrotPrm(dir);
  dir.write("short.prm", std::string(500, '\1'));
  dir.write("plain.png", "\x89PNG\r\n\x1a\n-not-a-real-image");
  ComplexPrm(dir, "stepwise.prm", kComplexStepwise, kJuliaFilled);
  struct Case {
    std::vector<std::string> args;
    int status;
    const char *message;
  };
  const Case cases[] = {
      {{"--size", "0x480", prm, "o.png"}, 2, "--size needs WIDTHxHEIGHT"},
      {{"--size", "16385x100", prm, "o.png"}, 2, "--size needs WIDTHxHEIGHT"},
      {{"--size", "640x", prm, "o.png"}, 2, "--size needs WIDTHxHEIGHT"},
      {{"--size", "-640x480", prm, "o.png"}, 2, "--size needs WIDTHxHEIGHT"},
      {{"--size"}, 2, "--size needs a value"},
      {{"--palette", "ink", prm, "o.png"}, 2, "--palette is screen or paper"},
      {{"--sharp", prm, "o.png"}, 2, "unknown option --sharp"},
      {{prm}, 2, "needs an input file and an output file"},
      {{"missing.prm", "o.png"}, 1, "cannot open missing.prm"},
      {{".", "o.png"}, 1, "cannot open ."},
      {{"short.prm", "o.png"}, 1, "short.prm is no parameter file"},
      {{"plain.png", "o.png"}, 1, "plain.png holds no parameters"},
      {{"stepwise.prm", "o.png"}, 2, "stepwise complex iteration draws with the mouse"},
      {{prm, "no-such-dir/o.png"}, 1, "cannot write no-such-dir/o.png"},
  };
  for (const Case &c : cases) {
    const RunResult run = Render(dir, c.args);
    EXPECT_EQ(run.status, c.status) << c.message;
    EXPECT_NE(run.err.find(std::string("quirnel-render: ") + c.message), std::string::npos)
        << run.err;
    EXPECT_FALSE(dir.exists("o.png")) << c.message;
  }
}

// The progress bar: on a terminal after the first second, never with
// --quiet. A terminal is lent by script(1).
TEST(Render, ProgressBarOnATerminalOnly) {
  if (system("command -v script > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "script(1) is not installed";
  Scratch dir;
  // A Julia set of eight million points by inverse iteration: more than a
  // second's work on one processor.
  ComplexPrm(dir, "slow.prm", kJuliaSet, kJuliaInverseIter, 8000000);
  const std::string command = std::string("script -qec \"'") + QUIRNEL_RENDER +
                              "' --size 800x600 slow.prm slow.png\" typescript";
  EXPECT_EQ(dir.run_args("/bin/sh", {"-c", command}).status, 0);
  const std::string shown = dir.read("typescript");
  EXPECT_NE(shown.find("100%"), std::string::npos) << shown.substr(0, 500);
  EXPECT_NE(shown.find("] "), std::string::npos);
  const std::string quiet = std::string("script -qec \"'") + QUIRNEL_RENDER +
                            "' --quiet --size 800x600 slow.prm quiet.png\" typescript";
  EXPECT_EQ(dir.run_args("/bin/sh", {"-c", quiet}).status, 0);
  EXPECT_EQ(dir.read("typescript").find("%"), std::string::npos);
  EXPECT_TRUE(dir.png("quiet.png").ok);
}

} // namespace
