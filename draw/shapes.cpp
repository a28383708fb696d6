// Start figures: defining them with the mouse (with a rubber band that shows
// while the program waits) and sampling them pixel by pixel.
#include "draw/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "draw/coords.h"
#include "platform/pc.h"
#include "text/catalogue.h"
#include "ui/input.h"
#include "ui/message.h"
#include "ui/mxmouse.h"

Complex PixelToComplex(const CoordRecord &coord, int px, int py) {
  return complex((px + coord.PixLeft) * coord.XSpan / (coord.PixRight - coord.PixLeft) + coord.XLow,
                 coord.YHigh -
                     coord.YSpan / (coord.PixBottom - coord.PixTop) * (py + coord.PixTop));
}

void ComplexToPixel(const CoordRecord &coord, Complex z, int &px, int &py) {
  px = ClampToPixel((z.re - coord.XLow) * coord.PixRight / coord.XSpan + coord.PixLeft);
  py = ClampToPixel((coord.YHigh - z.im) * (coord.PixBottom - coord.PixTop) / coord.YSpan +
                    coord.PixTop);
}

namespace {

// A dot drawn as a line of length 0, so that it obeys the write mode.
void dot(int x, int y) {
  line(x, y, x, y);
}

void store(PointBuffer &points, int index, Complex z) {
  if (index >= static_cast<int>(points.size()))
    points.resize(std::max<std::size_t>(index + 1, points.size() * 2));
  points[index] = z;
}

struct CircleShape {
  double rx, ry;
  int count;
};

// The circle is round in the complex plane: an ellipse on the screen when
// the two scales differ.
CircleShape circle_shape(const CoordRecord &coord, int r) {
  CircleShape s;
  s.rx = r;
  s.ry = r * (static_cast<double>(coord.PixBottom) / coord.PixRight) / (coord.YSpan / coord.XSpan);
  const double wanted = std::max(std::fabs(s.rx), std::fabs(s.ry)) * 6.283185307179586;
  if (!(wanted >= 1)) // also a window without height or width
    s.count = 0;
  else
    s.count = wanted >= kMaxCirclePoints ? kMaxCirclePoints : static_cast<int>(wanted);
  return s;
}

template <typename EachDot>
void for_each_circle_dot(const CircleShape &s, int cx, int cy, EachDot each) {
  for (int i = 0; i < s.count; ++i) {
    const double angle = i * (360.0 / s.count) * 0.017453292519943295;
    each(i, ClampToPixel(std::cos(angle) * s.rx + cx), ClampToPixel(std::sin(angle) * s.ry + cy));
  }
}

void show_position(const CoordRecord &coord, int x, int y) {
  const Complex z = PixelToComplex(coord, x, y);
  char text[160];
  std::snprintf(text, sizeof text, "z = (%2.2f + %2.2fi)", z.re, z.im);
  print_message(0, coord.PixBottom + 1, text, getmaxcolor(), 28);
}

bool moved(const MouseStatus &ms) {
  return ms.MotionX != 0 || ms.MotionY != 0;
}

// The rubber band of the second phase, drawn in exclusive-or mode: drawing
// it twice leaves the screen as it was.
void rubber_band(int figure, const CoordRecord &coord, int x1, int y1, int x2, int y2, int r) {
  if (figure == 1)
    line(x1, y1, x2, y2);
  else if (figure == 2)
    rectangle(x1, y1, x2, y2);
  else
    Circle(coord, x1, y1, r);
}

} // namespace

int CirclePointCount(const CoordRecord &coord, int r) {
  return circle_shape(coord, r).count;
}

void Circle(const CoordRecord &coord, int cx, int cy, int r) {
  for_each_circle_dot(circle_shape(coord, r), cx, cy, [](int, int px, int py) { dot(px, py); });
}

int StoreCircle(const CoordRecord &coord, int cx, int cy, int r, int color, PointBuffer &points) {
  setcolor(color);
  const CircleShape s = circle_shape(coord, r);
  for_each_circle_dot(s, cx, cy, [&](int i, int px, int py) {
    store(points, i, PixelToComplex(coord, px, py));
    dot(px, py);
  });
  return s.count;
}

int StoreLine(const CoordRecord &coord, int x1, int y1, int x2, int y2, int color, int first,
              PointBuffer &points) {
  setcolor(color);
  const int dx = x2 - x1, dy = y2 - y1;
  const double len = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  if (len == 0)
    return 0;
  const int steps = static_cast<int>(len);
  const double ux = dx / len, uy = dy / len;
  for (int i = 0; i <= steps; ++i) {
    const int px = static_cast<int>(i * ux + x1), py = static_cast<int>(i * uy + y1);
    store(points, first + i, PixelToComplex(coord, px, py));
    dot(px, py);
  }
  return first + steps + 1;
}

// Each side starts where the previous one ended; a side of length 0 gives
// index 0, so a rectangle without height keeps no points.
int StoreRectangle(const CoordRecord &coord, int x1, int y1, int x2, int y2, int color,
                   PointBuffer &points) {
  int next = StoreLine(coord, x1, y1, x2, y1, color, 0, points);
  next = StoreLine(coord, x2, y1, x2, y2, color, next, points);
  next = StoreLine(coord, x2, y2, x1, y2, color, next, points);
  return StoreLine(coord, x1, y2, x1, y1, color, next, points);
}

int DefineShape(int figure, const CoordRecord &coord, int &x1, int &y1, int &x2, int &y2) {
  const bool circle = figure == 3;
  const char *help[4] = {Tx(Txt::ShapeGoOn), circle ? Tx(Txt::ShapeCentre) : Tx(Txt::ShapeStart),
                         circle ? Tx(Txt::ShapeRadius) : Tx(Txt::ShapeEnd), Tx(Txt::ShapeBack)};
  setcolor(getmaxcolor());

  // First phase: the pointer wanders until the left button fixes the first
  // point. A point figure is wherever the pointer is now.
  MouseStatus ms{};
  for (;;) {
    GetMouseStatus(&ms);
    x1 = ms.MouseX;
    y1 = ms.MouseY;
    if (moved(ms))
      show_position(coord, x1, y1);
    if (figure == 0) {
      x2 = y2 = 0;
      return 0;
    }
    if (kbhit()) {
      const int key = getkey();
      if (key == KEY_F1) {
        HideMouse();
        KeyBox(help, 30, 4);
        ShowMouse();
      } else if (key == KEY_ESC) {
        return SHAPE_ESCAPE;
      } else if (key == KEY_DEL) {
        return SHAPE_DELETE;
      }
    }
    if (ms.Button == MOUSE_LEFT)
      break;
    idle_wait();
  }

  // Second phase: the rubber band follows the pointer until the right
  // button; the end point is that of the reading before it.
  setwritemode(XOR_PUT);
  MouseStatus previous = ms;
  for (;;) {
    x2 = previous.MouseX;
    y2 = previous.MouseY;
    if (moved(previous)) {
      setwritemode(COPY_PUT);
      show_position(coord, x2, y2);
      setwritemode(XOR_PUT);
    }
    MouseStatus now{};
    GetMouseStatus(&now);
    int r = 0;
    if (circle) {
      const double ddx = x2 - x1, ddy = y2 - y1;
      r = ClampToPixel(std::sqrt(ddx * ddx + ddy * ddy));
      x2 = r;
      y2 = 0;
    }
    if (now.Button == MOUSE_RIGHT)
      break;
    // Drawn once before the wait and once after it, so that the figure is
    // seen while the program waits and the screen is unchanged afterwards.
    HideMouse();
    rubber_band(figure, coord, x1, y1, now.MouseX, now.MouseY, r);
    ShowMouse();
    auto remove_band = [&] {
      HideMouse();
      rubber_band(figure, coord, x1, y1, now.MouseX, now.MouseY, r);
      ShowMouse();
    };
    if (kbhit()) {
      const int key = getkey();
      if (key == KEY_F1) {
        setwritemode(COPY_PUT);
        KeyBox(help, 30, 4);
        setwritemode(XOR_PUT);
      } else if (key == KEY_ESC || key == KEY_DEL) {
        remove_band();
        setwritemode(COPY_PUT);
        return key == KEY_ESC ? SHAPE_ESCAPE : SHAPE_DELETE;
      }
    }
    idle_wait();
    remove_band();
    previous = now;
  }
  HideMouse();
  setwritemode(COPY_PUT);
  return 0;
}

int CreateShape(PointBuffer &points, const CoordRecord &coord, int figure) {
  if (figure < 0 || figure > 3)
    return SHAPE_OTHER_KIND;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  const int result = DefineShape(figure, coord, x1, y1, x2, y2);
  if (result < 0)
    return result;
  switch (figure) {
  case 0:
    store(points, 0, PixelToComplex(coord, x1, y1));
    return 1;
  case 1:
    return StoreLine(coord, x1, y1, x2, y2, 15, 0, points);
  case 2:
    return StoreRectangle(coord, x1, y1, x2, y2, 15, points);
  default:
    return StoreCircle(coord, x1, y1, x2, 15, points);
  }
}
