// Start values, default tables, the store helpers and the standard windows.
#include <cstring>

#include "core/model/prmfile.h"
#include "core_test_support.h"

namespace {

using Records = coretest::Defaults;

// Compares by field and not with memcmp, because padding bytes in the struct have no defined
// value. A NaN in either record makes the two unequal, which does not matter for the finite
// default values.
bool SameRecord(const ParamRecord &a, const ParamRecord &b) {
  return a.C == b.C && a.Start1 == b.Start1 && a.Start2 == b.Start2 && a.XMin == b.XMin &&
         a.XMax == b.XMax && a.YMin == b.YMin && a.YMax == b.YMax && a.Boundary == b.Boundary &&
         a.Iterations == b.Iterations && a.Skipped == b.Skipped &&
         a.StepsPerIter == b.StepsPerIter && a.NthIterate == b.NthIterate;
}

TEST_F(Records, InitSetsTheStartValues) {
  EXPECT_EQ(Par.ComplexMode, 0);
  EXPECT_EQ(Par.CurRecord, 0);
  EXPECT_EQ(Par.Changed, 1);
  EXPECT_EQ(Par.ManualBoundary, 0);
  EXPECT_STREQ(Par.Formula, "x*x+c");
  EXPECT_STREQ(Par.Formula2, "0");
  EXPECT_EQ(Pal.size, 16);
  EXPECT_EQ(Pal.colors[2], 60);
  EXPECT_EQ(Pal.colors[15], 63);
  EXPECT_EQ(Sets.MaxColor, 15);
  EXPECT_EQ(Sets.MaxColor2, 15);
  EXPECT_EQ(Sets.LineWidth, 4);
  EXPECT_EQ(Sets.ShowGrid, 0);
  // Compares addresses: Cur() must give the record inside Par itself, so that a change made
  // through it reaches the block.
  EXPECT_EQ(&Cur(), &Par.Rec[0]);
}

// Rows of the default tables, one or more per function, all fields.
struct DefaultCase {
  // StepsPerIter and NthIterate have no column, as they are 1 in every row and are checked as
  // constants in the loop.
  int16_t function, rec;
  double C, Start1, Start2, XMin, XMax, YMin, YMax;
  int32_t Iterations, Skipped;
};

TEST_F(Records, ResetParStoresTheDefaultRecordsOfEachFunction) {
  const DefaultCase cases[] = {
      {0, 1, -1.41, -2.5, 0, -2.5, 2.5, -2, 2, 250, 0},
      {0, 4, 0, 0, 0, -3, 3, -2.1875, 2.1875, 0, 0},
      {0, 6, 0, 0, 0, -2, 2, -1.4375, 1.4375, 50, 0},
      {1, 0, 3, 0.1, 0.1, 0, 1, 0, 1, 250, 0},
      {1, 2, -1, 0.2, 0, -2, 2, 0, 1, 250, 0},
      {2, 1, 3, 0.5, 0.5, -4, 4, -5, 5, 250, 0},
      {3, 1, 3.5, -0.5, 0, -0.5, 1.5, -1, 2, 250, 50},
      {3, 2, 0, 0.5, 0.5, 0, 5, 0, 1.25, 250, 50},
      {4, 0, 5, 0.3, 0.3, -0.5, 1.5, -0.5, 1.5, 250, 0},
      {4, 2, 0, 0.3, 0, 0, 10, -0.5, 2, 250, 0},
      {5, 0, 1.5, 0.075441, 0.075441, -2, 1.5, -2, 1.5, 250, 0},
      {5, 2, -2, 0.11111111, 0, -2, 2, -2, 2, 250, 0},
  };
  for (const DefaultCase &c : cases) {
    SCOPED_TRACE("function " + std::to_string(c.function) + " record " + std::to_string(c.rec));
    // Each row starts from function 0, which also fills the complex records. Record 5 is copied at
    // that point, so the comparison at the end of the loop shows whether ResetPar with another
    // function touched it.
    Init();
    ResetPar(0);
    const ParamRecord complexBefore = Par.Rec[5];
    ResetPar(c.function);
    const ParamRecord &r = Par.Rec[c.rec];
    EXPECT_EQ(r.C, c.C);
    EXPECT_EQ(r.Start1, c.Start1);
    EXPECT_EQ(r.Start2, c.Start2);
    EXPECT_EQ(r.XMin, c.XMin);
    EXPECT_EQ(r.XMax, c.XMax);
    EXPECT_EQ(r.YMin, c.YMin);
    EXPECT_EQ(r.YMax, c.YMax);
    EXPECT_EQ(r.Iterations, c.Iterations);
    EXPECT_EQ(r.Skipped, c.Skipped);
    EXPECT_EQ(r.StepsPerIter, 1);
    EXPECT_EQ(r.NthIterate, 1);
    // Functions 1 to 5 set only the real records.
    EXPECT_TRUE(SameRecord(Par.Rec[5], complexBefore));
  }
}

TEST_F(Records, TheTwoJuliaRecordsDifferOnlyInIterations) {
  // A copy, not a reference: its Iterations are changed below to match the other record, and Par
  // must not change along with it.
  ParamRecord five = Par.Rec[kRecJulia];
  EXPECT_EQ(five.Iterations, 50);
  EXPECT_EQ(Par.Rec[kRecJuliaInverse].Iterations, 50000);
  five.Iterations = 50000;
  EXPECT_TRUE(SameRecord(five, Par.Rec[kRecJuliaInverse]));
}

TEST_F(Records, TheFormulaAndUnknownFunctionsKeepTheRecords) {
  // Moves the block away from the defaults of function 0 and marks record 8, so that a fallback to
  // function 0 or a clearing of the records would be noticed. Function 6 is the formula; 7, -1 and
  // 1000 lie outside the table.
  ResetPar(3);
  Par.Rec[8].C = 12.5;
  const ParamBlockImage before = ToImage(Par);
  for (int16_t function : {6, 7, -1, 1000}) {
    ResetPar(function);
    EXPECT_EQ(ToImage(Par), before) << "function " << function;
  }
}

TEST_F(Records, SetParTakesTheBoundaryOfTheCurrentRecord) {
  // Record 0 is current (x^2 + c, c = -0.7, window -2..2): bound 2, even
  // for a record whose own window is much larger.
  SetPar(6, 0.5, 1, 2, -10, 10, -30, 30, 3, 77, 5, 9);
  // The last four arguments go to NthIterate, Iterations, Skipped and StepsPerIter, which is not
  // the order of the fields in the file; the different numbers 3, 77, 5 and 9 would show a mix-up.
  // A boundary of 10 or 30 would mean that the window passed in had been used.
  const ParamRecord &r = Par.Rec[6];
  EXPECT_EQ(r.C, 0.5);
  EXPECT_EQ(r.YMax, 30);
  EXPECT_EQ(r.Boundary, 2);
  EXPECT_EQ(r.NthIterate, 3);
  EXPECT_EQ(r.Iterations, 77);
  EXPECT_EQ(r.Skipped, 5);
  EXPECT_EQ(r.StepsPerIter, 9);

  // The 99 is a marker: SetCoords sets the four window values, in the order XMin, XMax, YMin,
  // YMax, and must not compute the boundary again.
  Par.Rec[1].Boundary = 99;
  SetCoords(1, 1, 2, 3, 4);
  EXPECT_EQ(Par.Rec[1].XMin, 1);
  EXPECT_EQ(Par.Rec[1].YMax, 4);
  EXPECT_EQ(Par.Rec[1].Boundary, 99);
  EXPECT_EQ(Par.Rec[1].C, -1.41);
}

// With an empty list no record may change, and the four window values of the row are then not
// looked at.
struct WindowCase {
  int16_t function, rec;
  std::vector<int16_t> changed; // the records whose window is set
  double XMin, XMax, YMin, YMax;
};

TEST_F(Records, StandardWindows) {
  // Records 5 and 7 get their window together whichever of them is named, while record 6 is set
  // alone. The last four rows change nothing: a complex record with function 1, function 6 with a
  // real or complex record, and record 8.
  const WindowCase cases[] = {
      {0, 7, {5, 7}, -2, 2, -1.4375, 1.4375},
      {0, 5, {5, 7}, -2, 2, -1.4375, 1.4375},
      {0, 6, {6}, -2, 2, -1.4375, 1.4375},
      {0, 2, {2}, -2.5, 0.5, -2, 2},
      {1, 0, {0}, -1.5, 1.5, -1.5, 1.5},
      {2, 0, {0}, -2, 2, -2, 2},
      {4, 2, {2}, 0, 10, -2, 2},
      {5, 1, {1}, -1, 2, -2, 2},
      {1, 3, {}, 0, 0, 0, 0},
      {6, 0, {}, 0, 0, 0, 0},
      {6, 5, {}, 0, 0, 0, 0},
      {0, 8, {}, 0, 0, 0, 0},
  };
  for (const WindowCase &c : cases) {
    SCOPED_TRACE("function " + std::to_string(c.function) + " record " + std::to_string(c.rec));
    // The values -99 and 99 occur in none of the windows, so a record that still has them was not
    // written.
    for (ParamRecord &r : Par.Rec) {
      r.XMin = r.YMin = -99;
      r.XMax = r.YMax = 99;
    }
    SetDefaultCoords(c.function, c.rec);
    for (int16_t k = 0; k < kRecordCount; ++k) {
      const ParamRecord &r = Par.Rec[k];
      if (std::find(c.changed.begin(), c.changed.end(), k) != c.changed.end()) {
        EXPECT_EQ(r.XMin, c.XMin);
        EXPECT_EQ(r.XMax, c.XMax);
        EXPECT_EQ(r.YMin, c.YMin);
        EXPECT_EQ(r.YMax, c.YMax);
      } else {
        EXPECT_EQ(r.XMin, -99) << "record " << k;
        EXPECT_EQ(r.YMax, 99) << "record " << k;
      }
    }
  }
}

TEST(RecordFor, FollowsTheDiagramTable) {
  struct Case {
    int16_t mode, diagram, method, record;
  };
  // In mode 0 the method does not count: diagram 3 with method 3 is still record 0. In mode 1 it
  // matters for diagram 4, where method 3 gives record 7 and methods 0 and 2 give 5; diagram 5
  // stays with record 6 for either method.
  const Case cases[] = {
      {0, 0, 0, 0}, {0, 3, 3, 0}, {0, 4, 0, 1}, {0, 5, 3, 2}, {1, 0, 0, 3}, {1, 1, 0, 4},
      {1, 4, 0, 5}, {1, 4, 2, 5}, {1, 4, 3, 7}, {1, 5, 0, 6}, {1, 5, 3, 6},
  };
  for (const Case &c : cases)
    EXPECT_EQ(RecordFor(c.mode, c.diagram, c.method), c.record)
        << c.mode << " " << c.diagram << " " << c.method;
}

} // namespace
