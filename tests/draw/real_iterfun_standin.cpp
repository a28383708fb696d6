// Until the function catalogue is in the build, the diagram tests iterate
// the catalogue's formulas with this stand-in.
#if !__has_include("eval/iterfun.h")
#include <cmath>
#include <cstdint>

double IterFun(int16_t, const char *, int16_t function, int16_t n, double x, double c, int16_t *) {
  for (int i = 0; i < n; ++i) {
    switch (function) {
    case 0:
      x = x * x + c;
      break;
    case 1:
      x = c * x - std::floor(c * x);
      break;
    case 2:
      x = c * std::cos(x);
      break;
    case 3:
      x = c * x * (1 - x);
      break;
    case 4:
      x = -c * x * x * x + (c + 1) * x * x;
      break;
    default:
      x = (1 - std::fabs(2.0 * x - 1)) * c;
      break;
    }
  }
  return x;
}
void PrintError(int16_t) {}
#endif
