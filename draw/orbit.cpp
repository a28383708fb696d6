#include "draw/orbit.h"

int16_t CXBaan(double, double, CoordRecord, int32_t, int32_t, double, int16_t, int16_t, int16_t,
               int16_t, int16_t, const char *, int16_t) {
  return 0;
}
