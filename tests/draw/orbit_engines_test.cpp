// The orbit diagram computed on the thread pool (and column by column with
// the fast steps) must be the picture IterFun gives step by step, pixel for
// pixel: every function, both arithmetics, the formula, Skipped, escapes, a
// formula error or a floating-point fault in the middle of the picture, ESC.
// The keyboard is looked at the same number of times by every engine.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "draw/orbit.h"
#include "draw/orbit_rows.h"
#include "eval/fpfault.h"
#include "real_support.h"

namespace {

struct OrbitCase {
  const char *name;
  int16_t function;
  const char *formula;
  int16_t useFixed;
  int16_t mode;
  double xMin, xMax, yMin, yMax; // the window before its margins
  double c, start;
  int32_t iterations, skipped;
  double boundary;
};

// A window without margins whose columns are the integers -320 .. 319.
CoordRecord IntegerColumns() {
  CoordRecord w;
  w.XLow = -320;
  w.XHigh = 320;
  w.YLow = -2;
  w.YHigh = 2;
  w.XSpan = 640;
  w.YSpan = 4;
  w.PixRight = 639;
  w.PixBottom = 459;
  return w;
}

// Counts the keyboard checks of a drawing.
class CountingBackend : public realtest::ScriptBackend {
public:
  long polls = 0;
  void poll() override { ++polls; }
};

struct Drawing {
  int16_t result = 0;
  bool fault = false;
  long polls = 0;
  bool keyLeft = false;
  std::vector<uint8_t> pixels;
};

class OrbitEngines : public ::testing::Test {
protected:
  CountingBackend backend;

  void SetUp() override {
    pc::reset_machine();
    pc::set_backend(&backend);
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
  }
  void TearDown() override {
    SetOrbitEngine(OrbitEngine::Parallel);
    pc::set_backend(nullptr);
  }

  // Draws with one engine on a cleared screen; keys are pressed first, and
  // `answers` keys are scripted for boxes the drawing waits in.
  Drawing draw(OrbitEngine engine, const OrbitCase &oc, const CoordRecord &w,
               const std::vector<int> &keys = {}, int answers = 0) {
    pc::clear_keyboard();
    cleardevice();
    for (int key : keys)
      realtest::press(key);
    for (int i = 0; i < answers; ++i)
      backend.key(' ');
    backend.polls = 0;
    SetOrbitEngine(engine);
    Drawing d;
    fp_clear();
    try {
      d.result = CXBaan(oc.c, oc.start, w, oc.iterations, oc.skipped, oc.boundary, oc.useFixed,
                        oc.mode, 15, 4, oc.function, oc.formula, 1);
    } catch (const FloatFault &) {
      d.fault = true;
    }
    fp_clear();
    d.polls = backend.polls;
    d.keyLeft = kbhit() != 0;
    backend.actions.clear();
    for (int y = 0; y <= getmaxy(); ++y)
      for (int x = 0; x <= getmaxx(); ++x)
        d.pixels.push_back(static_cast<uint8_t>(getpixel(x, y)));
    return d;
  }

  static CoordRecord windowOf(const OrbitCase &oc) {
    return BuildCoordRecord(oc.xMin, oc.xMax, oc.yMin, oc.yMax, false, false, 639, 479, 20);
  }

  // The reference, then the other engines, must agree.
  void expectSameEverywhere(const OrbitCase &oc, const CoordRecord &w,
                            const std::vector<int> &keys = {}, int answers = 0,
                            std::optional<int16_t> result = std::nullopt) {
    const Drawing ref = draw(OrbitEngine::Reference, oc, w, keys, answers);
    if (result) {
      EXPECT_EQ(ref.result, *result) << oc.name;
    }
    for (OrbitEngine engine :
         {OrbitEngine::Parallel, OrbitEngine::MainThread, OrbitEngine::Lanes}) {
      const char *which = engine == OrbitEngine::Parallel     ? "parallel"
                          : engine == OrbitEngine::MainThread ? "main thread"
                                                              : "lanes in the drawing thread";
      const Drawing d = draw(engine, oc, w, keys, answers);
      EXPECT_EQ(d.result, ref.result) << oc.name << ", " << which;
      EXPECT_EQ(d.fault, ref.fault) << oc.name << ", " << which;
      EXPECT_EQ(d.polls, ref.polls) << oc.name << ", " << which;
      EXPECT_EQ(d.keyLeft, ref.keyLeft) << oc.name << ", " << which;
      int wrong = 0;
      for (std::size_t i = 0; i < ref.pixels.size(); ++i)
        if (d.pixels[i] != ref.pixels[i] && ++wrong <= 3)
          ADD_FAILURE() << oc.name << ", " << which << ": pixel (" << i % 640 << ", " << i / 640
                        << ") is " << int(d.pixels[i]) << ", not " << int(ref.pixels[i]);
      EXPECT_EQ(wrong, 0) << oc.name << ", " << which;
    }
  }
};

// Every function over c and over x, in both arithmetics, with points skipped
// and escapes in the window.
const OrbitCase kCases[] = {
    {"square over c", 0, "", 0, ORBIT_OVER_C, -2.5, 0.5, -2, 2, 0, 0, 400, 50, 2.16},
    {"square over x", 0, "", 0, ORBIT_OVER_X, -2.5, 2.5, -2, 2, -1.41, 0, 300, 0, 2.5},
    {"frac over c", 1, "", 0, ORBIT_OVER_C, -3, 3, -0.2, 1.2, 0, 0.3, 300, 20, 10},
    {"cos over c", 2, "", 0, ORBIT_OVER_C, -4, 4, -4, 4, 0, 1, 300, 10, 3},
    {"logistic over c", 3, "", 0, ORBIT_OVER_C, 2.5, 4.2, -0.2, 1.2, 0, 0.5, 400, 100, 2},
    {"cubic over c", 4, "", 0, ORBIT_OVER_C, 0, 4, -1, 2, 0, 0.5, 300, 50, 3},
    {"tent over x", 5, "", 0, ORBIT_OVER_X, -0.5, 1.5, -0.5, 2.5, 2.05, 0, 300, 0, 2.5},
    {"formula over c", 6, "X*X+C", 0, ORBIT_OVER_C, -2.5, 0.5, -2, 2, 0, 0, 300, 50, 2.16},
    // Windows upside down, and rows narrower than a fixed-point step.
    {"square upside down", 0, "", 0, ORBIT_OVER_C, -2.5, 0.5, 2, -2, 0, 0, 300, 20, 2.16},
    {"logistic zoomed in", 3, "", 0, ORBIT_OVER_C, 3.5, 3.6, 0.8, 0.8002, 0, 0.5, 300, 50, 2},
    {"formula over x", 6, "C*SIN(X)^2-ABS(X)/3+FRAC(X*7)*0.1", 0, ORBIT_OVER_X, -3, 3, -3, 3, 2.2,
     0, 200, 5, 2.9},
    {"formula, quirks", 6, "2^-1*X*(X-C+1.5E-1)*3-(1E+0)", 0, ORBIT_OVER_C, -1, 3, -4, 4, 0, 0.3,
     200, 0, 3.5},
    // Formulas of the four-column lanes: every operation, escapes, roots.
    {"formula lanes, logistic", 6, "C*X*(1-X)", 0, ORBIT_OVER_C, 2.5, 4.2, -0.2, 1.2, 0, 0.5, 400,
     100, 2},
    {"formula lanes, quotient", 6, "(X*X-C)/(1+ABS(X))-0.5", 0, ORBIT_OVER_C, -3, 3, -3, 3, 0, 0.2,
     300, 20, 2.5},
    {"formula lanes, sawtooth", 6, "FRAC(C*X)+ENTIER(X)/8", 0, ORBIT_OVER_C, -3, 3, -0.2, 1.2, 0,
     0.3, 300, 20, 10},
    {"formula lanes, roots", 6, "C-SQR(ABS(X))*2", 0, ORBIT_OVER_X, -2, 2, -3, 3, 1.5, 0, 300, 0,
     3},
};

TEST_F(OrbitEngines, EveryFunctionInBothArithmetics) {
  for (OrbitCase oc : kCases) {
    for (int16_t useFixed : {0, 1}) {
      oc.useFixed = useFixed;
      SCOPED_TRACE(std::string(oc.name) + (useFixed ? ", fixed point" : ", floating point"));
      expectSameEverywhere(oc, windowOf(oc), {}, 0, 0);
    }
  }
}

// Every orbit escapes at once below a boundary of 0, none at infinity.
TEST_F(OrbitEngines, BoundariesAtTheEnds) {
  for (double boundary : {-1.0, 0.0, -0.0, double{INFINITY}, std::nan("")}) {
    for (int16_t useFixed : {0, 1}) {
      OrbitCase oc = kCases[0];
      oc.boundary = boundary;
      oc.useFixed = useFixed;
      SCOPED_TRACE(std::to_string(boundary) + (useFixed ? ", fixed point" : ", floating point"));
      expectSameEverywhere(oc, windowOf(oc), {}, 0, 0);
    }
  }
}

TEST_F(OrbitEngines, SkippingEveryStepLeavesTheSameMarks) {
  OrbitCase oc = kCases[0];
  oc.skipped = oc.iterations;
  expectSameEverywhere(oc, windowOf(oc), {}, 0, 0);
}

// SQR(1-X) of a start above 1 is an error (code 3) at its first step: the
// columns left of x = 1 are drawn, then the error box, then the drawing ends.
TEST_F(OrbitEngines, FormulaErrorInTheMiddle) {
  const OrbitCase oc{"error", 6, "SQR(1-X)*C", 0, ORBIT_OVER_X, 0, 2, -1, 2, 0.9, 0, 200, 0, 5};
  expectSameEverywhere(oc, windowOf(oc), {}, 1, -1);
  // The columns left of the error are drawn.
  const Drawing d = draw(OrbitEngine::Parallel, oc, windowOf(oc), {}, 1);
  int points = 0;
  for (int y = 0; y < 400; ++y)
    points += d.pixels[y * 640 + 100] == 4;
  EXPECT_GT(points, 0);
}

// C/X at the column of x = 0 divides by zero: the fault ends the drawing
// in that column, with the columns before it shown.
TEST_F(OrbitEngines, FloatingPointFaultInTheMiddle) {
  const OrbitCase oc{"fault", 6, "C/X", 0, ORBIT_OVER_X, 0, 0, 0, 0, 0.5, 0, 50, 0, 1e300};
  expectSameEverywhere(oc, IntegerColumns());
  const Drawing d = draw(OrbitEngine::Parallel, oc, IntegerColumns());
  EXPECT_TRUE(d.fault);
  // Built-in functions too: the cube overflows far out.
  OrbitCase cubic{"overflow", 4, "", 0, ORBIT_OVER_X, 0, 0, 0, 0, 1, 0, 50, 0, INFINITY};
  CoordRecord w = IntegerColumns();
  w.XLow = -1e200 * 320;
  w.XHigh = 1e200 * 320;
  expectSameEverywhere(cubic, w);
}

// A column plots each point before its step: when step n faults, points 0
// to n (those not skipped) stay on the screen under the fault message, and
// no escape mark is drawn. The same with every engine.
TEST_F(OrbitEngines, AFaultingColumnKeepsThePointsBeforeTheFault) {
  struct FaultCase {
    OrbitCase oc;
    double xLow; // column 0; the columns 1/640 apart
    int column;
    std::vector<double> points; // the values plotted in the column
  };
  // 1/ENTIER(X)-0.5 from 1.128: 1.128, then 0.5, whose ENTIER is 0.
  const OrbitCase entier{"entier", 6,    "1/ENTIER(X)+C", 0, ORBIT_OVER_X, 0, 0, 0, 0, -0.5, 0, 50,
                         0,        1e300};
  OrbitCase skipped = entier;
  skipped.name = "entier, the first point skipped";
  skipped.skipped = 1;
  const OrbitCase divide{"C/X", 6, "C/X", 0, ORBIT_OVER_X, 0, 0, 0, 0, 0.5, 0, 50, 0, 1e300};
  const FaultCase cases[] = {
      {entier, 1.128, 0, {1.128, 0.5}},
      {skipped, 1.128, 0, {0.5}},
      {divide, -0.5, 320, {0.0}}, // x = 0 divides at once
  };
  for (const FaultCase &fc : cases) {
    CoordRecord w = IntegerColumns();
    w.XLow = fc.xLow;
    w.XHigh = fc.xLow + 1;
    w.XSpan = 1;
    const RowMap rows(w);
    std::vector<int> expected;
    for (double v : fc.points)
      expected.push_back(rows.Exact(v));
    for (OrbitEngine engine : {OrbitEngine::Reference, OrbitEngine::Parallel,
                               OrbitEngine::MainThread, OrbitEngine::Lanes}) {
      SCOPED_TRACE(std::string(fc.oc.name) + ", engine " + std::to_string(int(engine)));
      const Drawing d = draw(engine, fc.oc, w);
      EXPECT_TRUE(d.fault);
      std::vector<int> drawn;
      for (int y = 0; y <= w.PixBottom; ++y)
        if (d.pixels[static_cast<std::size_t>(y) * 640 + fc.column] != 0)
          drawn.push_back(y);
      std::vector<int> want = expected;
      std::sort(want.begin(), want.end());
      EXPECT_EQ(drawn, want);
      // Nothing right of the faulting column.
      int right = 0;
      for (int y = 0; y <= w.PixBottom; ++y)
        for (int x = fc.column + 1; x < 640; ++x)
          right += d.pixels[static_cast<std::size_t>(y) * 640 + x] != 0;
      EXPECT_EQ(right, 0);
    }
  }
}

// Long orbits that settle on cycles (which the page's lanes end at once they
// come back to a value) beside chaotic ones and escapes: points skipped for
// none, some, or all but the last few steps, fewer than some cycles' period.
TEST_F(OrbitEngines, OrbitsThatComeBackToAValue) {
  for (int32_t skipped : {0, 50, 4990, 4999}) {
    OrbitCase oc{"settling", 0, "", 0, ORBIT_OVER_C, -2.1, 0.4, -2, 2, 0, 0, 5000, skipped, 2.16};
    SCOPED_TRACE(skipped);
    expectSameEverywhere(oc, windowOf(oc), {}, 0, 0);
    OrbitCase overX{"over x", 0, "", 0, ORBIT_OVER_X, -2, 2, -2, 2, -1.3107, 0, 5000, skipped, 2};
    expectSameEverywhere(overX, windowOf(overX), {}, 0, 0);
  }
}

TEST_F(OrbitEngines, EscapeWaitingStopsAfterTheFirstColumn) {
  const OrbitCase &oc = kCases[0];
  expectSameEverywhere(oc, windowOf(oc), {27}, 0, 1);
}

// Four columns of 1.1 million steps each (one checkpoint each): ESC waiting stops the
// drawing at the first checkpoint without drawing the column; another key
// stays waiting through the checkpoints and is read after the column.
TEST_F(OrbitEngines, LongColumnsLookAtTheKeyboardOnTheWay) {
  OrbitCase oc{"long", 0, "", 0, ORBIT_OVER_C, 0, 0, 0, 0, 0, 0, 1'100'000, 1'099'990, 2};
  CoordRecord w = IntegerColumns();
  w.XLow = -1;
  w.XHigh = 0;
  w.PixRight = 3;
  for (int16_t useFixed : {0, 1}) {
    oc.useFixed = useFixed;
    expectSameEverywhere(oc, w, {27}, 0, 1);
    const Drawing stopped = draw(OrbitEngine::Parallel, oc, w, {27});
    for (uint8_t px : stopped.pixels)
      ASSERT_EQ(px, 0);
    expectSameEverywhere(oc, w, {'a'}, 0, 0);
    const Drawing done = draw(OrbitEngine::Parallel, oc, w, {'a'});
    EXPECT_EQ(done.polls, 4 * 2); // the checkpoint of each column, and the check after it
    EXPECT_FALSE(done.keyLeft);
  }
  // Columns on cycles from their first steps, with both checkpoints still
  // ahead (the last at the last step): ending such columns early, the
  // page's lanes look at the keyboard as often.
  OrbitCase settling{"settling", 0, "", 0, ORBIT_OVER_C, 0, 0, 0, 0, 0, 0, 2 << 20, 0, 2};
  expectSameEverywhere(settling, w, {27}, 0, 1);
  expectSameEverywhere(settling, w, {'a'}, 0, 0);
  EXPECT_EQ(draw(OrbitEngine::Lanes, settling, w, {'a'}).polls, 4 * 3);
  // A formula's columns reach their checkpoints (every 2^18 operations) in
  // the lanes as alone.
  OrbitCase formula{"long formula", 6,       "X*X+C", 0, ORBIT_OVER_C, 0, 0, 0, 0, 0, 0,
                    300'000,        299'990, 2};
  expectSameEverywhere(formula, w, {27}, 0, 1);
  expectSameEverywhere(formula, w, {'a'}, 0, 0);
  // An extended key stays whole: its scan code is not taken for a letter.
  oc.useFixed = 0;
  expectSameEverywhere(oc, w, {256 + SCAN_F1}, 0, 0);
}

// In the drawing thread the page's lanes take the next column as soon as
// theirs ends, so later columns run beside earlier ones from other steps:
// each keeps its own first plotted step, checkpoints (a look at the keyboard
// each) and escape colour; a fault in a column that took an ended lane is
// found in that column.
TEST_F(OrbitEngines, ColumnsTakeTheLanesOfColumnsThatEnded) {
  CoordRecord w = IntegerColumns();
  // Fixed points, cycles, chaos and an escape, from c = 0.2 down to -2.05;
  // one checkpoint each, the last 5100 steps plotted.
  w.XLow = 0.2;
  w.XHigh = 0.2 - 16 * 0.15;
  w.PixRight = 15;
  const OrbitCase long_{"refilled",      0, "", 0, ORBIT_OVER_C, 0, 0, 0, 0, 0, 0, (1 << 20) + 5000,
                        (1 << 20) - 100, 2};
  expectSameEverywhere(long_, w, {}, 0, 0);
  expectSameEverywhere(long_, w, {27}, 0, 1);
  expectSameEverywhere(long_, w, {'a'}, 0, 0);
  // Each column's checkpoint and the check after it; the escape has no checkpoint.
  EXPECT_EQ(draw(OrbitEngine::Lanes, long_, w, {'a'}).polls, 16 + 15);
  // Short columns that settle or escape beside longer ones: every column
  // starts somewhere in the middle of the others.
  CoordRecord many = IntegerColumns();
  many.XLow = -2.1;
  many.XHigh = 0.4;
  const OrbitCase settling{"settling", 0, "", 0, ORBIT_OVER_C, 0, 0, 0, 0, 0, 0, 3000, 40, 2};
  expectSameEverywhere(settling, many, {}, 0, 0);
  // Beyond c = 1/4 every orbit overflows, with no boundary to stop it: the
  // first such column is in a lane another column left.
  CoordRecord faulting = IntegerColumns();
  faulting.XLow = -2;
  faulting.XHigh = -2 + 640 * 0.3;
  const OrbitCase overflow{"overflow", 0, "", 0, ORBIT_OVER_C, 0, 0, 0, 0, 0, 0, 3000, 0, INFINITY};
  expectSameEverywhere(overflow, faulting);
  EXPECT_TRUE(draw(OrbitEngine::Lanes, overflow, faulting).fault);
}

} // namespace
