// Editing rules of the parameter form: what a typed text stores, and the
// form itself as it prints the values and closes.
#include <cmath>
#include <string>

#include "core/model/boundary.h"
#include "core/model/prmfile.h"
#include "core/model/records.h"
#include "core/screens/parameter_form.h"
#include "files_test_support.h"
#include "ui/input.h"

namespace {

class GegevensTest : public filestest::MachineTest {
protected:
  void SetUp() override {
    MachineTest::SetUp();
    Init();
    ResetPar(0);
  }
};

struct StoreCase {
  const char *name;
  int16_t complexMode;
  int16_t diagram;
  int16_t record;
  int row;
  const char *before;
  const char *typed;
  double ParamRecord::*field; // checked double field (or null)
  double expected;
  double ParamRecord::*also; // a second field that must follow (or null)
};

TEST_F(GegevensTest, StoringTypedValues) {
  const StoreCase cases[] = {
      {"first start value sets both", 0, 0, 0, 1, "1.4", "0.5", &ParamRecord::Start1, 0.5,
       &ParamRecord::Start2},
      {"lowest value sets XMin and YMin", 0, 0, 0, 3, "-2", "-3", &ParamRecord::XMin, -3,
       &ParamRecord::YMin},
      {"window value 20000 refused", 0, 4, 1, 3, "-2.5", "20000", &ParamRecord::XMin, -2.5,
       nullptr},
      {"window value -10000 accepted", 0, 4, 1, 5, "-2", "-10000", &ParamRecord::YMin, -10000,
       nullptr},
      {"window value 1e-17 refused", 0, 4, 1, 6, "1e-07", "1e-17", &ParamRecord::YMax, 1e-07,
       nullptr},
      {"window value 0 accepted", 0, 4, 1, 4, "2.5", "0", &ParamRecord::XMax, 0, nullptr},
      {"window value 0.0000001 accepted", 0, 4, 1, 4, "2.5", "0.0000001", &ParamRecord::XMax, 1e-7,
       nullptr},
      {"text without a number is 0", 0, 0, 0, 0, "-0.7", "-", &ParamRecord::C, 0, nullptr},
      {"orbit over c start value", 0, 5, 2, 1, "0", "0.25", &ParamRecord::Start1, 0.25, nullptr},
      {"complex imaginary part", 1, 4, 5, 2, "0", "0.3", &ParamRecord::Start2, 0.3, nullptr},
  };
  for (const StoreCase &c : cases) {
    SCOPED_TRACE(c.name);
    Init();
    ResetPar(0);
    Par.ComplexMode = c.complexMode;
    Par.CurRecord = c.record;
    GegevensStore(Par, c.record, c.diagram, c.row, c.before, c.typed);
    const ParamRecord &r = Par.Rec[c.record];
    EXPECT_DOUBLE_EQ(r.*c.field, c.expected);
    if (c.also) {
      EXPECT_DOUBLE_EQ(r.*c.also, c.expected);
    }
    EXPECT_EQ(Par.ManualBoundary, 0);
  }
}

TEST_F(GegevensTest, CountsAndTheirMinimums) {
  struct Case {
    int16_t diagram;
    int16_t record;
    int row;
    const char *typed;
    int32_t steps, iterations, skipped;
    int16_t nth;
  };
  const Case cases[] = {
      {0, 0, 8, "0", 1, 250, 0, 1},         {0, 0, 8, "12", 12, 250, 0, 1},
      {0, 0, 10, "0", 1, 250, 0, 1},        {0, 0, 10, "3", 1, 250, 0, 3},
      {4, 1, 9, "999999", 1, 999999, 0, 1}, {4, 1, 10, "0", 1, 250, 0, 1},
      {5, 2, 10, "7", 1, 250, 7, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + " " + c.typed);
    ResetPar(0);
    Par.CurRecord = c.record;
    GegevensStore(Par, c.record, c.diagram, c.row, "", c.typed);
    const ParamRecord &r = Par.Rec[c.record];
    EXPECT_EQ(r.StepsPerIter, c.steps);
    EXPECT_EQ(r.Iterations, c.iterations);
    EXPECT_EQ(r.Skipped, c.skipped);
    EXPECT_EQ(r.NthIterate, c.nth);
  }
}

TEST_F(GegevensTest, TypedBoundaryMarksItManual) {
  GegevensStore(Par, 0, 0, 7, "2.000000", "2.000000");
  EXPECT_EQ(Par.ManualBoundary, 0);
  GegevensStore(Par, 0, 0, 7, "2.000000", "7");
  EXPECT_EQ(Par.ManualBoundary, 1);
  EXPECT_EQ(Par.Rec[0].Boundary, 7);
  // A manual boundary stays through later changes of the window.
  GegevensStore(Par, 0, 0, 4, "2", "3");
  EXPECT_EQ(Par.Rec[0].Boundary, 7);
}

TEST_F(GegevensTest, WindowChangesRecomputeTheBoundary) {
  GegevensStore(Par, 0, 0, 4, "2", "5");
  EXPECT_EQ(Par.Rec[0].YMax, 5);
  EXPECT_DOUBLE_EQ(Par.Rec[0].Boundary, 5);
}

TEST_F(GegevensTest, HistoryEntryIsEditedInItself) {
  ParamBlock entry = Par;
  const ParamBlock before = Par;
  entry.Rec[0].XMax = 1;
  GegevensStore(entry, 0, 0, 4, "1", "6");
  EXPECT_EQ(entry.Rec[0].YMax, 6);
  EXPECT_DOUBLE_EQ(entry.Rec[0].Boundary, 6);
  EXPECT_EQ(Par.Rec[0].XMax, before.Rec[0].XMax);
  EXPECT_EQ(Par.Rec[0].Boundary, before.Rec[0].Boundary);
}

TEST_F(GegevensTest, ClosingTurnsWindowsAndCopiesJuliaRecords) {
  Par.Rec[0].XMin = 2;
  Par.Rec[0].XMax = -2;
  GegevensClose(Par, 0);
  EXPECT_EQ(Par.Rec[0].XMin, -2);
  EXPECT_EQ(Par.Rec[0].XMax, 2);

  Par.ComplexMode = 1;
  Par.ComplexDiagram = kJuliaSet;
  Par.CurRecord = kRecJulia;
  ParamRecord &julia = Par.Rec[kRecJulia];
  julia.Start1 = 0.3;
  julia.Start2 = -0.5;
  julia.YMin = 1;
  julia.YMax = -1;
  julia.Iterations = 77;
  GegevensClose(Par, kRecJulia);
  const ParamRecord &inverse = Par.Rec[kRecJuliaInverse];
  EXPECT_EQ(julia.YMin, -1);
  EXPECT_EQ(inverse.Start1, 0.3);
  EXPECT_EQ(inverse.Start2, -0.5);
  EXPECT_EQ(inverse.YMin, -1);
  EXPECT_EQ(inverse.YMax, 1);
  EXPECT_EQ(inverse.Iterations, 50000);

  Par.CurRecord = kRecJuliaInverse;
  Par.Rec[kRecJuliaInverse].Start1 = 0.25;
  GegevensClose(Par, kRecJuliaInverse);
  EXPECT_EQ(julia.Start1, 0.25);
  EXPECT_EQ(julia.Iterations, 77);
}

// The form on screen: values at column 51, "%g" for numbers, "%f" for a
// boundary up to 100000, "%g" above.
TEST_F(GegevensTest, FormPrintsValues) {
  struct Case {
    double boundary;
    const char *shown;
  };
  for (Case c : {Case{2, "2.000000"}, Case{1e6, "1e+06"}, Case{1e15, "1e+15"},
                 Case{-100000, "-100000.000000"}}) {
    SCOPED_TRACE(c.shown);
    ResetPar(0);
    Par.ManualBoundary = 1;
    Par.Rec[0].Boundary = c.boundary;
    backend.screens.clear();
    backend.keys = {KEY_ESC};
    EXPECT_EQ(Gegevens(0, &Par, 0), 0);
    ASSERT_EQ(backend.screens.size(), 1u);
    const auto &screen = backend.screens[0];
    EXPECT_EQ(screen[8].substr(22), "Waarde voor de parameter c: -0.7");
    EXPECT_EQ(screen[15].substr(50), c.shown);
    EXPECT_EQ(screen[15][20], '*');
    EXPECT_EQ(screen[22].substr(9), "Let op: U bent nu zelf verantwoordelijk voor de grenswaarde!");
  }
}

TEST_F(GegevensTest, FormMovesOverShownRows) {
  // Orbit over c: rows 0, 2 and 8 are blank; the bar starts on row 1.
  Par.RealDiagram = kOrbitOverC;
  Par.CurRecord = kRecOrbitC;
  backend.keys = {KEY_DOWN, KEY_DOWN, KEY_UP, KEY_UP, KEY_UP, KEY_ESC};
  EXPECT_EQ(Gegevens(0, &Par, kOrbitOverC), 10);
  // Rows edited: 1, 3, 4, 3, 1, then 10 (wrapping from the first row to
  // the last); the form starts at screen row 9.
  EXPECT_EQ(backend.cursorRows, (std::vector<int>{10, 12, 13, 12, 10, 19}));
  EXPECT_EQ(Par.Rec[kRecOrbitC].XMin, -2.5);
}

// F4 may load a file of the other function type: the form keeps the rows it
// opened with, and each row stores into the field it shows.
TEST_F(GegevensTest, RowsKeepTheirFieldsAfterLoadingWithF4) {
  filestest::ScratchDir dir;
  Par.ComplexMode = 1;
  Par.ComplexDiagram = kJuliaSet;
  Par.CurRecord = kRecJulia;
  ASSERT_NE(WriteData("JULIA.PRM", kSectionAll), 0);
  Init();
  ResetPar(0);
  // F4 in the first field, ENTER on JULIA.PRM in the browser, down to the
  // n-th iterate (rows 0, 1, 2, 3, 4, 7, 8, 10), 3, ESC.
  backend.keys = {KEY_F4, KEY_ENTER};
  for (int i = 0; i < 7; ++i)
    backend.keys.push_back(KEY_DOWN);
  backend.keys.push_back('3');
  backend.keys.push_back(KEY_ESC);
  EXPECT_EQ(Gegevens(0, &Par, kWebDiagram), 10);
  EXPECT_EQ(Par.ComplexMode, 1);
  EXPECT_EQ(Par.Rec[kRecRealStepwise].NthIterate, 3);
  EXPECT_EQ(Par.Rec[kRecRealStepwise].Skipped, 0);
}

} // namespace
