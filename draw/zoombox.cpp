#include "draw/zoombox.h"

CoordRecord &ZoomBox(const CoordRecord &current, CoordRecord &result) {
  result = current;
  return result;
}
CoordRecord ZoomCorners(const CoordRecord &current, const ZoomRect &) { return current; }
