// The zoom dialogue: a rectangle in the picture's shape, moved and resized
// with keys or dragged with the mouse, drawn in exclusive-or mode.
#include "draw/zoombox.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/pc.h"
#include "ui/input.h"
#include "ui/message.h"
#include "ui/mxmouse.h"

namespace {

constexpr int kHelpWidth = 33;
constexpr int kHelpLines = 5;

// The cast drops fractions for drawing only; r keeps them, so small steps scaled by ratio still
// add up over several keys.
void draw_rect(const ZoomRect &r) {
  rectangle(static_cast<int>(r.x1), static_cast<int>(r.y1), static_cast<int>(r.x2),
            static_cast<int>(r.y2));
}

// Moves or resizes the rectangle for one key; returns the new step.
int apply_key(int key, ZoomRect &r, int s, double ratio) {
  switch (key) {
  case KEY_UP:
    r.y1 -= s, r.y2 -= s;
    break;
  case KEY_DOWN:
    r.y1 += s, r.y2 += s;
    break;
  case KEY_LEFT:
    r.x1 -= s, r.x2 -= s;
    break;
  case KEY_RIGHT:
    r.x1 += s, r.x2 += s;
    break;
  // The centre stays put while each side edge moves s pixels and the top and bottom s * ratio: on
  // a 640 by 480 picture ratio is 0.75, so s = 4 moves them by 3. Edges may cross; ZoomCorners
  // orders the corners later.
  case KEY_PGUP:
    r.x1 += s, r.y1 += s * ratio, r.x2 -= s, r.y2 -= s * ratio;
    break;
  case KEY_PGDN:
    // The rectangle may grow past the picture, which gives a window larger than the current one.
    r.x1 -= s, r.y1 -= s * ratio, r.x2 += s, r.y2 += s * ratio;
    break;
  case '0':
    // 0 stands for 10, since a step of 0 would leave the move and resize keys without effect.
    return 10;
  default:
    if (key >= '1' && key <= '9')
      return key - '0';
    break;
  }
  return s;
}

// Follows a drag with the left button held: the rubber band runs from the
// anchor to the pointer. Leaves the last band on the screen as the rectangle.
void drag(ZoomRect &r, MouseStatus &ms) {
  setwritemode(XOR_PUT);
  draw_rect(r);
  GetMouseStatus(&ms);
  const int ax = ms.MouseX, ay = ms.MouseY;
  int px = ax, py = ay;
  HideMouse();
  // This first band is a single point, but it must be drawn because the loop erases the band at
  // px, py on the first movement.
  draw_rect({double(ax), double(ay), double(px), double(py)});
  ShowMouse();
  while (ms.Button == MOUSE_LEFT) {
    idle_wait();
    GetMouseStatus(&ms);
    if (ms.MouseX == px && ms.MouseY == py)
      continue;
    HideMouse();
    // Drawing a band a second time in exclusive-or mode restores the picture, so the new band may
    // go on before the old one comes off.
    draw_rect({double(ax), double(ay), double(ms.MouseX), double(ms.MouseY)});
    draw_rect({double(ax), double(ay), double(px), double(py)});
    ShowMouse();
    px = ms.MouseX, py = ms.MouseY;
  }
  r.x1 = ax;
  r.x2 = px;
  // Screen rows count downwards, so the larger one is the lower edge and becomes YLow in
  // ZoomCorners. The x values keep the drag's direction, and a drag to the left gives a negative
  // XSpan.
  r.y1 = std::max(ay, py);
  r.y2 = std::min(ay, py);
}

} // namespace

CoordRecord ZoomCorners(const CoordRecord &current, const ZoomRect &r) {
  CoordRecord w = current;
  w.XLow = current.XLow + r.x1 * current.XSpan / current.PixRight;
  w.XHigh = current.XLow + r.x2 * current.XSpan / current.PixRight;
  w.YLow = current.YHigh - r.y1 * current.YSpan / current.PixBottom;
  w.YHigh = current.YHigh - r.y2 * current.YSpan / current.PixBottom;
  // The spans are taken before the swaps and keep their sign. With YHigh = 1, YSpan = 2 and
  // PixBottom = 400, y1 = 100 and y2 = 300 give 0.5 and -0.5: YSpan is -1, while the corners end
  // as -0.5 and 0.5.
  w.XSpan = w.XHigh - w.XLow;
  w.YSpan = w.YHigh - w.YLow;
  if (w.YLow > w.YHigh)
    std::swap(w.YLow, w.YHigh);
  if (w.XHigh < w.XLow)
    std::swap(w.XLow, w.XHigh);
  return w;
}

namespace {
bool zoomQueued = false;
// Holds a meaningful window only while zoomQueued is set; a second queued window replaces the
// first.
CoordRecord queuedZoom{};
} // namespace

void QueueMouseZoom(const CoordRecord &result) {
  queuedZoom = result;
  zoomQueued = true;
}

bool MouseZoomQueued() {
  return zoomQueued;
}

void DropMouseZoom() {
  zoomQueued = false;
}

CoordRecord &ZoomBox(const CoordRecord &current, CoordRecord &result) {
  if (zoomQueued) {
    // Clearing the flag makes the window count once, so the next call opens the dialogue again.
    zoomQueued = false;
    result = queuedZoom;
    return result;
  }
  result = current;
  const char *help[kHelpLines] = {
      "ENTER    - Start uitvergroten    ", "ESCAPE   - Uitvergroten afbreken ",
      "PGUP     - Rechthoek kleiner     ", "PGDN     - Rechthoek groter      ",
      "0..9     - N pixels overslaan    "};
  if (KeyBox(help, kHelpWidth, kHelpLines) == KEY_ESC)
    return result;
  help[0] = "ENTER     - Verder uitvergroten";

  MouseStatus ms;
  DetectMouse(&ms);
  const bool mouse = ms.Present != 0;
  if (mouse)
    ShowMouse();
  const int oldColor = getcolor();
  setcolor(getmaxcolor());
  const double ratio = double(current.PixBottom + 1) / double(current.PixRight + 1);
  int s = 1;
  ZoomRect r{double(current.PixLeft), double(current.PixTop), double(current.PixRight),
             double(current.PixBottom)};

  int key = 0;
  while (key != KEY_ENTER && key != KEY_ESC) {
    if (!kbhit()) {
      if (mouse) {
        GetMouseStatus(&ms);
        if (ms.Button == MOUSE_LEFT) {
          drag(r, ms);
          continue;
        }
      }
      idle_wait();
      continue;
    }
    key = getkey();
    if (key == KEY_F1) {
      HideMouse();
      setwritemode(COPY_PUT);
      KeyBox(help, kHelpWidth, kHelpLines);
      setwritemode(XOR_PUT);
      if (mouse)
        ShowMouse();
      // The key that closed the help box is ignored and key still holds KEY_F1, so ESC there does
      // not end the dialogue.
      continue;
    }
    draw_rect(r);
    setwritemode(XOR_PUT);
    // A digit changes only s, which takes effect from the next key: 5 and then KEY_LEFT moves the
    // rectangle 5 pixels.
    s = apply_key(key, r, s, ratio);
    draw_rect(r);
  }

  setcolor(oldColor);
  HideMouse();
  setwritemode(COPY_PUT);
  if (key == KEY_ENTER) {
    // Kept apart from result until it is checked: a click without movement leaves x1 equal to x2,
    // so XSpan is 0.
    CoordRecord chosen = ZoomCorners(current, r);
    // A rectangle without width or height is no window: keep the old one.
    if (chosen.XSpan != 0 && chosen.YSpan != 0 && std::isfinite(chosen.XSpan) &&
        std::isfinite(chosen.YSpan))
      result = chosen;
  }
  return result;
}
