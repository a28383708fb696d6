// Placeholders for the complex diagrams until they are built: each draws
// nothing and reports a complete picture.
#include "draw/fractal.h"

int16_t FJuliBrot(double, double, CoordRecord, int32_t, int32_t, double, int16_t, int16_t, int16_t,
                  int16_t) {
  return 0;
}
int16_t IJuliBrot(double, double, CoordRecord, int32_t, int32_t, double, int16_t, int16_t, int16_t,
                  int16_t) {
  return 0;
}
int16_t JuliaInv(double, double, double, double, CoordRecord, int32_t, int32_t, int16_t) {
  return 0;
}
