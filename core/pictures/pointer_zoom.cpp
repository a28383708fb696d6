// Wheel and drag zoom on a finished picture, and Z back to the window
// before the last zoom.
#include "core/pictures/pointer_zoom.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/model/history.h"
#include "core/pictures/dispatcher.h"
#include "draw/zoombox.h"
#include "platform/pc.h"
#include "ui/input.h"
#include "ui/message.h"
#include "ui/mxmouse.h"
#include "ui/pointer.h"

namespace {

// The texts this file adds to the key boxes: Dutch, English.
struct Text {
  const char *nl, *en;
};
constexpr Text kBackKey = {"<Z>", "<Z>"};
constexpr Text kBackMeaning = {"Terug: vorige zoom", "Back: previous zoom"};
constexpr Text kMouseLine = {"slepen of wiel: zoomen", "drag or wheel to zoom"};
// The program speaks Dutch until a language can be chosen.
const char *shown(const Text &text) {
  return text.nl;
}

// A rubber band from (ax, ay) to (x, y), drawn in exclusive-or mode so that
// drawing it twice leaves the picture as it was.
void band(int ax, int ay, int x, int y) {
  HideMouse();
  rectangle(ax, ay, x, y);
  ShowMouse();
}

// Follows a drag that began at (ax, ay) until the left button is up; true
// with the release point when the band has width and height.
bool follow_drag(const CoordRecord &w, int ax, int ay, int *rx, int *ry) {
  const int oldColor = getcolor();
  setcolor(getmaxcolor());
  setwritemode(XOR_PUT);
  MouseStatus ms{};
  int px = ax, py = ay;
  band(ax, ay, px, py);
  for (;;) {
    GetMouseStatus(&ms);
    const int x = std::clamp<int>(ms.MouseX, 0, w.PixRight);
    const int y = std::clamp<int>(ms.MouseY, 0, w.PixBottom);
    if (x != px || y != py) {
      band(ax, ay, x, y);
      band(ax, ay, px, py);
      px = x, py = y;
    }
    if (ms.Button != MOUSE_LEFT)
      break;
    idle_wait();
  }
  band(ax, ay, px, py); // the new picture replaces it, or the old one stays
  setwritemode(COPY_PUT);
  setcolor(oldColor);
  *rx = px;
  *ry = py;
  // A plain click, or a shake of the hand, is no drag.
  return std::abs(px - ax) >= 3 && std::abs(py - ay) >= 3;
}

// What the last Z drew, so that the next Z goes on further back.
struct BackState {
  bool valid = false;
  ParamBlock drawn{}; // its diagram and window
  int next = 1;       // history index the next search starts at
} back;

bool same_diagram(const ParamBlock &a, const ParamBlock &b) {
  if (a.ComplexMode != b.ComplexMode || a.CurRecord != b.CurRecord)
    return false;
  return a.ComplexMode ? a.ComplexDiagram == b.ComplexDiagram : a.RealDiagram == b.RealDiagram;
}

bool same_window(const ParamRecord &a, const ParamRecord &b) {
  return a.XMin == b.XMin && a.XMax == b.XMax && a.YMin == b.YMin && a.YMax == b.YMax;
}

} // namespace

bool MouseCanZoom(const CoordRecord &window) {
  return window.PixLeft == 0 && window.PixTop == 0 && window.PixRight > 0 && window.PixBottom > 0;
}

CoordRecord WheelZoomWindow(const CoordRecord &window, const ParamRecord &record, int x, int y,
                            int notches) {
  const double f = std::ldexp(1.0, -std::clamp(notches, -30, 30));
  const double px = window.XLow + x * window.XSpan / window.PixRight;
  const double py = window.YHigh - y * window.YSpan / window.PixBottom;
  // Scaling the record window about the point scales the picture's window
  // (the record's plus its margins) about the same point.
  CoordRecord z = window;
  z.XLow = px - (px - record.XMin) * f;
  z.XHigh = px + (record.XMax - px) * f;
  z.YLow = py - (py - record.YMin) * f;
  z.YHigh = py + (record.YMax - py) * f;
  z.XSpan = z.XHigh - z.XLow;
  z.YSpan = z.YHigh - z.YLow;
  return z;
}

namespace {

// A wheel turn or a press on the picture: true when it chose a window, now
// queued for ZoomBox.
bool zoom_by(const CoordRecord &window, const PointerEvent &event) {
  if (!MouseCanZoom(window) || event.x > window.PixRight || event.y > window.PixBottom)
    return false;
  if (event.kind == PointerEvent::Wheel) {
    QueueMouseZoom(WheelZoomWindow(window, Cur(), event.x, event.y, event.notches));
    return true;
  }
  if (event.kind != PointerEvent::LeftClick)
    return false;
  int rx = 0, ry = 0;
  const bool wasShown = MouseCursorShown();
  ShowMouse();
  const bool dragged = follow_drag(window, event.x, event.y, &rx, &ry);
  if (!wasShown)
    HideMouse();
  if (!dragged)
    return false;
  // As the zoom box takes a drag: x from the anchor to the release, y from
  // the lower to the higher row.
  const ZoomRect r{double(event.x), double(std::max(event.y, ry)), double(rx),
                   double(std::min(event.y, ry))};
  QueueMouseZoom(ZoomCorners(window, r));
  return true;
}

const CoordRecord *boxWindow = nullptr;

bool zoom_from_box(const PointerEvent &event) {
  if (!boxWindow || !zoom_by(*boxWindow, event))
    return false;
  PressKey(KEY_ENTER);
  return true;
}

} // namespace

void WaitForKeyOrMouseZoom(const CoordRecord &window) {
  while (!MouseZoomQueued()) {
    const PointerEvent event = WaitForKeyOrPointer(MouseCanZoom(window));
    if (event.kind == PointerEvent::KeyWaiting)
      return;
    if (event.kind == PointerEvent::RightClick) {
      PressKey(KEY_ESC);
      return;
    }
    if (zoom_by(window, event)) {
      PressKey(KEY_ENTER);
      return;
    }
  }
}

int PictureKeyBox(const char *const *lines, int width, int count, const CoordRecord &window,
                  bool mayZoom) {
  // A zoom the loop did not take (a picture that offers none) is forgotten;
  // one that the ENTER waiting is about to take is not.
  if (!kbhit())
    DropMouseZoom();
  if (!mayZoom || !MouseCanZoom(window))
    return KeyBox(lines, width, count);
  // The key column as the box's own lines have it: up to the dash.
  std::size_t dash = 0;
  for (int i = 0; i < count && dash == 0; ++i)
    if (const char *at = std::strstr(lines[i], " - "))
      dash = static_cast<std::size_t>(at - lines[i]) + 1;
  std::string backLine = shown(kBackKey);
  backLine.resize(std::max(dash, backLine.size() + 1), ' ');
  backLine += "- ";
  backLine += shown(kBackMeaning);
  std::vector<const char *> all(lines, lines + count);
  all.push_back(backLine.c_str());
  all.push_back(shown(kMouseLine));
  boxWindow = &window;
  SetBoxPointerHandler(zoom_from_box);
  const int key = KeyBox(all.data(), width, count + 2);
  SetBoxPointerHandler(nullptr);
  boxWindow = nullptr;
  return key;
}

bool ZoomBack(int16_t *result) {
  const ParamBlock &newest = HPar[0];
  const bool goOn = back.valid && same_diagram(back.drawn, newest) &&
                    same_window(back.drawn.Rec[back.drawn.CurRecord], newest.Rec[newest.CurRecord]);
  const int from = goOn ? back.next : 1;
  const ParamRecord &now = Par.Rec[Par.CurRecord];
  for (int k = from; k < kHistorySize; ++k) {
    const ParamBlock &entry = HPar[k];
    if (!same_diagram(entry, Par) || same_window(entry.Rec[entry.CurRecord], now))
      continue;
    Par = entry;
    Par.Changed = 1;
    const int16_t kind = Par.ComplexMode ? Par.ComplexDiagram : Par.RealDiagram;
    // The drawing pushes this block as entry 0: entry k is then k + 1.
    back = {true, Par, k + 2};
    *result = Tekenen(0, kind);
    return true;
  }
  return false;
}
