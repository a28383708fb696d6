#include "draw/stepdiagram.h"

int16_t GA(double, double *, double *, CoordRecord, int32_t, int32_t, double, StepStyle, int16_t,
           StepColors, int16_t, const char *, int16_t, uint8_t *) {
  return 1;
}
int StepDecimals(double) { return 2; }
