// Escape indices of z^2 + c: the extended-precision iteration of the
// floating-point pictures and the 16.16 iteration of the fixed-point ones,
// each plain (as reference) and with exact cycle detection. An orbit that
// repeats a value exactly never escapes, so a detected cycle gives the
// iteration limit at once; no escape index changes.
#pragma once

#include <cstdint>

#include "draw/coordrecord.h"
#include "eval/fixed.h"

// ---------------------------------------------------------- floating point --

struct FloatSetup {
  int16_t setType = 0; // 0 Julia set, 1 Mandelbrot set
  double start1 = 0;   // Julia: c; Mandelbrot: z0
  double start2 = 0;
  CoordRecord window;     // the pixel grid
  int32_t iterations = 0; // N
  double boundary2 = 0;   // g
};

// The plane point of pixel (i, j), in extended precision.
void FloatPixelPoint(const CoordRecord &window, int i, int j, long double &x, long double &y);

// The escape index of pixel (i, j). detectCycles stops an orbit that
// repeats itself exactly (same result, less work).
int32_t FloatEscape(const FloatSetup &setup, int i, int j, bool detectCycles);

// True when the Mandelbrot set's interior shortcut (period-2 disc, main
// cardioid) gives the plane point (x, y) the index N without iterating.
bool FloatInteriorShortcut(const FloatSetup &setup, long double x, long double y);
// The same answer, most points decided in double: faster, but it may raise
// the SSE unit's inexact flag.
bool FloatInteriorShortcutQuick(const FloatSetup &setup, long double x, long double y);

// The escape indices of columns first .. first + count - 1 of row j into
// out[0 .. count - 1], exactly those of FloatEscape, by the kernel chosen for
// the picture (see SetFloatKernel).
void FloatRowEscapes(const FloatSetup &setup, int j, int first, int count, int32_t *out);

// The certified double kernel (draw/escape_float_avx2.cpp): follows each
// orbit in double precision, eight pixels in two vectors, together with a
// radius (single precision rounded up, for g up to 1e30) that provably bounds
// its distance from the extended-precision orbit, and gives a pixel its index
// only when that bound decides every escape test.
// Pixels it cannot decide get kFloatUndecided.
constexpr int32_t kFloatUndecided = -1;
// The bound: the full one, or one without its rounding terms (a control
// that shows the tests can see wrong indices).
enum class FloatBound { Certified, WithoutRounding };
// False when the kernel cannot run: no AVX2 and FMA, the x87 unit not in its
// default mode, or values outside the range of its bound (FloatCertifiedSound).
bool FloatCertifiedRow(const FloatSetup &setup, int j, int first, int count, int32_t *out,
                       FloatBound bound);
// One row's columns first .. first + count - 1 of a picture: its row j and
// where its indices go (out[0 .. count - 1]).
struct FloatRowPart {
  int j;
  int32_t *out;
};
// FloatCertifiedRow for several rows at once, their pixels in one stream (a
// row's last long orbits share the vectors with the next row's).
bool FloatCertifiedRows(const FloatSetup &setup, const FloatRowPart *rows, int rowCount, int first,
                        int count, FloatBound bound);
// The processor and the build have the certified kernel.
bool FloatCertifiedAvailable();
// The picture lies in the range where the certified kernel's bound holds:
// 1 <= g <= 1e100, window and start value finite and at most 1e50, pixel
// steps not zero.
bool FloatCertifiedSound(const FloatSetup &setup);
// The certified kernel is sound for the picture and faster than the
// extended loop: N large enough, and pixel steps not too fine for double.
bool FloatCertifiedPays(const FloatSetup &setup);

// Which floating-point row kernel FloatRowEscapes uses: Auto (the certified
// kernel where it pays), Portable (the extended loop with cycle detection),
// Certified (the certified kernel wherever it is sound).
enum class FloatKernel { Auto, Portable, Certified };
void SetFloatKernel(FloatKernel kernel);
FloatKernel CurrentFloatKernel();

// The rows of one picture, each by the certified kernel or the extended loop:
// the certified kernel where it always pays, the extended loop where it
// never does, and in between whichever took less time per unit of work on
// the last rows it ran (see escape_float.cpp). Same indices either way; safe
// to call from several threads at once.
class FloatRowChooser {
public:
  explicit FloatRowChooser(const FloatSetup &setup);
  FloatRowChooser(const FloatRowChooser &) = delete;
  FloatRowChooser &operator=(const FloatRowChooser &) = delete;
  ~FloatRowChooser();

  // As FloatRowEscapes.
  void Row(int j, int first, int count, int32_t *out);
  // As Row for each of the rows; where the certified kernel always runs, the
  // rows' pixels go through it (and its undecided ones through the x87
  // lanes) together.
  void Rows(const FloatRowPart *rows, int rowCount, int first, int count);
  // Rows of this picture are best handed over several at a time.
  bool TakesRowsTogether() const;
  // Rows so far by the certified kernel and by the extended loop.
  long CertifiedRows() const;
  long ExtendedRows() const;

private:
  struct State;
  FloatSetup setup_;
  bool candidate_; // which kernel is faster is measured
  bool sure_;      // the certified kernel is faster
  State *state_;
};

// ------------------------------------------------------------- fixed point --

// One row of a fixed-point picture: the orbit of column k starts from the
// plane point (xs[k], y) as z0 (Julia set) or as c (Mandelbrot set).
struct FixedRowSetup {
  const Fixed *xs = nullptr;
  int count = 0;
  Fixed y = 0;
  bool mandelbrot = false;
  Fixed fixedRe = 0, fixedIm = 0; // Julia: c; Mandelbrot: z0
  uint32_t limit = 0;             // the squared boundary as Fixed bits
  int32_t iterations = 0;         // N
};

// The escape index n = N - do_iter(z0, c, limit, N), with cycle detection.
int32_t FixedEscape(Fixed x, Fixed y, Fixed cx, Fixed cy, uint32_t limit, int32_t iterations);

// The escape indices of a row, with cycle detection, sixteen pixels at a time
// where the processor has AVX2.
void FixedRowEscapes(const FixedRowSetup &row, int32_t *out);

// Which fixed-point row kernel FixedRowEscapes uses.
enum class FixedKernel { Auto, Portable, Avx2 };
void SetFixedKernel(FixedKernel kernel);
bool Avx2Available();
