// The file menus: "BESTANDEN - MENU:", the save menu and loading.
#pragma once

#include <cstdint>
#include <string>

// menuPos, savePos: the entries last chosen in the file and save menus.
void Bestanden(int16_t *menuPos, int16_t *savePos);

// "WEGSCHRIJF - MENU:": EPS portrait, EPS landscape, PCX, parameter file.
// Returns the entry chosen, or initial after ESC.
int16_t Wegschrijven(int16_t initial);

// Loads a parameter file chosen in the directory browser. Returns -1.
int16_t Laden();
