#include "draw/juliainv.h"

#include <cmath>
#include <cstdlib>

#include "eval/complex.h"
#include "eval/fpfault.h"
#include "platform/pc.h"

namespace {

// A plane value on the screen, truncated toward zero; far-off values are
// kept off the screen without overflowing the conversion.
int ToPixel(double v) {
  if (!(v == v))
    return -1000000;
  const double limit = 1e6;
  return static_cast<int>(v > limit ? limit : (v < -limit ? -limit : v));
}

} // namespace

int16_t JuliaInv(double cRe, double cIm, double z0Re, double z0Im, CoordRecord w,
                 int32_t iterations, int32_t skipped, int16_t color) {
  const Complex c = complex(cRe, cIm);
  Complex z = complex(z0Re, z0Im);
  for (int32_t k = 1; k <= iterations; ++k) {
    fp_clear();
    z = c_sqrt(csub(z, c));
    if (std::rand() % 2 == 0)
      z = cneg(z);
    const int column = ToPixel((real(z) - w.XLow) * w.PixRight / w.XSpan + w.PixLeft);
    const int row = ToPixel((w.YHigh - imag(z)) * (w.PixBottom - w.PixTop) / w.YSpan + w.PixTop);
    fp_check();
    if (k >= skipped)
      putpixel(column, row, color);
    if (kbhit()) {
      const int ch = getch();
      if (ch == 0)
        getch(); // the scan code of an extended key
      else if (ch == 27)
        return 1;
    }
  }
  return 0;
}
