// The global records, their start values and the default parameters of the
// catalogue functions.
#include "core/model/records.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "core/model/boundary.h"

// Holds the working records as globals and fills them with start values and defaults taken from
// constant tables. Init sets the settings, the palette and the block header but no diagram record;
// those begin as zeros, with StepsPerIter and NthIterate below their minimum of 1, until ResetPar
// fills them. ResetPar and DefaultRecord read the same rows through DefaultsOf: the first stores
// them in Par by way of SetPar, the second fills a caller's record and leaves Par alone, as the
// load-time repair needs. SetDefaultCoords uses a separate window table and changes windows only.
ParamBlock Par;
SettingsRecord Sets;
PaletteRecord Pal;
ParamBlock HPar[kHistorySize];

ParamRecord &Cur() {
  // CurRecord is kept in range by every writer and by the loader; this
  // check is only a last guard against reading outside the block.
  int16_t index = Par.CurRecord;
  // The fallback corrects the local index only; Par.CurRecord keeps its value. The result refers
  // into Par itself, so callers can change the record through it.
  if (index < 0 || index >= kRecordCount)
    index = 0;
  return Par.Rec[index];
}

int16_t RecordFor(int16_t complexMode, int16_t diagram, int16_t juliaMethod) {
  // The type is tested first because the diagram numbers overlap: 4 is the orbit over x in real
  // mode but the Julia set in complex mode. So (0, 4, 3) gives record 1 and (1, 4, 3) gives record
  // 7.
  if (complexMode != kComplexMode) {
    switch (diagram) {
    case kOrbitOverX:
      return kRecOrbitX;
    case kOrbitOverC:
      return kRecOrbitC;
    default:
      return kRecRealStepwise;
    }
  }
  switch (diagram) {
  case kComplexInverse:
    return kRecComplexInv;
  case kJuliaSet:
    return juliaMethod == kJuliaInverseIter ? kRecJuliaInverse : kRecJulia;
  case kMandelbrotSet:
    return kRecMandelbrot;
  default:
    return kRecComplexStep;
  }
}

// Picks the diagram field by the same test as the overload it calls, so a type that is neither 0
// nor 1 is treated as real in both places.
int16_t RecordFor(const ParamBlock &block) {
  return RecordFor(block.ComplexMode,
                   block.ComplexMode == kComplexMode ? block.ComplexDiagram : block.RealDiagram,
                   block.JuliaMethod);
}

namespace {

// The hardware colours of colour numbers 0..15 at start-up.
constexpr signed char kStartPalette[16] = {0, 4, 60, 5, 61, 20, 62, 2, 58, 3, 57, 59, 1, 7, 56, 63};

// Clears the whole field first, so no old characters stay behind the text and get written to
// parameter files. At most 99 characters are copied, which leaves the last byte as the terminating
// NUL.
void SetText(char (&field)[kFormulaSize], const char *text) {
  std::memset(field, 0, sizeof field);
  std::strncpy(field, text, sizeof field - 1);
}

} // namespace

void Init() {
  Sets.MaxColor = 15;
  Sets.MaxColor2 = Sets.MaxColor;

  Pal.size = 16;
  for (int i = 0; i < 16; ++i)
    Pal.colors[i] = kStartPalette[i];
  // Must come after the loop, since it passes on the filled record.
  setallpalette(&Pal);

  Sets.GridColor = 15;
  Sets.GraphColor = 4;
  Sets.DiagonalColor = 7;
  Sets.Start1Color = 6;
  Sets.Start2Color = 2;
  Sets.ConnectLines = 1;
  Sets.LineWidth = 4;
  Sets.IterCoords = 1;
  Sets.TextSize = 2;
  Sets.ShowAxes = 1;
  Sets.ShowGrid = 0;
  Sets.AxisNumbers = 1;
  Sets.TickMarks = 0;
  Sets.UseInteger = 1;
  Sets.LinkSets = 1;
  Sets.StandardMenus = 1;
  Sets.DataBar = 1;

  Par.ComplexMode = 0;
  Par.RealDiagram = 0;
  Par.ComplexDiagram = 0;
  Par.RealFunction = 0;
  Par.ComplexFunction = 0;
  Par.JuliaMethod = 0;
  Par.StartFigure = 0;
  Par.ColorMethod = 0;
  Par.Changed = 1;
  Par.ManualBoundary = 0;

  SetText(Par.Formula, "x*x+c");
  SetText(Par.Formula2, "0");
  Par.CurRecord = 0;

  std::srand(static_cast<unsigned>(calendar_seconds()));
}

void SetPar(int16_t rec, double C, double Start1, double Start2, double XMin, double XMax,
            double YMin, double YMax, int16_t NthIterate, int32_t Iterations, int32_t Skipped,
            int32_t StepsPerIter) {
  // An index outside 0..9 is ignored without notice, which keeps the write inside Par.Rec.
  if (rec < 0 || rec >= kRecordCount)
    return;
  ParamRecord &r = Par.Rec[rec];
  r.C = C;
  r.Start1 = Start1;
  r.Start2 = Start2;
  r.XMin = XMin;
  r.XMax = XMax;
  r.YMin = YMin;
  r.YMax = YMax;
  // Computed after the start values and window are stored, so that when rec is the current record
  // the bound follows from its new values.
  r.Boundary = CalcBoundary();
  r.NthIterate = NthIterate;
  r.Iterations = Iterations;
  r.Skipped = Skipped;
  r.StepsPerIter = StepsPerIter;
}

void SetCoords(int16_t rec, double XMin, double XMax, double YMin, double YMax) {
  if (rec < 0 || rec >= kRecordCount)
    return;
  ParamRecord &r = Par.Rec[rec];
  r.XMin = XMin;
  r.XMax = XMax;
  r.YMin = YMin;
  r.YMax = YMax;
}

namespace {

// One row of a default table.
struct DefaultRow {
  int16_t rec;
  double C, Start1, Start2, XMin, XMax, YMin, YMax;
  int32_t Iterations, Skipped;
};

// The one table with rows for the complex records 3..7, as z^2 + c shares function number 0.
// Records 5 and 7 differ only in iterations, 50 against 50000.
constexpr DefaultRow kSquareDefaults[] = {
    {0, -0.7, 1.4, 1.4, -2, 2, -2, 2, 250, 0},   {1, -1.41, -2.5, 0, -2.5, 2.5, -2, 2, 250, 0},
    {2, -2.5, 0, 0, -2.5, 0.5, -2, 2, 250, 50},  {3, 0, 0, 0, -3, 3, -2.1875, 2.1875, 0, 0},
    {4, 0, 0, 0, -3, 3, -2.1875, 2.1875, 0, 0},  {5, 0, -1, 0, -2, 2, -1.4375, 1.4375, 50, 0},
    {6, 0, 0, 0, -2, 2, -1.4375, 1.4375, 50, 0}, {7, 0, -1, 0, -2, 2, -1.4375, 1.4375, 50000, 0},
};

constexpr DefaultRow kFracDefaults[] = {
    {0, 3, 0.1, 0.1, 0, 1, 0, 1, 250, 0},
    {1, 1.3, -1, 0, -1, 2, 0, 2, 250, 0},
    {2, -1, 0.2, 0, -2, 2, 0, 1, 250, 0},
};

constexpr DefaultRow kCosDefaults[] = {
    {0, 1.5, 4, 4, -5, 5, -5, 5, 250, 0},
    {1, 3, 0.5, 0.5, -4, 4, -5, 5, 250, 0},
    {2, 0, 0, 0.5, -4, 4, -5, 5, 250, 0},
};

constexpr DefaultRow kLogisticDefaults[] = {
    {0, 3.5, 0.015, 0.015, 0, 1, 0, 1, 250, 0},
    {1, 3.5, -0.5, 0, -0.5, 1.5, -1, 2, 250, 50},
    {2, 0, 0.5, 0.5, 0, 5, 0, 1.25, 250, 50},
};

constexpr DefaultRow kCubicDefaults[] = {
    {0, 5, 0.3, 0.3, -0.5, 1.5, -0.5, 1.5, 250, 0},
    {1, 5, -0.3, 0, -0.3, 1.3, -1.5, 2, 250, 0},
    {2, 0, 0.3, 0, 0, 10, -0.5, 2, 250, 0},
};

constexpr DefaultRow kTentDefaults[] = {
    {0, 1.5, 0.075441, 0.075441, -2, 1.5, -2, 1.5, 250, 0},
    {1, 1.5, -1, 0, -0.2, 1.2, -2, 2, 250, 0},
    {2, -2, 0.11111111, 0, -2, 2, -2, 2, 250, 0},
};

struct DefaultTable {
  const DefaultRow *rows;
  std::size_t count;
};

// The default table of a catalogue function; empty for the formula and
// unknown numbers.
DefaultTable DefaultsOf(int16_t function) {
  switch (function) {
  case kFunSquare:
    return {kSquareDefaults, std::size(kSquareDefaults)};
  case kFunFrac:
    return {kFracDefaults, std::size(kFracDefaults)};
  case kFunCos:
    return {kCosDefaults, std::size(kCosDefaults)};
  case kFunLogistic:
    return {kLogisticDefaults, std::size(kLogisticDefaults)};
  case kFunCubic:
    return {kCubicDefaults, std::size(kCubicDefaults)};
  case kFunTent:
    return {kTentDefaults, std::size(kTentDefaults)};
  default:
    // A count of 0 keeps the callers' loops from running, so the null pointer is never read.
    return {nullptr, 0};
  }
}

// One row of the standard windows (key F3 of the parameter form).
struct WindowRow {
  int16_t function, rec;
  double XMin, XMax, YMin, YMax;
};

// Kept apart from the default rows because the two can differ: function 1, record 0 has the
// default window 0..1 but the standard window -1.5..1.5.
constexpr WindowRow kStandardWindows[] = {
    {0, 0, -2, 2, -2, 2},
    {0, 1, -2.5, 2.5, -2, 2},
    {0, 2, -2.5, 0.5, -2, 2},
    {0, 3, -3, 3, -2.1875, 2.1875},
    {0, 4, -3, 3, -2.1875, 2.1875},
    {0, 5, -2, 2, -1.4375, 1.4375},
    {0, 6, -2, 2, -1.4375, 1.4375},
    {0, 7, -2, 2, -1.4375, 1.4375},
    {1, 0, -1.5, 1.5, -1.5, 1.5},
    {1, 1, -1, 2, 0, 2},
    {1, 2, -1, 2, 0, 1},
    {2, 0, -2, 2, -2, 2},
    {2, 1, -4, 4, -4, 4},
    {2, 2, -4, 4, -4, 4},
    {3, 0, 0, 1, 0, 1},
    {3, 1, -0.5, 1.5, -1, 2},
    {3, 2, 0, 5, 0, 1.25},
    {4, 0, -0.5, 1.5, -0.5, 1.5},
    {4, 1, -0.3, 1.3, -1.5, 2},
    {4, 2, 0, 10, -2, 2},
    {5, 0, -2, 2, -2, 2},
    {5, 1, -1, 2, -2, 2},
    {5, 2, -2, 2, -2, 2},
};

} // namespace

// Records without a row keep their contents, so functions 1..5 replace only records 0..2 and leave
// the complex ones alone.
void ResetPar(int16_t function) {
  const DefaultTable table = DefaultsOf(function);
  for (std::size_t i = 0; i < table.count; ++i) {
    const DefaultRow &row = table.rows[i];
    SetPar(row.rec, row.C, row.Start1, row.Start2, row.XMin, row.XMax, row.YMin, row.YMax, 1,
           row.Iterations, row.Skipped, 1);
  }
}

bool DefaultRecord(int16_t function, int16_t rec, ParamRecord &out) {
  const DefaultTable table = DefaultsOf(function);
  for (std::size_t i = 0; i < table.count; ++i) {
    const DefaultRow &row = table.rows[i];
    if (row.rec != rec)
      continue;
    // The values are matched to ParamRecord by position, so a change in its field order must be
    // repeated here. The 0 is Boundary; the two closing ones are StepsPerIter and NthIterate.
    out = ParamRecord{row.C,    row.Start1, row.Start2,     row.XMin,    row.XMax, row.YMin,
                      row.YMax, 0,          row.Iterations, row.Skipped, 1,        1};
    return true;
  }
  return false;
}

void SetDefaultCoords(int16_t function, int16_t rec) {
  // The two Julia records describe the same set, so they share the window.
  const bool julia = function == kFunSquare && (rec == kRecJulia || rec == kRecJuliaInverse);
  // Runs through the whole table without stopping at a match, since one call can store two rows:
  // function 0 with record 5 matches the rows of records 5 and 7.
  for (const WindowRow &row : kStandardWindows) {
    if (row.function != function)
      continue;
    if (row.rec == rec || (julia && (row.rec == kRecJulia || row.rec == kRecJuliaInverse)))
      SetCoords(row.rec, row.XMin, row.XMax, row.YMin, row.YMax);
  }
}
