// The escape boundary proposed for the current record.
#include <cmath>

#include "core/model/boundary.h"
#include "core_test_support.h"

namespace {

using Boundary = coretest::Defaults;

// The larger of the function's own bound and the window's largest |y| wins. For the start value c
// = -0.7 the former is (1 + sqrt(1 + 2.8)) / 2 = 1.4747.
TEST_F(Boundary, DefaultRecordsOfXSquaredPlusC) {
  EXPECT_EQ(CalcBoundary(), 2); // B = 1.4747 below the window's 2

  Cur().YMin = Cur().YMax = 0; // the base value shows when the window is flat
  EXPECT_DOUBLE_EQ(CalcBoundary(), 1.4746794344808962);

  Par.RealDiagram = kOrbitOverC;
  Par.CurRecord = kRecOrbitC; // c from -2.5 to 0.5: B = (1 + sqrt(11)) / 2
  EXPECT_NEAR(CalcBoundary(), 2.1583123951777, 1e-12);
  EXPECT_EQ(CalcBoundary(), (1 + std::sqrt(11.0)) / 2);
}

TEST_F(Boundary, ComplexRecords) {
  Par.ComplexMode = kComplexMode;
  Par.ComplexDiagram = kJuliaSet;
  Par.CurRecord = kRecJulia;
  EXPECT_EQ(CalcBoundary(), 2);
  // The modulus of (Start1, Start2), sqrt(9 + 16) = 5, replaces the 2 once it is larger.
  Cur().Start1 = 3;
  Cur().Start2 = 4;
  EXPECT_EQ(CalcBoundary(), 5);
  Cur().YMax = 100; // the window plays no part for the sets
  EXPECT_EQ(CalcBoundary(), 5);

  Par.ComplexDiagram = kComplexStepwise;
  Par.CurRecord = kRecComplexStep;
  EXPECT_EQ(CalcBoundary(), 4.375); // twice the window's 2.1875
  // Twice 0.25 is only 0.5, so the lower limit of 2 takes over.
  Cur().YMin = Cur().YMax = 0.25;
  EXPECT_EQ(CalcBoundary(), 2);
}

// Both calls give twice the window's 2; the stored 123 is ignored although the manual flag is set.
TEST_F(Boundary, TheFormulaDoublesTheWindowEvenWithAManualBound) {
  Par.RealFunction = kFunFormula;
  EXPECT_EQ(CalcBoundary(), 4);
  Par.ManualBoundary = 1;
  Cur().Boundary = 123;
  EXPECT_EQ(CalcBoundary(), 4);
}

// The stored value passes through without a lower limit, even when negative or zero.
TEST_F(Boundary, AManualBoundIsReturnedUnchanged) {
  Par.ManualBoundary = 1;
  for (double stored : {123.5, -1.0, 0.0}) {
    Cur().Boundary = stored;
    EXPECT_EQ(CalcBoundary(), stored);
  }
}

// One record of a real catalogue function and the expected bound.
struct RealCase {
  const char *what;
  int16_t function, diagram;
  // For diagram 5 the range XMin..XMax is that of c; for diagram 0 the parameter is C.
  double C, XMin, XMax, YMin, YMax;
  double expected;
};

TEST_F(Boundary, RealCatalogueFunctions) {
  // Equals (1 + sqrt(1 - 4 / c)) / 2 at c = -1, the end of -3..-1 nearest 0; c = -3 would give
  // only 1.26.
  const double golden = (1 + std::sqrt(5.0)) / 2;
  // In the x^2+c rows 1 - 4 * 0.3 is negative, so the root drops out and leaves a base of 0.5.
  const RealCase cases[] = {
      {"x^2+c above 1/4", 0, 0, 0.3, -2, 2, -2, 2, 2},
      {"x^2+c above 1/4, flat window", 0, 0, 0.3, -2, 2, 0, 0.1, 0.5},
      {"frac(cx)", 1, 0, 3, 0, 1, 0, 0.5, 1},
      {"c cos x", 2, 0, -3, 0, 1, -1, 1, 3},
      {"c cos x over c", 2, 5, 0, -4, 1, -0.5, 0.5, 4},
      {"cx(1-x) over c across 0", 3, 5, 0, -1, 2, -2, 2, 1e15},
      {"cx(1-x) over negative c", 3, 5, 0, -3, -1, -1, 1, golden},
      {"cx(1-x) over negative c, reversed", 3, 5, 0, -1, -3, -1, 1, golden},
      {"cx(1-x) over negative c, tall window", 3, 5, 0, -3, -1, -5, 2, 5},
      {"cx(1-x) positive c", 3, 0, 3.5, 0, 1, 0, 0.5, 1},
      {"cubic c > 0", 4, 0, 2, 0, 1, 0, 0.5, 2},
      {"cubic -1 < c < 0", 4, 0, -0.5, 0, 1, 0, 0.5, 2},
      {"cubic c <= -1", 4, 0, -3, 0, 1, 0, 0.5, 1},
      {"cubic c = 0 is x^2", 4, 0, 0, 0, 1, 0, 0.5, 1},
      {"cubic over c uses c itself", 4, 5, 0, 0, 10, -0.5, 0.5, 1},
      {"tent", 5, 0, 1.5, 0, 1, 0, 0.5, 1},
  };
  for (const RealCase &c : cases) {
    SCOPED_TRACE(c.what);
    Par.RealFunction = c.function;
    Par.RealDiagram = c.diagram;
    // RecordFor() reads Par, so function and diagram are set first; Cur() comes after, so that the
    // values land in the record under test.
    Par.CurRecord = RecordFor(Par);
    ParamRecord &r = Cur();
    r.C = c.C;
    r.XMin = c.XMin;
    r.XMax = c.XMax;
    r.YMin = c.YMin;
    r.YMax = c.YMax;
    EXPECT_DOUBLE_EQ(CalcBoundary(), c.expected);
  }
}

TEST_F(Boundary, CubicOrbitOverCDefaultRecord) {
  ResetPar(kFunCubic);
  Par.RealFunction = kFunCubic;
  Par.RealDiagram = kOrbitOverC;
  Par.CurRecord = kRecOrbitC;
  EXPECT_EQ(CalcBoundary(), 2); // c = 0: base 1, window -0.5..2
}

TEST_F(Boundary, CalcBoundaryForReadsTheGivenBlock) {
  ParamBlock block = Par;
  // Doubled, this 8 gives the 16 below; the index argument picks the record, as the block's
  // CurRecord stays as copied.
  block.Rec[3].YMax = 8;
  block.ComplexMode = kComplexMode;
  EXPECT_EQ(CalcBoundaryFor(block, 3), 16);
  EXPECT_EQ(CalcBoundary(), 2); // Par itself is not involved
}

} // namespace
