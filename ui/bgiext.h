// Video BIOS and screen copies of the graphics page as four bit planes.
#pragma once

#include <cstdint>

// Current BIOS video mode.
uint8_t GetGraphMode();
// Bytes of a copy of the graphics screen in the current mode (four planes of
// 80 bytes a row); 0 for a mode without a copy.
int32_t GetScreenSize();
// Copies the screen into buffer (4 * planeSize bytes: plane 0 first, 80 bytes
// a row, leftmost pixel in the top bit); returns buffer.
void *GetScreen(unsigned planeSize, void *buffer);
// Copies buffer back onto the screen of the current graphics mode; returns 0.
int PutScreen(unsigned planeSize, const void *buffer);
// Zeroes the first words 16-bit words of each plane in planeMask.
void ClearScreen(uint8_t planeMask, unsigned words);
