/*
 * Draws nothing and returns 0 for every argument, leaving JuliaVisible untouched.
 */
#include "core/tekenen.h"

int16_t JuliaVisible = 0;

int16_t Tekenen(int16_t, int16_t) { return 0; }
