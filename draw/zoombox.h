// Choosing a rectangle on a drawn picture with keys or mouse.
#pragma once

#include "draw/coordrecord.h"

// Runs one zoom dialogue on the picture of `current`. `result` starts as a
// copy of `current`; after ENTER it holds the chosen plane window (corners in
// order, XSpan and YSpan as computed before ordering, so either may be
// negative); after ESC, or when the chosen rectangle has no width or no
// height, it stays an exact copy. Returns `result`.
CoordRecord &ZoomBox(const CoordRecord &current, CoordRecord &result);

// The zoom rectangle in screen pixels (x1, y1, x2, y2).
struct ZoomRect {
  double x1, y1, x2, y2;
};

// The plane window of rectangle `r` drawn on the picture of `current`
// (PixLeft and PixTop are taken as 0).
CoordRecord ZoomCorners(const CoordRecord &current, const ZoomRect &r);

// A window the user chose with the mouse on the picture (wheel or drag):
// the next ZoomBox returns it at once, without its dialogue.
void QueueMouseZoom(const CoordRecord &result);
bool MouseZoomQueued();
void DropMouseZoom();
