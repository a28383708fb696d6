// Stepwise complex iteration: every point of a start figure is mapped at
// once, step after step, forward by z -> z*z + c or backward by
// z -> sqrt(z - c); the user paces it with keys and the mouse.
#include "draw/ipd.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "draw/coords.h"
#include "draw/escwatch.h"
#include "eval/fpfault.h"
#include "platform/pc.h"
#include "text/catalogue.h"
#include "ui/bgiext.h"
#include "ui/input.h"
#include "ui/message.h"
#include "ui/mxmouse.h"

namespace {

// What a wait between steps decided.
enum class WaitResult { Step, NewFigure, Escape };

// How the steps of one figure ended.
enum class FigureEnd {
  NewFigure,   // escaped, or a click, a move, Del during a wait
  EarlyEscape, // escaped (or ran out of steps) before its first wait
  Escape       // ESC: back to the menu of keys
};

bool moved(const MouseStatus &ms) {
  return ms.MotionX != 0 || ms.MotionY != 0;
}

class SteppingSession {
public:
  SteppingSession(Complex c, CoordRecord &coord, int32_t skipped, int32_t stepsPerPause,
                  double boundary2, const IpdStyle &style, bool inverse, int figure,
                  const uint8_t *screen, bool juliaVisible, PointBuffer &points,
                  std::vector<uint8_t> &strip)
      : c_(c), coord_(coord), skipped_(skipped),
        stepsPerPause_(std::max<int32_t>(stepsPerPause, 1)), boundary2_(boundary2), style_(style),
        inverse_(inverse), figure_(figure), screen_(screen), juliaVisible_(juliaVisible),
        points_(points), strip_(strip) {}

  // Runs figures until ESC.
  void run() {
    for (;;) {
      MouseStatus ms{};
      GetMouseStatus(&ms); // clears the motion counters
      int count = CreateShape(points_, coord_, figure_);
      put_strip();
      if (count == SHAPE_ESCAPE)
        return;
      if (count == SHAPE_DELETE) {
        HideMouse();
        restore_background();
        ShowMouse();
        continue;
      }
      if (count <= 0) // a figure of no length: a point at the pointer instead
        count = CreateShape(points_, coord_, 0);
      colorIdx_ = colorIdx_ >= getmaxcolor() ? 0 : static_cast<uint8_t>(colorIdx_ + 1);
      const FigureEnd end = iterate_figure(count);
      if (end == FigureEnd::Escape)
        return;
      if (end == FigureEnd::EarlyEscape && !hold_until_pointer_moves())
        return;
    }
  }

private:
  bool point_figure() const { return figure_ == 0; }

  void put_strip() { putimage(0, getmaxy() - 20, strip_.data(), COPY_PUT); }

  // The picture without the drawn steps: the Julia set below them, or an
  // empty screen, the axes and the data bar.
  void restore_background() {
    if (juliaVisible_ && screen_ != nullptr)
      PutScreen(static_cast<unsigned>(GetScreenSize() / 4), screen_);
    else
      cleardevice();
    Stelsel(&coord_);
    put_strip();
  }

  void map_points(int count) {
    fp_clear();
    for (int i = 0; i < count; ++i) {
      Complex &z = points_[i];
      z = inverse_ ? c_sqrt(csub(z, c_)) : cadd(cmul(z, z), c_);
    }
    fp_check();
  }

  bool escaped(int count) const {
    for (int i = 0; i < count; ++i)
      if (c_abs(points_[i]) > boundary2_)
        return true;
    return false;
  }

  void negate_points(int count) {
    for (int i = 0; i < count; ++i)
      points_[i] = cneg(points_[i]);
  }

  // The steps of one figure.
  FigureEnd iterate_figure(int count) {
    Complex previous{};
    bool waited = false;
    for (int32_t n = 0;; ++n) {
      if (point_figure())
        previous = points_[0];
      map_points(count);
      const bool waitNow = n >= skipped_ && n % stepsPerPause_ == 0;
      if (waitNow) {
        waited = true;
        const WaitResult r = wait(count);
        if (r == WaitResult::Escape)
          return FigureEnd::Escape;
        if (r == WaitResult::NewFigure)
          return FigureEnd::NewFigure;
      } else if (watch_.pressed(static_cast<uint32_t>(count))) {
        // Skipped steps and the steps between two waits still notice ESC.
        return FigureEnd::Escape;
      }
      if (n >= skipped_) {
        HideMouse();
        IPDPlot(coord_, points_, previous, style_, n, skipped_, colorIdx_,
                static_cast<int16_t>(figure_), count, key_, inverse_ ? 1 : 0);
        ShowMouse();
      }
      if ((!inverse_ && escaped(count)) || n == INT32_MAX)
        return waited ? FigureEnd::NewFigure : FigureEnd::EarlyEscape;
    }
  }

  // A figure that escaped before its first wait would escape again at once
  // if it started at the same place: the next one waits until the pointer
  // moves (or, for a figure drawn with the buttons, until no button is
  // held). Meanwhile ESC leaves (false), Del clears the screen and F1 shows
  // the help.
  bool hold_until_pointer_moves() {
    for (;;) {
      MouseStatus ms{};
      GetMouseStatus(&ms);
      if (moved(ms) || (!point_figure() && ms.Button == MOUSE_NONE))
        return true;
      if (kbhit()) {
        const int key = getkey();
        if (key == KEY_ESC)
          return false;
        if (key == KEY_DEL) {
          HideMouse();
          restore_background();
          ShowMouse();
        } else if (key == KEY_F1) {
          show_help();
        }
      }
      idle_wait();
    }
  }

  void show_help() {
    const char *forwardHelp[3] = {Tx(Txt::IpdIterate), Tx(Txt::IpdBack), Tx(Txt::IpdClear)};
    const char *inverseHelp[6] = {point_figure() ? " " : Tx(Txt::IpdBoth),
                                  Tx(Txt::IpdPositive),
                                  Tx(Txt::IpdNegative),
                                  Tx(Txt::IpdRandom),
                                  Tx(Txt::IpdClear),
                                  Tx(Txt::IpdBack)};
    KeyBox(inverse_ ? inverseHelp : forwardHelp, 30, inverse_ ? 6 : 3);
  }

  WaitResult wait(int count) {
    bool leftDown = false;
    for (;;) {
      if (!point_figure()) {
        MouseStatus ms{};
        GetMouseStatus(&ms);
        if (ms.Button == MOUSE_LEFT) {
          leftDown = true;
          break;
        }
        if (!kbhit()) {
          idle_wait();
          continue;
        }
        key_ = getkey();
      } else {
        key_ = getkey();
        if (inverse_ && key_ == '=') // both roots are not offered for one point
          continue;
      }
      if (key_ == KEY_ENTER || key_ == '+' || key_ == '-' || key_ == '=')
        break;
      if (key_ == KEY_ESC)
        return WaitResult::Escape;
      if (key_ == KEY_DEL) {
        HideMouse();
        restore_background();
        ShowMouse();
        break;
      }
      if (key_ == KEY_F1)
        show_help();
    }
    if (leftDown || key_ == KEY_DEL)
      return WaitResult::NewFigure;
    if (inverse_) {
      if (key_ == '-' || (key_ == KEY_ENTER && std::rand() % 2 == 0))
        negate_points(count);
    }
    // A move of the pointer starts a new figure there; the key is handed on,
    // so that the orbit of a point follows the pointer.
    MouseStatus ms{};
    GetMouseStatus(&ms);
    if (moved(ms)) {
      ungetch(key_);
      return WaitResult::NewFigure;
    }
    return WaitResult::Step;
  }

  Complex c_;
  CoordRecord &coord_;
  int32_t skipped_;
  int32_t stepsPerPause_;
  double boundary2_;
  IpdStyle style_;
  bool inverse_;
  int figure_;
  const uint8_t *screen_;
  bool juliaVisible_;
  PointBuffer &points_;
  std::vector<uint8_t> &strip_;
  uint8_t colorIdx_ = 0;
  int key_ = 0;
  EscapeWatch watch_;
};

} // namespace

int16_t CA(double cRe, double cIm, CoordRecord *coord, int32_t skipped, int32_t stepsPerPause,
           double boundary2, IpdStyle style, int16_t func, int16_t startFigure, uint8_t *screen,
           int16_t juliaVisible) {
  PointBuffer points;
  std::vector<uint8_t> strip;
  const int maxy = getmaxy();
  try {
    points.resize(kPointBufferPoints);
    strip.resize(imagesize(0, maxy - 20, getmaxx(), maxy) + 1);
  } catch (const std::bad_alloc &) {
    return -2;
  }
  getimage(0, maxy - 20, getmaxx(), maxy, strip.data());

  MouseStatus ms{};
  DetectMouse(&ms);
  if (!ms.Present)
    return -3;

  ShowMouse();
  fillsettingstype fill{};
  getfillsettings(&fill);
  setfillstyle(SOLID_FILL, getmaxcolor());
  // A figure kind from a damaged file counts as a point.
  const int figure = startFigure >= 0 && startFigure <= 3 ? startFigure : 0;
  SteppingSession session(complex(cRe, cIm), *coord, skipped, stepsPerPause, boundary2, style,
                          func == kInverseIteration, figure, screen, juliaVisible != 0, points,
                          strip);
  try {
    session.run();
  } catch (const std::bad_alloc &) {
    setfillstyle(fill.pattern, fill.color);
    HideMouse();
    return -2;
  }
  setfillstyle(fill.pattern, fill.color);
  HideMouse();
  return 1;
}
