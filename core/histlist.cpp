/*
 * Returns at once, leaving the caller's variable as it was.
 */
#include "core/histlist.h"

void HistList(int16_t &) {}
