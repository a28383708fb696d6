// The interaction on a finished complex diagram.
#pragma once

#include <cstdint>

#include "draw/coordrecord.h"

int16_t ExitCT(CoordRecord &window);
