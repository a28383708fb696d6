/*
 * Returns 1 at once without reading the block, so null is accepted.
 */
#include "core/toongegevens.h"

int16_t ToonGegevens(ParamBlock *, int16_t, int16_t) { return 1; }
