// The window of one diagram: the plane rectangle that is shown, the screen
// rectangle it is shown in, and which axes are drawn.
#pragma once

#include <cstdint>
#include <cstring>

struct CoordRecord {
  double XLow = 0;  // plane value at the left edge of the plot area
  double YLow = 0;  // plane value at the bottom edge
  double XHigh = 0; // plane value at the right edge
  double YHigh = 0; // plane value at the top edge
  double XSpan = 0; // horizontal extent of the plane rectangle
  double YSpan = 0; // vertical extent of the plane rectangle
  int16_t PixLeft = 0;
  int16_t PixTop = 0;
  int16_t PixRight = 0;
  int16_t PixBottom = 0;
  int16_t AxisFlags = 0; // AXIS_* bits below
};

// The record's stored size: six doubles and five int16 values, no padding.
constexpr std::size_t kCoordRecordBytes = 58;

// AxisFlags bits.
enum : int16_t {
  AXIS_GRID = 1,       // dotted grid lines through every tick
  AXIS_NUMBERS = 4,    // a number at every tick
  AXIS_VERTICAL = 8,   // the vertical axis with its ticks
  AXIS_HORIZONTAL = 16 // the horizontal axis with its ticks
};

// Two windows are the same only when all 58 bytes of their fields agree
// (so a negative span or -0.0 counts as a change).
inline bool SameWindow(const CoordRecord &a, const CoordRecord &b) {
  return std::memcmp(&a, &b, kCoordRecordBytes) == 0;
}

// Height of the data bar at the bottom of the screen when it is shown (on the
// 640 x 480 screen; DataBarHeight() on a scaled one).
constexpr int kDataBarHeight = 20;
int DataBarHeight();

// Builds the window of a diagram from a record's range (XMin..XMax,
// YMin..YMax) with 4% margins on every side. realStepKind: a real diagram of
// kinds 0 to 3 (square plane scale); combined: the real web and step diagram
// (kind 3), whose web takes the lower left quarter. maxx, maxy: the screen's
// last column and row; barHeight: 20 with the data bar, else 0.
// With the screen's aspect kept (see below) on a screen whose W : H differs
// from 4 : 3, the plane rectangle grows in one direction about its centre
// so that a plane unit is as long across and up as on the 640 x 480 screen.
CoordRecord BuildCoordRecord(double xMin, double xMax, double yMin, double yMax, bool realStepKind,
                             bool combined, int maxx, int maxy, int barHeight);

// Whether windows keep the 640 x 480 screen's aspect on other screens
// (quirnel-render; off in the program, whose screens are mapped as they are).
void SetKeepScreenAspect(bool keep);
