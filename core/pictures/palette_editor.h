// The palette editor on the graphics screen.
#pragma once

#include "core/model/records.h"

// Edits a copy of palette; returns the address of the resulting 17-byte
// palette (valid until the next call), which the caller copies. Entered in
// text mode, it leaves the graphics mode active. L and S read and write the
// palette file "DEFAULT.PAL" in the current directory.
PaletteRecord *ChangeColorsMenu(const PaletteRecord *palette);
