// Julia and Mandelbrot sets of z^2 + c, in extended-precision floating point
// (FJuliBrot) and in 16.16 fixed point (IJuliBrot), and the inverse-iteration
// Julia set (JuliaInv, draw/juliainv.h).
//
// The escape indices of a picture's rows are computed in parallel by a pool
// of threads started once; the drawing loop takes the rows strictly in order
// and makes every decision that depends on order itself (neighbours of the
// boundary scan, mirror copies, the keyboard check after each row), so the
// picture is the same pixel for pixel as one computed row by row.
#pragma once

#include <cstdint>
#include <vector>

#include "draw/coordrecord.h"
#include "draw/juliainv.h"

// Set types.
enum : int16_t { kSetJulia = 0, kSetMandelbrot = 1 };

// setType 0 Julia set (fixed c = start1 + i*start2, z0 the pixel), 1
// Mandelbrot set (c the pixel, fixed z0 = start1 + i*start2). boundary2 is
// the squared escape boundary; pixels with an escape index below `skipped`
// are not drawn. Returns 0 when complete, 1 after ESC.
int16_t FJuliBrot(double start1, double start2, CoordRecord window, int32_t iterations,
                  int32_t skipped, double boundary2, int16_t juliaMethod, int16_t setType,
                  int16_t maxColor, int16_t graphColor);

// The escape index of pixel (i, j): the index of the first orbit value whose
// squared modulus exceeds boundary2 (z0 counting as 0), or `iterations`.
int32_t FJB_Iterate(int16_t setType, double start1, double start2, int16_t i, int16_t j,
                    const CoordRecord &window, int32_t iterations, double boundary2);

// The fixed-point twin of FJuliBrot; also returns -2 when its row buffer
// cannot be had (nothing is drawn then).
int16_t IJuliBrot(double start1, double start2, CoordRecord window, int32_t iterations,
                  int32_t skipped, double boundary2, int16_t juliaMethod, int16_t setType,
                  int16_t maxColor, int16_t graphColor);

// True when the picture can be drawn correctly in 16.16 fixed point: the
// window's corners, its pixel steps, the squared boundary and the start
// value all fit, so that no orbit value that is still tested can wrap. When
// it is false the dispatcher draws with FJuliBrot instead.
bool FixedRangeOk(const CoordRecord &window, double boundary2, double start1, double start2,
                  int16_t setType);

// ------------------------------------------------------------- row plans --

// One pass of rows first..last (top to bottom); while `mirror` is set, each
// drawn pixel of row j is also drawn on row mirrorRow - j.
struct FractalPass {
  int first = 0;
  int last = -1;
  bool mirror = false;
  int mirrorRow = 0;
};

// The passes of FJuliBrot for a window (columns always run -1 .. PixRight).
// The Mandelbrot set is mirrored in the real axis only when its start value
// is real (start2 == 0), where the picture really is symmetric.
std::vector<FractalPass> FloatRowPlan(const CoordRecord &window, int16_t setType, double start2);

// Symmetry of a fixed-point picture and the rows and columns computed.
enum class FixedSymmetry { None, TwoFold, FourFold };
struct FixedPlan {
  FixedSymmetry symmetry = FixedSymmetry::None;
  int firstRow = -1, lastRow = -1;
  int firstColumn = -1, lastColumn = -1;
};
FixedPlan FixedRowPlan(const CoordRecord &window, int16_t setType, double start2);

// ----------------------------------------------------------------- colours --

// The escape-speed colours: entry k is colour 13 - k.
constexpr int kEscapeTableSize = 13;

// The colour of a pixel with escape index n, or -1 when it is not drawn.
// aboveIndex and leftIndex are used by the boundary scan (method 2) only;
// colorCount is u of the escape-speed method.
int FractalColor(int16_t method, int32_t n, int32_t iterations, int32_t leftIndex,
                 int32_t aboveIndex, int colorCount, int16_t graphColor);
// u: getmaxcolor() - 3 above 3 colours, else maxColor (never below 0).
int EscapeColorCount(int16_t maxColor);

// --------------------------------------------------- how rows are computed --

enum class FractalEngine {
  Parallel, // rows on the thread pool, fast kernels with exact cycle detection
  Plain     // pixel by pixel in the drawing loop with the plain iteration
};
// The engine of the following pictures (Parallel unless set otherwise; the
// plain one serves as reference and benchmark baseline).
void SetFractalEngine(FractalEngine engine);
FractalEngine CurrentFractalEngine();
