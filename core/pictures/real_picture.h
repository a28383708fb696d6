// The interaction on a finished real diagram: axes, key menu, zoom, switches
// to related diagrams, the save menu, and the way back to text mode.
#pragma once

#include <cstdint>

#include "draw/coordrecord.h"

int16_t ExitRT(CoordRecord *window);
