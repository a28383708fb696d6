// The window of the stepwise complex tests: 640 x 460 pixels of 1/128 plane
// units each, so that pixels and plane values convert exactly both ways.
#pragma once

#include "draw/coordrecord.h"

namespace ipdtest {

inline CoordRecord ExactWindow() {
  CoordRecord w;
  w.XLow = -320.0 / 128;
  w.XHigh = 319.0 / 128;
  w.XSpan = 639.0 / 128;
  w.YHigh = 230.0 / 128;
  w.YLow = -229.0 / 128;
  w.YSpan = 459.0 / 128;
  w.PixRight = 639;
  w.PixBottom = 459;
  return w;
}

} // namespace ipdtest
