// The settings menus: arithmetic, linking, data bar, axes, stepwise
// iteration and colours. Every menu gets and updates its remembered entry.
#pragma once

#include <cstdint>

// Root menu "INSTELLINGEN - MENU:". result: its own position; the others:
// the positions of Layout, InstCoords, InstSI and InstKleuren. Returns 27.
int16_t Instellingen(int16_t *result, int16_t *layoutPos, int16_t *coordsPos, int16_t *siPos,
                     int16_t *colorsPos);

// "SCHERMOPMAAK - MENU:". Returns 27.
int16_t Layout(int16_t *result, int16_t *coordsPos, int16_t *siPos, int16_t *colorsPos);

// Submenus; current is the entry to start on, the result the entry chosen
// last before ESC.
int16_t InstCoords(int16_t current);
int16_t InstSI(int16_t current);
int16_t InstKleuren(int16_t current);
