// quirnel-render for slides and paper: on a screen of another shape than
// 4 : 3 circles stay round (--stretch maps the window as before); what is
// drawn on top grows with the picture (--scale), and at 640 x 480 scale 1 is
// the screen's picture; paper prints axes and texts in black on white and
// keeps the computed colours.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/model/prmfile.h"
#include "core/model/records.h"
#include "replay_harness.h"

namespace {

using replay_e2e::Image;
using replay_e2e::Scratch;

std::string Lesson(const char *name) {
  return std::string(QUIRNEL_SOURCE_DIR) + "/lessons/" + name;
}

// The filled Julia set of c = 0, the unit disc, without axes, on a window
// whose pixels are square on the 640 x 480 screen with the data bar.
std::string UnitDiscPrm(const Scratch &dir) {
  Init();
  ResetPar(0);
  Par.ComplexMode = kComplexMode;
  Par.ComplexDiagram = kJuliaSet;
  Par.JuliaMethod = kJuliaFilled;
  Par.CurRecord = RecordFor(Par);
  ParamRecord &r = Par.Rec[Par.CurRecord];
  r.Start1 = 0;
  r.Start2 = 0;
  r.XMin = -2;
  r.XMax = 2;
  r.YMax = 2.0 * 459 / 639; // 4.32 / 639 across = 1.08 * 2 * YMax / 459 up
  r.YMin = -r.YMax;
  Sets.ShowAxes = 0;
  const std::string path = (dir.path() / "disc.prm").string();
  EXPECT_EQ(WriteData(path.c_str(), kSectionAll), 1);
  return "disc.prm";
}

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

// The pixels of one colour above the data bar, boxed.
Box BoxOf(const Image &image, uint32_t rgb, unsigned bar) {
  Box b;
  for (unsigned y = 0; y + bar < image.height; ++y)
    for (unsigned x = 0; x < image.width; ++x)
      if (image.at(x, y) == rgb) {
        b.left = std::min(b.left, static_cast<int>(x));
        b.right = std::max(b.right, static_cast<int>(x));
        b.top = std::min(b.top, static_cast<int>(y));
        b.bottom = std::max(b.bottom, static_cast<int>(y));
      }
  return b;
}

TEST(RenderSlides, CirclesStayRoundOnWideAndTallScreensUnlessStretched) {
  Scratch dir;
  const std::string prm = UnitDiscPrm(dir);
  struct Case {
    const char *size;
    unsigned w, h, bar;
    bool stretch;
  };
  const Case cases[] = {{"1920x1080", 1920, 1080, 40, false},
                        {"1080x1920", 1080, 1920, 80, false},
                        {"1920x1080", 1920, 1080, 40, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.size) + (c.stretch ? " stretched" : ""));
    std::vector<std::string> args = {"--size", c.size, prm, "disc.png"};
    if (c.stretch)
      args.insert(args.begin(), "--stretch");
    ASSERT_EQ(dir.run_args(QUIRNEL_RENDER, args).status, 0);
    const Image image = dir.png("disc.png");
    ASSERT_TRUE(image.ok);
    ASSERT_EQ(image.width, c.w);
    const uint32_t disc = image.at(c.w / 2, (c.h - c.bar) / 2);
    ASSERT_NE(disc, image.at(0, 0));
    const Box b = BoxOf(image, disc, c.bar);
    // The disc is whole and centred on the plot area.
    EXPECT_GT(b.left, 0);
    EXPECT_GT(b.top, 0);
    EXPECT_NEAR(b.left + b.right, static_cast<int>(c.w) - 1, 2);
    EXPECT_NEAR(b.top + b.bottom, static_cast<int>(c.h - c.bar) - 1, 2);
    if (c.stretch) {
      // Today's mapping: 1920 x 1040 pixels for the 640 x 460 of the screen.
      EXPECT_NEAR(static_cast<double>(b.width()) / b.height(), (1920.0 / 1040) / (640.0 / 460),
                  0.01);
    } else {
      EXPECT_NEAR(b.width(), b.height(), 2) << b.width() << " x " << b.height();
    }
  }
}

// The whole file, parameters included: the same bytes with every way of
// asking for the screen's own picture.
TEST(RenderSlides, At640x480ScaleOneIsTheScreensPicture) {
  Scratch dir;
  const std::string mandel = Lesson("MANDEL.PRM");
  ASSERT_EQ(dir.run_args(QUIRNEL_RENDER, {mandel, "default.png"}).status, 0);
  const std::vector<std::vector<std::string>> same = {
      {"--scale", "1", mandel, "same.png"},
      {"--scale", "auto", "--size", "640x480", mandel, "same.png"},
      {"--stretch", mandel, "same.png"}};
  for (const auto &args : same) {
    ASSERT_EQ(dir.run_args(QUIRNEL_RENDER, args).status, 0);
    EXPECT_EQ(dir.read("same.png"), dir.read("default.png")) << args[0];
  }
  ASSERT_EQ(dir.run_args(QUIRNEL_RENDER, {"--scale", "2", mandel, "two.png"}).status, 0);
  EXPECT_NE(dir.read("two.png"), dir.read("default.png"));
  for (const char *bad : {"0", "65", "x", "1.5", ""}) {
    const auto run = dir.run_args(QUIRNEL_RENDER, {"--scale", bad, mandel, "bad.png"});
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_NE(run.err.find("--scale is auto or a whole number 1 to 64"), std::string::npos)
        << run.err;
    EXPECT_FALSE(dir.exists("bad.png"));
  }
}

// The rows under the horizontal axis (the one with most white pixels) that
// hold white pixels of its numbers, past the ticks; and the axis' width.
// The left twentieth, where the vertical axis runs, is left out.
struct AxisText {
  int axisRows = 0, numberRows = 0;
};

AxisText MeasureAxis(const Image &image, unsigned bar) {
  const uint32_t white = 0xFFFFFF;
  unsigned axis = 0, most = 0;
  std::vector<unsigned> count(image.height);
  for (unsigned y = 0; y + bar < image.height; ++y) {
    for (unsigned x = image.width / 20; x < image.width; ++x)
      count[y] += image.at(x, y) == white;
    if (count[y] > most) {
      most = count[y];
      axis = y;
    }
  }
  AxisText t;
  unsigned y = axis;
  while (y > 0 && count[y - 1] > most / 2)
    --y;
  while (y + t.axisRows < image.height && count[y + t.axisRows] > most / 2)
    ++t.axisRows;
  // Past the ticks (rows with white at every tick only) to the first row of
  // the numbers; the numbers end at the first row without white after them.
  y += t.axisRows;
  while (y + bar < image.height && count[y] > 0)
    ++y; // the ticks' lower halves
  while (y + bar < image.height && count[y] == 0)
    ++y;
  while (y + bar < image.height && count[y] > 0) {
    ++t.numberRows;
    ++y;
  }
  return t;
}

TEST(RenderSlides, NumbersTicksAndLinesGrowWithThePicture) {
  Scratch dir;
  const std::string logbif = Lesson("LOGBIF.PRM");
  ASSERT_EQ(dir.run_args(QUIRNEL_RENDER, {logbif, "small.png"}).status, 0);
  ASSERT_EQ(dir.run_args(QUIRNEL_RENDER, {"--size", "4000x3000", logbif, "poster.png"}).status, 0);
  const AxisText small = MeasureAxis(dir.png("small.png"), 20);
  const AxisText poster = MeasureAxis(dir.png("poster.png"), 120);
  EXPECT_EQ(small.axisRows, 1);
  EXPECT_EQ(poster.axisRows, 6); // 3000 / 480 = 6.25: scale 6
  ASSERT_GE(small.numberRows, 5);
  // The numbers' ink six times as high (their lines of text 48 pixels).
  EXPECT_GE(poster.numberRows, 6 * small.numberRows - 3);
  EXPECT_LE(poster.numberRows, 6 * small.numberRows + 6);
}

// For a program that shows its own bar (the page's picture worker): a line
// per percent on stderr, rising, ending at 100%.
TEST(RenderSlides, ProgressLinesForAnotherProgram) {
  Scratch dir;
  const auto run = dir.run_args(
      QUIRNEL_RENDER, {"--progress", "--size", "1600x1200", Lesson("MANDEL.PRM"), "m.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<int> percents;
  std::size_t from = 0;
  for (std::size_t end; (end = run.err.find('\n', from)) != std::string::npos; from = end + 1) {
    const std::string line = run.err.substr(from, end - from);
    ASSERT_EQ(line.back(), '%') << line;
    percents.push_back(std::stoi(line));
  }
  ASSERT_GE(percents.size(), 10u);
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_EQ(percents.back(), 100);
  EXPECT_EQ(from, run.err.size()); // whole lines only
}

double Luma(uint32_t rgb) {
  return 0.299 * (rgb >> 16 & 255) + 0.587 * (rgb >> 8 & 255) + 0.114 * (rgb & 255);
}

// Paper against screen, pixel by pixel: black only where the screen drew
// the axes and texts in white; white where the screen is black; every other
// colour as on the screen or, for the light colours, a darker shade of it.
TEST(RenderSlides, PaperKeepsTheComputedColoursAndInksTheAxesAndTexts) {
  for (const char *lesson : {"MANDEL.PRM", "KONIJN.PRM", "LOGBIF.PRM"}) {
    SCOPED_TRACE(lesson);
    Scratch dir;
    ASSERT_EQ(dir.run_args(QUIRNEL_RENDER, {"--size", "1024x576", Lesson(lesson), "s.png"}).status,
              0);
    ASSERT_EQ(dir.run_args(QUIRNEL_RENDER,
                           {"--size", "1024x576", "--palette", "paper", Lesson(lesson), "p.png"})
                  .status,
              0);
    const Image screen = dir.png("s.png"), paper = dir.png("p.png");
    ASSERT_TRUE(paper.ok);
    // Light: a luma of 150 (of 255) or more, as yellow, light grey, white.
    auto light = [](uint32_t rgb) { return Luma(rgb) >= 150; };
    std::set<uint32_t> darkened, dark;
    long ink = 0, wrong = 0;
    for (unsigned y = 0; y < screen.height; ++y)
      for (unsigned x = 0; x < screen.width; ++x) {
        const uint32_t s = screen.at(x, y), p = paper.at(x, y);
        bool ok;
        if (p == 0) {
          ok = s == 0xFFFFFF;
          ++ink;
        } else if (s == 0) {
          ok = p == 0xFFFFFF;
        } else if (p == s) {
          ok = !light(s);
          dark.insert(s);
        } else {
          ok = light(s) && Luma(p) < Luma(s) - 20;
          darkened.insert(p);
        }
        if (!ok && ++wrong <= 5)
          ADD_FAILURE() << x << "," << y << ": screen " << std::hex << s << ", paper " << p;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(ink, 500);                               // axes, numbers, title
    EXPECT_LT(ink, screen.width * screen.height / 50); // and nothing else
    // A set's outer band is not black: it is drawn in a (darkened) colour.
    if (std::string(lesson) != "LOGBIF.PRM") {
      EXPECT_NE(paper.at(0, 0), 0u);
    }
    // The darkened colours stay apart from the colours kept.
    for (uint32_t d : darkened)
      EXPECT_EQ(dark.count(d), 0u) << std::hex << d;
  }
}

// Every quirnel-render example of the READMEs, run as written (from the
// source folder's point of view; the snapshot it names made first): each
// writes its picture (or with --data its table).
TEST(RenderSlides, TheReadmesExamplesRun) {
  Scratch dir;
  ASSERT_EQ(dir.run_args(QUIRNEL_RENDER, {Lesson("JULIA1.PRM"), "quirnel-0002.png"}).status, 0);
  std::stringstream readmes;
  for (const char *name : {"/README.md", "/lessons/README.md"})
    readmes << std::ifstream(std::string(QUIRNEL_SOURCE_DIR) + name).rdbuf();
  const std::string prefix = "    build/bin/quirnel-render ";
  int examples = 0;
  for (std::string line; std::getline(readmes, line);) {
    if (line.rfind(prefix, 0) != 0 || line.find('[') != std::string::npos)
      continue;
    std::vector<std::string> args;
    std::istringstream words(line.substr(prefix.size()));
    for (std::string word; words >> word;)
      args.push_back(word.rfind("lessons/", 0) == 0 ? Lesson(word.c_str() + 8) : word);
    SCOPED_TRACE(line);
    const auto run = dir.run_args(QUIRNEL_RENDER, args);
    EXPECT_EQ(run.status, 0) << run.err;
    const auto data = std::find(args.begin(), args.end(), "--data");
    if (data != args.end() && data + 1 != args.end()) {
      EXPECT_FALSE(dir.read(*(data + 1)).empty()); // the CSV file instead of a picture
    } else {
      EXPECT_TRUE(dir.png(args.back()).ok);
    }
    ++examples;
  }
  EXPECT_GE(examples, 7);
}

} // namespace
