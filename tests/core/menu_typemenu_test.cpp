// The diagram-type menu and its sub-menus driven with keys: the diagram
// chosen, the record in use, the window linking and the boundary.
#include "core/screens/type_menus.h"

#include <deque>
#include <initializer_list>
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/model/boundary.h"
#include "core/model/records.h"
#include "platform/backend.h"
#include "platform/pc.h"
#include "tests/support/test_backend.h"
#include "ui/input.h"

namespace {

// Hands out one key at each wait of the program.
class KeyBackend : public testsupport::QuietBackend {
public:
  std::deque<int> keys;
  void wait() override {
    if (keys.empty())
      throw std::runtime_error("the menu waits for a key the test did not give");
    const int code = keys.front();
    keys.pop_front();
    testsupport::press(code);
  }
};

class TypeMenu : public ::testing::Test {
protected:
  void SetUp() override {
    pc::reset_machine();
    pc::set_backend(&backend);
    Init();
    ResetPar(0);
    Par.Changed = 0;
  }
  void TearDown() override {
    pc::set_backend(nullptr);
    EXPECT_TRUE(backend.keys.empty()) << "keys left over: the menus read fewer keys";
  }
  void Keys(std::initializer_list<int> codes) { backend.keys.assign(codes); }
  // Sets the function type and diagram as the main menu keeps them.
  void Use(int16_t complexMode, int16_t diagram) {
    Par.ComplexMode = complexMode;
    (complexMode == kComplexMode ? Par.ComplexDiagram : Par.RealDiagram) = diagram;
    Par.CurRecord = RecordFor(Par);
  }
  KeyBackend backend;
};

// The items of the real type menu: 0 stepwise, 1..3 blank, 4 and 5 orbits.
TEST_F(TypeMenu, RealOrbitDiagramsSelectTheirRecords) {
  Use(kRealMode, kWebDiagram);
  Keys({KEY_DOWN, KEY_ENTER});
  EXPECT_EQ(TypeGrafiek(kWebDiagram), kOrbitOverX);
  EXPECT_EQ(Par.CurRecord, kRecOrbitX);
  EXPECT_EQ(Par.Changed, 1);

  Use(kRealMode, kWebDiagram);
  Keys({KEY_UP, KEY_ENTER}); // wraps from the first item to the last
  EXPECT_EQ(TypeGrafiek(kWebDiagram), kOrbitOverC);
  EXPECT_EQ(Par.CurRecord, kRecOrbitC);
}

// The bar starts on item 0 for every stepwise diagram, and the sub-menu on
// the stepwise kind in use; choosing the same kind changes nothing.
TEST_F(TypeMenu, StepwiseKindComesFromTheSubMenu) {
  Use(kRealMode, kStepDiagram);
  Keys({KEY_ENTER, KEY_ENTER});
  EXPECT_EQ(TypeGrafiek(kStepDiagram), kStepDiagram);
  EXPECT_EQ(Par.Changed, 0);

  Keys({KEY_ENTER, KEY_DOWN, KEY_ENTER});
  EXPECT_EQ(TypeGrafiek(kStepDiagram), kWebAndStep);
  EXPECT_EQ(Par.CurRecord, kRecRealStepwise);
  EXPECT_EQ(Par.Changed, 1);
}

// ESC in a sub-menu opens the type menu again with the bar on the stepwise
// item; ESC there cancels the whole choice and leaves the diagram as it was.
TEST_F(TypeMenu, EscapeLeavesTheDiagramAsItWas) {
  Use(kRealMode, kOrbitOverX);
  const ParamBlock before = Par;
  Keys({KEY_UP, KEY_ENTER, KEY_ESC, KEY_ESC});
  EXPECT_EQ(TypeGrafiek(kOrbitOverX), 27);
  EXPECT_EQ(Par.CurRecord, before.CurRecord);
  EXPECT_EQ(Par.Rec[kRecOrbitX].Boundary, before.Rec[kRecOrbitX].Boundary);
  EXPECT_EQ(Par.Rec[kRecRealStepwise].XMin, before.Rec[kRecRealStepwise].XMin);

  Par.Changed = 0;
  Keys({KEY_ESC});
  EXPECT_EQ(TypeGrafiek(kOrbitOverX), 27);
  EXPECT_EQ(Par.Changed, 0);
}

// PgUp and PgDn mean nothing in these menus: they never come back as a
// diagram number.
TEST_F(TypeMenu, PageKeysAreNoChoice) {
  Use(kRealMode, kOrbitOverC);
  Keys({KEY_PGUP, KEY_PGDN, KEY_ESC});
  EXPECT_EQ(TypeGrafiek(kOrbitOverC), 27);
  Keys({KEY_PGDN, KEY_ENTER});
  EXPECT_EQ(TypeGrafiek(kOrbitOverC), kOrbitOverC);
}

// The Julia entry with the method "Julia - Inverse iteratie" uses record 7.
TEST_F(TypeMenu, JuliaByInverseIterationUsesItsOwnRecord) {
  Use(kComplexMode, kComplexStepwise);
  Keys({KEY_UP, KEY_UP, KEY_ENTER, KEY_UP, KEY_ENTER});
  EXPECT_EQ(TypeGrafiek(kComplexStepwise), kJuliaSet);
  EXPECT_EQ(Par.JuliaMethod, kJuliaInverseIter);
  EXPECT_EQ(Par.CurRecord, kRecJuliaInverse);
}

// The Mandelbrot set has no inverse iteration: its fourth item is blank, a
// stored method 3 puts the bar on "Randaftasting", and CRSR-DN from there
// wraps to the first method.
TEST_F(TypeMenu, MandelbrotMethodMenuSkipsInverseIteration) {
  Use(kComplexMode, kMandelbrotSet);
  Par.JuliaMethod = kJuliaInverseIter;
  Keys({KEY_ENTER, KEY_ENTER});
  EXPECT_EQ(TypeGrafiek(kMandelbrotSet), kMandelbrotSet);
  EXPECT_EQ(Par.JuliaMethod, kJuliaScan);
  EXPECT_EQ(Par.CurRecord, kRecMandelbrot);

  Keys({KEY_ENTER, KEY_DOWN, KEY_ENTER});
  EXPECT_EQ(TypeGrafiek(kMandelbrotSet), kMandelbrotSet);
  EXPECT_EQ(Par.JuliaMethod, kJuliaFilled);
  EXPECT_EQ(Par.Changed, 1);
}

// Start figure, then colour method; ESC in the colour menu shows the figure
// menu again on the figure just chosen. Neither menu marks a change.
TEST_F(TypeMenu, StartFigureAndColourMethod) {
  Use(kComplexMode, kComplexStepwise);
  Keys({KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_ESC, KEY_DOWN, KEY_ENTER, KEY_UP, KEY_ENTER});
  EXPECT_EQ(TypeGrafiek(kComplexStepwise), kComplexStepwise);
  EXPECT_EQ(Par.StartFigure, kFigCircle);
  EXPECT_EQ(Par.ColorMethod, kColorSingle);
  EXPECT_EQ(Par.Changed, 0);
}

// Cancelling the figure menu and then the reopened type menu changes
// nothing: not the figure, and not the record in use, which must stay the
// one of the diagram that the main menu keeps.
TEST_F(TypeMenu, CancelledFigureMenuKeepsFigureAndRecord) {
  Use(kComplexMode, kComplexStepwise);
  Par.StartFigure = kFigLine;
  Keys({KEY_DOWN, KEY_ENTER, KEY_ESC, KEY_ESC});
  EXPECT_EQ(TypeGrafiek(kComplexStepwise), 27);
  EXPECT_EQ(Par.StartFigure, kFigLine);
  EXPECT_EQ(Par.CurRecord, kRecComplexStep);
}

// With LinkSets the x range of the stepwise diagrams becomes the vertical
// range of the orbit diagram over c, and back.
TEST_F(TypeMenu, LinkedWindowsFollowTheDiagram) {
  Use(kRealMode, kWebDiagram);
  SetCoords(kRecRealStepwise, -1.5, 1.25, -3, 3);
  Keys({KEY_UP, KEY_ENTER});
  ASSERT_EQ(TypeGrafiek(kWebDiagram), kOrbitOverC);
  EXPECT_EQ(Par.Rec[kRecOrbitC].YMin, -1.5);
  EXPECT_EQ(Par.Rec[kRecOrbitC].YMax, 1.25);
  EXPECT_EQ(Par.Rec[kRecOrbitC].XMin, -2.5);

  Par.RealDiagram = kOrbitOverC;
  SetCoords(kRecOrbitC, -2.5, 0.5, -0.75, 0.5);
  Keys({KEY_UP, KEY_UP, KEY_ENTER, KEY_ENTER});
  ASSERT_EQ(TypeGrafiek(kOrbitOverC), kWebDiagram);
  const ParamRecord &stepwise = Par.Rec[kRecRealStepwise];
  EXPECT_EQ(stepwise.XMin, -0.75);
  EXPECT_EQ(stepwise.YMin, -0.75);
  EXPECT_EQ(stepwise.XMax, 0.5);
  EXPECT_EQ(stepwise.YMax, 0.5);
}

TEST_F(TypeMenu, LinkedWindowsCarryParameterAndBoundaryToOrbitsOverX) {
  Use(kRealMode, kIterValues);
  Par.Rec[kRecRealStepwise].C = -1.25;
  SetCoords(kRecRealStepwise, -1, 3, -5, 5);
  Keys({KEY_DOWN, KEY_ENTER});
  ASSERT_EQ(TypeGrafiek(kIterValues), kOrbitOverX);
  const ParamRecord &orbit = Par.Rec[kRecOrbitX];
  EXPECT_EQ(orbit.C, -1.25);
  EXPECT_EQ(orbit.XMin, -1);
  EXPECT_EQ(orbit.YMin, -1);
  EXPECT_EQ(orbit.XMax, 3);
  EXPECT_EQ(orbit.YMax, 3);
  // The record changed, so the boundary is proposed anew for it: the
  // window's largest |x|, 3, is beyond the function's own bound.
  EXPECT_EQ(orbit.Boundary, 3);

  Par.RealDiagram = kOrbitOverX;
  SetCoords(kRecOrbitX, -0.5, 0.5, -4, 4);
  Par.Rec[kRecOrbitX].C = 0.125;
  Keys({KEY_UP, KEY_ENTER, KEY_ENTER});
  ASSERT_EQ(TypeGrafiek(kOrbitOverX), kWebDiagram);
  const ParamRecord &stepwise = Par.Rec[kRecRealStepwise];
  EXPECT_EQ(stepwise.C, 0.125);
  EXPECT_EQ(stepwise.XMin, -4);
  EXPECT_EQ(stepwise.XMax, 4);
  EXPECT_EQ(stepwise.YMin, -4);
  EXPECT_EQ(stepwise.YMax, 4);
}

TEST_F(TypeMenu, WithoutLinkingTheWindowsStay) {
  Sets.LinkSets = 0;
  Use(kRealMode, kWebDiagram);
  SetCoords(kRecRealStepwise, -1.5, 1.25, -3, 3);
  Keys({KEY_UP, KEY_ENTER});
  ASSERT_EQ(TypeGrafiek(kWebDiagram), kOrbitOverC);
  EXPECT_EQ(Par.Rec[kRecOrbitC].YMin, -2);
  EXPECT_EQ(Par.Rec[kRecOrbitC].YMax, 2);
}

// A change of record gives it the proposed boundary and ends a manual one;
// staying on the record keeps both.
TEST_F(TypeMenu, NewRecordGetsTheProposedBoundary) {
  Use(kRealMode, kWebDiagram);
  Par.ManualBoundary = 1;
  Par.Rec[kRecRealStepwise].Boundary = 77;
  Keys({KEY_ENTER, KEY_DOWN, KEY_ENTER});
  ASSERT_EQ(TypeGrafiek(kWebDiagram), kIterValues);
  EXPECT_EQ(Par.ManualBoundary, 1);
  EXPECT_EQ(Par.Rec[kRecRealStepwise].Boundary, 77);

  Sets.LinkSets = 0;
  Par.RealDiagram = kIterValues;
  Par.Rec[kRecOrbitX].Boundary = 77;
  Keys({KEY_DOWN, KEY_ENTER});
  ASSERT_EQ(TypeGrafiek(kIterValues), kOrbitOverX);
  EXPECT_EQ(Par.ManualBoundary, 0);
  // x*x + c with c = -1.41: B = 1.788..., below the window's |YMax| of 2.
  EXPECT_EQ(Par.Rec[kRecOrbitX].Boundary, 2);
}

} // namespace
