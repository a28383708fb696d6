// Globals set up at start-up that live for the whole run: the text mode to
// return to and the off-screen copy of the graphics screen.
#pragma once

#include <cstdint>

// BIOS video mode found at start-up; every return to text mode sets it again.
extern uint8_t Crt;

// Copy of the graphics screen as four bit planes (GetScreen/PutScreen,
// ui/bgiext.h): GetScreenSize() bytes, allocated once at start-up.
extern uint8_t *Screen;
// Bytes per plane of Screen: a quarter of its size.
extern uint16_t PlaneSize;

// Leaves graphics (or clears the text screen): sets the BIOS mode Crt again.
void TextModeCrt();
