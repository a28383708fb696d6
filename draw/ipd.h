// Stepwise complex iteration of start figures, and the drawing of its steps.
#pragma once

#include <cstdint>

#include "draw/coordrecord.h"
#include "draw/drawstyles.h"
#include "draw/shapes.h"
#include "eval/complex.h"

// The function number of the inverse iteration z -> sqrt(z - c).
constexpr int16_t kInverseIteration = 10;

// Iterates start figures drawn with the mouse, forward by z -> z*z + c or,
// with func kInverseIteration, backward by z -> sqrt(z - c), until ESC.
// stepsPerPause below 1 counts as 1. Returns 1 after ESC, -2 when memory is
// short, -3 without a mouse.
int16_t CA(double cRe, double cIm, CoordRecord *coord, int32_t skipped, int32_t stepsPerPause,
           double boundary2, IpdStyle style, int16_t func, int16_t startFigure, uint8_t *screen,
           int16_t juliaVisible);

// The colour of step n: method 0 by figure (colorIdx + n mod m, in 8 bits),
// 1 by step ((n mod m) + 1, but never the marker colour 14), otherwise m.
// m is the highest colour number.
int IPDStepColor(int method, int32_t n, uint8_t colorIdx, int m);

// The marker colour of the both-roots step.
constexpr int kRootMarkerColor = 14;

// Draws one step of the figure. A point figure (startFigure 0) shows its
// orbit as squares joined by a line with the step's value; other figures set
// one pixel per point. For the inverse iteration with key '=' both roots of
// every point are marked and the new figure is read back from the screen;
// count becomes the number of points found (at most the buffer's size).
void IPDPlot(const CoordRecord &coord, PointBuffer &points, const Complex &previous,
             const IpdStyle &style, int32_t n, int32_t skipped, uint8_t colorIdx,
             int16_t startFigure, int &count, int key, int16_t inverse);

// One step of a point figure from previous to z in the given colour.
void IPDDrawLine(const CoordRecord &coord, const Complex &z, const Complex &previous,
                 const IpdStyle &style, int color, int32_t n, int32_t skipped, int key);
