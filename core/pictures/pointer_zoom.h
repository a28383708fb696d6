// The mouse on a finished picture: the wheel zooms about the pointer, a left
// drag zooms into its rubber band, Z goes back to the window before the last
// zoom. A zoom chosen with the mouse is queued for ZoomBox and ENTER put into
// the keyboard buffer, so the interaction loop zooms as its ENTER does.
#pragma once

#include <cstdint>

#include "core/model/records.h"
#include "draw/coordrecord.h"

// Whether the mouse may zoom the picture of this window (the combined web
// and step diagram, the only one not at the top left, may not).
bool MouseCanZoom(const CoordRecord &window);

// The record window (XMin .. YMax of `record`, in the corners of a copy of
// `window`) after `notches` of the wheel at pixel (x, y): each notch forward
// halves the width and height, each notch back doubles them, and the plane
// point under the pointer stays under it.
CoordRecord WheelZoomWindow(const CoordRecord &window, const ParamRecord &record, int x, int y,
                            int notches);

// Waits for a key, which stays in the keyboard buffer, or a zoom with the
// mouse on the picture (then queued, with ENTER waiting). A right click is
// ESC. Returns at once while a zoom is queued.
void WaitForKeyOrMouseZoom(const CoordRecord &window);

// The picture's key box: the lines given, and where the picture may be
// zoomed (mayZoom, and the mouse can zoom its window) the lines of Z and of
// the mouse, which then zooms meanwhile. Returns the key as KeyBox does.
int PictureKeyBox(const char *const *lines, int width, int count, const CoordRecord &window,
                  bool mayZoom = true);

// Z: draws the latest earlier history entry of the same diagram whose
// window differs (each Z further back). False, with nothing drawn, when
// there is none; otherwise *result is what the drawing returned.
bool ZoomBack(int16_t *result);
