/*
 * Hands back the caller's own palette unedited, so the result aliases the argument.
 */
#include "core/colorsmenu.h"

PaletteRecord *ChangeColorsMenu(const PaletteRecord *palette) {
  return const_cast<PaletteRecord *>(palette);
}
