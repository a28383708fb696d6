// Pieces shared by the interaction loops after a real and after a complex
// picture.
#pragma once

#include <cstdint>

#include "draw/coordrecord.h"

// Reads keys until ESC; the others are ignored.
void WaitForEscape();

// Back to the text mode of start-up, white on black, for the menus.
void LeaveToTextMode();

// How a key ends the interaction loop on a picture: not at all, or with the
// result of the drawing that followed.
struct PictureOutcome {
  bool done = false;
  int16_t result = 0;
};
// Back to text mode for the menus: the loop ends with result 0.
PictureOutcome LeavePicture();

// The two opening screens on a finished picture: a beep of beepHz, then
// "[ ESC ] = Coords." until ESC (the axes drawn over the picture), then
// "[ ESC ] = Menu." until ESC. The top-left corner up to (140, cornerBottom)
// is saved under the messages and put back (Stelsel also brings the
// window's spans up to date, as it does everywhere). False when there is no memory
// for the corner: nothing is shown then.
bool ShowOpeningScreens(CoordRecord &window, int cornerBottom, unsigned beepHz);

// The save menu from a picture: the screen is copied, the text-mode menu
// runs, and the picture comes back with the palette Pal.
void SaveMenuFromPicture();
