// The three records that hold everything the user sets: the parameter block
// (ten diagram records and a header), the settings and the palette, their
// start values and the default parameters of every catalogue function.
//
// In memory the records are ordinary, naturally aligned structures. The
// exact little-endian byte image used in .PRM files is produced and read in
// one place only, core/prmfile.h.
#pragma once

#include <cstdint>

#include "platform/pc.h"

// Parameters of one kind of diagram.
struct ParamRecord {
  double C;           // parameter c of a real function (unused by complex records)
  double Start1;      // real: first start value x0; complex: real part of c (or z0 for Mandelbrot)
  double Start2;      // real stepwise: second start value; complex: imaginary part of c or z0
  double XMin;        // low end of the horizontal range (orbit over c: lowest c)
  double XMax;        // high end of the horizontal range
  double YMin;        // low end of the vertical range (complex: lowest imaginary part)
  double YMax;        // high end of the vertical range
  double Boundary;    // escape boundary ("Grenswaarde"), see core/boundary.h
  int32_t Iterations; // number of iteration steps
  int32_t Skipped;    // initial steps computed but not drawn
  int32_t StepsPerIter; // steps per iteration of the stepwise diagrams (at least 1)
  int16_t NthIterate;   // stepwise real diagrams iterate the n-th iterate (at least 1)
};

constexpr int kRecordCount = 10; // records 8 and 9 are unused and carried through files
constexpr int kFormulaSize = 100;

// Everything about the diagram the user is working on.
struct ParamBlock {
  ParamRecord Rec[kRecordCount]; // one record per diagram kind, indexed by the kRec* constants
  int16_t ComplexMode;           // function type: 0 from R to R, 1 from C to C
  int16_t RealDiagram;           // kWebDiagram .. kOrbitOverC
  int16_t ComplexDiagram;        // kComplexStepwise, kComplexInverse, kJuliaSet, kMandelbrotSet
  int16_t StartFigure;     // complex stepwise start figure: 0 point, 1 line, 2 rectangle, 3 circle
  int16_t ColorMethod;     // complex stepwise colouring: 0 by start point, 1 by step, 2 one colour
  int16_t JuliaMethod;     // 0 filled, 1 escape speed, 2 boundary scan, 3 inverse iteration
  int16_t RealFunction;    // kFunSquare .. kFunFormula
  int16_t ComplexFunction; // 0 z^2 + c (the only complex function)
  int16_t CurRecord;       // index of the record in use (see RecordFor)
  int16_t Changed;         // 1 while the parameters differ from the picture drawn last
  int16_t ManualBoundary;  // 1 when the current record's boundary is the user's own
  char Formula[kFormulaSize];  // the user's formula, NUL-terminated
  char Formula2[kFormulaSize]; // NUL-terminated; "0", otherwise unused
};

// The settings changed in the settings menus; nineteen 16-bit fields.
struct SettingsRecord {
  int16_t UseInteger;    // draw sets and orbits in 16.16 fixed point
  int16_t LinkSets;      // couple the windows of the real records when the diagram changes
  int16_t StandardMenus; // 1 standard (short) main menu, 0 advanced
  int16_t DataBar;       // data bar at the bottom of graphic screens
  int16_t ShowAxes;      // coordinate axes
  int16_t ShowGrid;      // grid
  int16_t AxisNumbers;   // numbers along the axes
  int16_t TickMarks;     // intermediate tick marks
  int16_t ConnectLines;  // connecting lines in stepwise iteration
  int16_t LineWidth;     // width of the lines in stepwise iteration
  int16_t IterCoords;    // coordinates printed at the iteration points
  int16_t TextSize;      // text size in stepwise iteration
  int16_t GridColor;     // colour of the grid
  int16_t GraphColor;    // colour of the function's graph
  int16_t DiagonalColor; // colour of the line x = y
  int16_t Start1Color;   // colour for the first start value
  int16_t Start2Color;   // colour for the second start value
  int16_t MaxColor;      // highest colour number in use (1..15)
  int16_t MaxColor2;     // copy of MaxColor made by Init; otherwise unused
};

// The graphics library's palette: entry count, then the hardware colour
// (0..63) of colour numbers 0..15. Handed to setallpalette(&Pal) directly.
using PaletteRecord = palettetype;

// Record indexes (Par.CurRecord and Par.Rec[]).
enum : int16_t {
  kRecRealStepwise = 0, // real web / iteration values / step diagrams
  kRecOrbitX = 1,       // real orbit diagram over x
  kRecOrbitC = 2,       // real orbit diagram over c
  kRecComplexStep = 3,  // complex stepwise iteration
  kRecComplexInv = 4,   // complex stepwise inverse iteration
  kRecJulia = 5,        // Julia set: filled, escape speed, boundary scan
  kRecMandelbrot = 6,   // Mandelbrot set
  kRecJuliaInverse = 7, // Julia set by inverse iteration
};

// Par.ComplexMode
enum : int16_t { kRealMode = 0, kComplexMode = 1 };

// Par.RealDiagram
enum : int16_t {
  kWebDiagram = 0,
  kIterValues = 1,
  kStepDiagram = 2,
  kWebAndStep = 3,
  kOrbitOverX = 4,
  kOrbitOverC = 5,
};

// Par.ComplexDiagram (2 and 3 are never stored)
enum : int16_t {
  kComplexStepwise = 0,
  kComplexInverse = 1,
  kJuliaSet = 4,
  kMandelbrotSet = 5,
};

// Par.JuliaMethod
enum : int16_t { kJuliaFilled = 0, kJuliaEscape = 1, kJuliaScan = 2, kJuliaInverseIter = 3 };

// Par.StartFigure
enum : int16_t { kFigPoint = 0, kFigLine = 1, kFigRectangle = 2, kFigCircle = 3 };

// Par.ColorMethod
enum : int16_t { kColorByStart = 0, kColorByStep = 1, kColorSingle = 2 };

// Par.RealFunction (Par.ComplexFunction is always kFunSquare: z^2 + c)
enum : int16_t {
  kFunSquare = 0,   // x^2 + c
  kFunFrac = 1,     // frac(cx)
  kFunCos = 2,      // c cos(x)
  kFunLogistic = 3, // cx(1 - x)
  kFunCubic = 4,    // -cx^3 + (c + 1)x^2
  kFunTent = 5,     // c(1 - |2x - 1|)
  kFunFormula = 6,  // the user's formula
};

// The global records, alive for the whole run.
extern ParamBlock Par;      // the current parameter block
extern SettingsRecord Sets; // the settings
extern PaletteRecord Pal;   // the palette
constexpr int kHistorySize = 20;
extern ParamBlock HPar[kHistorySize]; // history of drawn blocks, entry 0 the newest

// The record in use in the current block: Par.Rec[Par.CurRecord]. CurRecord is
// always 0..9 (the loader corrects damaged files), so this never reads outside.
ParamRecord &Cur();

// The record that belongs to a function type, diagram and Julia method:
// real 0..3 -> 0, 4 -> 1, 5 -> 2; complex 0 -> 3, 1 -> 4, Julia -> 5 (method 3:
// 7), Mandelbrot -> 6. Unknown diagrams give the first record of the type.
int16_t RecordFor(int16_t complexMode, int16_t diagram, int16_t juliaMethod);
// The same for a whole block (its own type, diagram and Julia method).
int16_t RecordFor(const ParamBlock &block);

// Start values of the settings, the palette (also handed to setallpalette)
// and the block header; seeds the random generator. Records are filled by
// ResetPar(0).
void Init();

// Fills record rec; its Boundary becomes CalcBoundary() of the current record.
void SetPar(int16_t rec, double C, double Start1, double Start2, double XMin, double XMax,
            double YMin, double YMax, int16_t NthIterate, int32_t Iterations, int32_t Skipped,
            int32_t StepsPerIter);

// Stores the window of record rec and nothing else.
void SetCoords(int16_t rec, double XMin, double XMax, double YMin, double YMax);

// Default records of a catalogue function (0..5); 6 and other values change
// nothing.
void ResetPar(int16_t function);

// The default record rec of a catalogue function (the values ResetPar
// stores, with Boundary 0). False, and out unchanged, when the function has
// no default for that record (the user's formula, records 3..7 of functions
// 1..5, records 8 and 9).
bool DefaultRecord(int16_t function, int16_t rec, ParamRecord &out);

// Standard window of a function for record rec (key F3 of the parameter
// form); a pair without a standard window changes nothing. Function 0 with
// record 5 or 7 sets both Julia records.
void SetDefaultCoords(int16_t function, int16_t rec);
