/*
 * Returns the starting row unchanged and reads nothing from the block.
 */
#include "core/gegevens.h"

int16_t Gegevens(int16_t row, ParamBlock *, int16_t) { return row; }
