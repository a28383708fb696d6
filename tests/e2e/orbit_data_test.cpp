// quirnel-render --data: the orbit of a stepwise diagram, or each column's
// period and Lyapunov exponent of an orbit diagram, as CSV.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "replay_harness.h"

namespace {

using replay_e2e::RunResult;
using replay_e2e::Scratch;

const std::filesystem::path kLessons = std::filesystem::path(QUIRNEL_SOURCE_DIR) / "lessons";

// Splits at every comma and knows no quoting. Empty fields are kept, so "3.9,,0.5" gives three
// fields, the middle one empty, and an empty line gives one empty field.
std::vector<std::string> Fields(const std::string &line) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = line.find(',', from);
    // Without a further comma, comma is npos; the length is then larger than what is left, and
    // substr stops at the end of the line.
    fields.push_back(line.substr(from, comma - from));
    if (comma == std::string::npos)
      return fields;
    from = comma + 1;
  }
}

// The extra options go before --data. The output is out.csv in the scratch directory, where the
// tests look for it.
RunResult Data(const Scratch &dir, const std::string &lesson, std::vector<std::string> extra = {}) {
  extra.insert(extra.end(), {"--data", "out.csv", (kLessons / lesson).string()});
  return dir.run_args(QUIRNEL_RENDER, extra);
}

TEST(OrbitData, AWebDiagramsOrbitStepByStep) {
  Scratch dir;
  const RunResult run = Data(dir, "LOGIS4.PRM");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(dir.exists("out.png"));
  const auto lines = dir.lines("out.csv");
  ASSERT_EQ(lines.size(), 252u); // the header, then steps 0 to 250
  EXPECT_EQ(lines[0], "n,x");
  EXPECT_EQ(lines[1], "0,0.014999999999999999");
  double x = 0.015;
  for (std::size_t n = 1; n < lines.size(); ++n) {
    const auto f = Fields(lines[n]);
    ASSERT_EQ(f.size(), 2u);
    ASSERT_EQ(f[0], std::to_string(n - 1));
    // 17 digits give back the very double the program computed.
    EXPECT_EQ(std::strtod(f[1].c_str(), nullptr), x) << lines[n];
    // The products are taken in long double and rounded to double once a step. This orbit is
    // chaotic, so rounding at other places would soon give different values and break the exact
    // comparison above.
    x = static_cast<double>(static_cast<long double>(4) * x * (1 - static_cast<long double>(x)));
  }
}

TEST(OrbitData, TwoStartValuesGiveTwoColumnsThatPart) {
  Scratch dir;
  ASSERT_EQ(Data(dir, "GEVOELIG.PRM").status, 0);
  const auto lines = dir.lines("out.csv");
  ASSERT_EQ(lines[0], "n,x,x2");
  ASSERT_EQ(lines.size(), 52u);
  // Step n stands on line n + 1, below the header; step 50 is the last of the 52 lines.
  const auto distance = [&](std::size_t n) {
    const auto f = Fields(lines[n + 1]);
    return std::fabs(std::strtod(f[1].c_str(), nullptr) - std::strtod(f[2].c_str(), nullptr));
  };
  EXPECT_LT(distance(0), 1e-6);
  EXPECT_LT(distance(5), 1e-4);
  // Parted orbits can still come close at a single step, so the largest distance over steps 30 to
  // 50 counts.
  double largest = 0;
  for (std::size_t n = 30; n <= 50; ++n)
    largest = std::max(largest, distance(n));
  EXPECT_GT(largest, 0.3) << "after 30 steps the two orbits have nothing in common";
}

TEST(OrbitData, AnOrbitDiagramsPeriodsAndExponentsPerColumn) {
  Scratch dir;
  const RunResult run = Data(dir, "LOGBIF.PRM", {"--size", "800x600"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = dir.lines("out.csv");
  ASSERT_EQ(lines[0], "value,period,lyapunov");
  EXPECT_EQ(lines.size(), 801u); // one row per column of an 800-pixel screen
  struct Seen {
    double c;
    int period; // -1: none
    int sign;   // of the exponent; 0: empty (escaped)
  };
  const Seen expected[] = {{2.8, 1, -1},   {3.2, 2, -1}, {3.5, 4, -1},
                           {3.835, 3, -1}, {3.9, -1, 1}, {4.03, -1, 0}};
  for (const Seen &e : expected) {
    SCOPED_TRACE(e.c);
    // The first column at or right of c.
    std::vector<std::string> row;
    // Stops at the first match, which relies on values rising from row to row. If no column
    // reaches c, row stays empty and the size check below fails before a field is read.
    for (std::size_t i = 1; i < lines.size() && row.empty(); ++i)
      if (std::strtod(Fields(lines[i])[0].c_str(), nullptr) >= e.c)
        row = Fields(lines[i]);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[1], e.period > 0 ? std::to_string(e.period) : "");
    if (e.sign == 0) {
      EXPECT_EQ(row[2], "");
    } else {
      // strtod turns an empty field into 0, which would pass below as a negative exponent.
      ASSERT_NE(row[2], "");
      EXPECT_EQ(std::strtod(row[2].c_str(), nullptr) > 0 ? 1 : -1, e.sign);
    }
  }
}

TEST(OrbitData, PicturesWithoutOrbitsAndBadCommandLinesAreRefused) {
  Scratch dir;
  const RunResult mandel = Data(dir, "MANDEL.PRM");
  EXPECT_EQ(mandel.status, 2);
  EXPECT_NE(mandel.err.find("Julia and Mandelbrot sets"), std::string::npos) << mandel.err;
  EXPECT_FALSE(dir.exists("out.csv"));
  // Neither file exists here; status 2 instead of 1 shows that the command line itself is refused.
  const RunResult two = dir.run_args(QUIRNEL_RENDER, {"--data", "out.csv", "a.PRM", "b.png"});
  EXPECT_EQ(two.status, 2);
  EXPECT_NE(two.err.find("--data needs one input file"), std::string::npos) << two.err;
  const RunResult missing = dir.run_args(QUIRNEL_RENDER, {"--data", "out.csv", "none.PRM"});
  EXPECT_EQ(missing.status, 1);
  // The lesson is one that draws well above, which leaves the missing output directory as the
  // cause of the failure.
  const RunResult unwritable = dir.run_args(
      QUIRNEL_RENDER, {"--data", "no/such/dir/out.csv", (kLessons / "LOGBIF.PRM").string()});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("cannot write no/such/dir/out.csv"), std::string::npos)
      << unwritable.err;
}

} // namespace
