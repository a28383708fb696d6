// Start figures of the stepwise complex iteration: a point, line, rectangle
// or circle drawn with the mouse, sampled into one complex number per pixel.
#pragma once

#include <vector>

#include "draw/coordrecord.h"
#include "eval/complex.h"

// The points of a figure, index 0 first. It starts with room for
// kPointBufferPoints (every rectangle on a 640x480 screen fits) and grows
// when a figure needs more, so every point of a figure is kept.
using PointBuffer = std::vector<Complex>;
constexpr int kPointBufferPoints = 2241;
// A circle never takes more points than this, however stretched the window
// makes it on the screen.
constexpr int kMaxCirclePoints = 1 << 18;

// Results of DefineShape and CreateShape besides a count.
enum : int { SHAPE_OTHER_KIND = -1, SHAPE_ESCAPE = -2, SHAPE_DELETE = -3 };

// The complex number of pixel (px, py) of the diagram's window, and the pixel
// of a complex number (truncated towards zero, kept within int range).
Complex PixelToComplex(const CoordRecord &coord, int px, int py);
void ComplexToPixel(const CoordRecord &coord, Complex z, int &px, int &py);

// Lets the user define a figure (0 point, 1 line, 2 rectangle, 3 circle) with
// the mouse. x1, y1: the first point in pixels; x2, y2: the second point, or
// for a circle x2 = the radius and y2 = 0. Returns 0, SHAPE_ESCAPE (ESC) or
// SHAPE_DELETE (Del); the write mode is copy on every return.
int DefineShape(int figure, const CoordRecord &coord, int &x1, int &y1, int &x2, int &y2);

// Defines a figure of the given kind and stores its points in colour 15.
// Returns the number of points stored (0 for a figure of no length),
// SHAPE_ESCAPE, SHAPE_DELETE, or SHAPE_OTHER_KIND for an unknown kind.
int CreateShape(PointBuffer &points, const CoordRecord &coord, int figure);

// Stores and draws the pixels of the line (x1, y1)-(x2, y2) from index first
// on. Returns the index behind the last point stored; 0 for a line of
// length 0, which stores nothing.
int StoreLine(const CoordRecord &coord, int x1, int y1, int x2, int y2, int color, int first,
              PointBuffer &points);
// The four sides one after another from index 0; returns the running index
// after the last side (2w + 2h + 4 for w by h pixels).
int StoreRectangle(const CoordRecord &coord, int x1, int y1, int x2, int y2, int color,
                   PointBuffer &points);
// The dots of the circle of pixel radius r around (cx, cy), round in the
// complex plane; returns their number.
int StoreCircle(const CoordRecord &coord, int cx, int cy, int r, int color, PointBuffer &points);
// Draws the circle's dots only (in the write mode in force).
void Circle(const CoordRecord &coord, int cx, int cy, int r);
// Number of dots of that circle.
int CirclePointCount(const CoordRecord &coord, int r);
