/*
 * Returns 0 at once without touching the record, even when null.
 */
#include "core/exitrt.h"

int16_t ExitRT(CoordRecord *) { return 0; }
