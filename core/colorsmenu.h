// The palette editor on the graphics screen.
#pragma once

struct PaletteRecord;

// Edits a copy of palette; returns the address of the resulting 17-byte
// palette (valid until the next call), which the caller copies. Entered in
// text mode, it leaves the graphics mode active.
PaletteRecord *ChangeColorsMenu(const PaletteRecord *palette);
