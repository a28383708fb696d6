// The stepwise real diagrams: the user walks through an orbit x0, x1 = f(x0),
// ... on key presses, as a web (cobweb), as iteration-value marks, as a step
// diagram, or as web and step diagram side by side. The start values come
// from the record or, once the mouse moves, from the mouse.
#include "draw/stepdiagram.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "draw/coords.h"
#include "draw/escwatch.h"
#include "eval/fast_step.h"
#include "eval/formula_program.h"
#include "eval/fpfault.h"
#include "eval/iterfun.h"
#include "platform/pc.h"
#include "text/catalogue.h"
#include "ui/bgiext.h"
#include "ui/input.h"
#include "ui/message.h"
#include "ui/mxmouse.h"

namespace {

enum { KIND_WEB = 0, KIND_VALUES = 1, KIND_STEPS = 2, KIND_WEB_AND_STEPS = 3 };
enum { MODE_MOUSE = 0, MODE_RECORD = 2 };

// A key code without a meaning of its own: the step is taken undrawn.
constexpr int kNoKey = -1;

constexpr int kMaxDecimalDigits = 15;

void ShowHelp() {
  const char *help[3] = {Tx(Txt::StepIterate), Tx(Txt::StepClear), Tx(Txt::StepBack)};
  KeyBox(help, 30, 3);
}

struct Orbit {
  double current = 0;
  double next = 0;
};

class StepDiagram {
public:
  StepDiagram(double c, double *start1, double *start2, const CoordRecord &w, int32_t skipped,
              int32_t stepsPerKey, double boundary, const StepStyle &style, int16_t startCount,
              const StepColors &colors, int16_t function, const char *formula, int16_t iterateCount,
              uint8_t *screen)
      : c_(c), start1_(start1), start2_(start2), w_(w), skipped_(skipped),
        stepsPerKey_(stepsPerKey < 1 ? 1 : stepsPerKey), boundary_(boundary), style_(style),
        colors_(colors), function_(function), formula_(formula), iterateCount_(iterateCount),
        screen_(screen), startMode_(startCount == 2 ? 2 : 1) {
    if (colors_.MaxColor < 1)
      colors_.MaxColor = 1;
    // A formula is translated once for all the values of the drawing.
    if (function_ == kIterFormula)
      program_ = std::make_unique<const FormulaProgram>(formula_);
  }

  int16_t run();

private:
  double X(int i) const {
    return w_.XLow + (i + w_.PixLeft) * w_.XSpan / (w_.PixRight - w_.PixLeft);
  }
  int col(double v) const { return AxisColumn(w_, v); }
  int row(double v) const { return AxisRow(w_, v); }
  bool twoOrbits() const { return startMode_ == 2; }
  unsigned planeSize() const { return static_cast<unsigned>(GetScreenSize() / 4); }

  // f applied iterateCount times; false after a formula error (shown).
  bool apply(double x, double &result);
  // 0 when drawn, -1 after a formula error (shown), 1 when ESC stopped it.
  int16_t drawGraph();
  void restart();
  void beep();
  // Waits until a key is waiting or, with the record's start values, the
  // mouse moves (which switches to mouse mode). True when a key waits.
  bool waitForInput();
  void drawStep(int orbitIndex);
  void label(double v);

  double c_;
  double *start1_, *start2_;
  CoordRecord w_;
  int32_t skipped_, stepsPerKey_;
  double boundary_;
  StepStyle style_;
  StepColors colors_;
  int16_t function_;
  const char *formula_;
  int16_t iterateCount_;
  uint8_t *screen_;
  std::unique_ptr<const FormulaProgram> program_;

  int startMode_;
  int colorMode_ = MODE_RECORD;
  int decimals_ = 2;
  int32_t n_ = 0;
  int offset_ = 0;
  int colorIdx_ = 1;
  unsigned beepLength_ = 150;
  int key_ = kNoKey;
  // A single orbit that left the boundary stands still: from then on every
  // key is read, whatever the step number, until the orbit restarts.
  bool escaped_ = false;
  // Work since the last look at the keyboard, for the ESC watch.
  uint32_t work_ = 0;
  int mouseColumn_ = 0;
  Orbit orbit_[2];
  MouseStatus ms_{};
};

bool StepDiagram::apply(double x, double &result) {
  int16_t error = 0;
  fp_clear();
  work_ += iterateCount_ > 1 ? static_cast<uint32_t>(iterateCount_) : 1;
  if (program_) {
    // As IterFun: each value rounded to a double, up to the first error.
    result = x;
    for (int i = 0; i < (iterateCount_ < 1 ? 1 : iterateCount_); ++i) {
      result = static_cast<double>(program_->Run(result, c_, &error));
      fp_note(result);
      if (error != 0)
        break;
    }
  } else {
    result = IterFun(0, formula_, function_, iterateCount_, x, c_, &error);
  }
  fp_check();
  if (error != 0) {
    PrintError(error);
    return false;
  }
  return true;
}

int16_t StepDiagram::drawGraph() {
  setcolor(colors_.GraphColor);
  // The graph of a high iterate can take seconds (NthIterate function
  // values a column): ESC is looked for on the way.
  EscapeWatch watch;
  int px = 0, py = 0;
  for (int i = 0; i <= w_.PixRight; ++i) {
    double y;
    if (!apply(X(i), y))
      return -1;
    const uint32_t work = work_;
    work_ = 0;
    if (watch.pressed(work))
      return 1;
    const int x = i, r = row(y);
    if (i == 0)
      px = x, py = r;
    if (w_.YLow <= y && y <= w_.YHigh)
      line(px, py, x, r);
    px = x, py = r;
  }
  setcolor(colors_.DiagonalColor);
  line(0, row(X(0)), w_.PixRight, row(X(w_.PixRight)));
  return 0;
}

void StepDiagram::restart() {
  if (startMode_ != MODE_MOUSE) {
    colorMode_ = MODE_RECORD;
    orbit_[0] = {*start1_, *start1_};
    orbit_[1] = {*start2_, *start2_};
  } else {
    GetMouseStatus(&ms_);
    mouseColumn_ = ms_.MouseX;
    const double m = X(ms_.MouseX);
    orbit_[0] = {m, m};
    orbit_[1] = {m, m};
  }
  n_ = 0;
  offset_ = 0;
  escaped_ = false;
}

void StepDiagram::beep() {
  sound(1000);
  delay(beepLength_);
  nosound();
  beepLength_ = 20;
  work_ += EscapeWatch::kWorkBetweenClockReads;
}

bool StepDiagram::waitForInput() {
  if (startMode_ == MODE_MOUSE) {
    while (!kbhit()) {
      GetMouseStatus(&ms_);
      const double m = X(ms_.MouseX);
      const bool web = style_.Kind == KIND_WEB || style_.Kind == KIND_WEB_AND_STEPS;
      SetMousePosition(col(m), web ? row(m) : w_.PixBottom - 20);
      if (ms_.MotionX != 0 || ms_.MotionY != 0) {
        char text[64];
        std::snprintf(text, sizeof text, "x = %2.*f", decimals_, m);
        print_message(0, getmaxy() - 18, text, getmaxcolor(), 28);
        ShowMouse();
        n_ = 0;
        offset_ = 0;
        escaped_ = false;
        *start1_ = *start2_ = m;
        orbit_[0] = {m, m};
        mouseColumn_ = ms_.MouseX;
      }
      idle_wait();
    }
    HideMouse();
    return true;
  }
  for (;;) {
    if (kbhit())
      return true;
    GetMouseStatus(&ms_);
    if (ms_.MotionX != 0 || ms_.MotionY != 0) {
      startMode_ = MODE_MOUSE;
      colorMode_ = MODE_MOUSE;
      key_ = kNoKey;
      mouseColumn_ = ms_.MouseX;
      ShowMouse();
      return false;
    }
    idle_wait();
  }
}

void StepDiagram::label(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%2.*f", decimals_, v);
  setcolor(getmaxcolor());
  settextstyle(SMALL_FONT, HORIZ_DIR, style_.TextSize);
  outtextxy(col(v), row(v), text);
}

void StepDiagram::drawStep(int o) {
  const Orbit &orb = orbit_[o];
  const int kind = style_.Kind;
  if (o == 0 && (n_ == 0 || n_ == skipped_) && (kind == KIND_VALUES || kind == KIND_STEPS) &&
      style_.IterCoords) {
    label(orbit_[0].current);
    if (twoOrbits())
      label(orbit_[1].current);
  }

  int color;
  if (colorMode_ == MODE_RECORD) {
    color = o == 0 ? colors_.Start1Color : colors_.Start2Color;
  } else {
    if (colorIdx_ == 0 || colorIdx_ == colors_.GraphColor || colorIdx_ == colors_.DiagonalColor)
      ++colorIdx_;
    if (colorIdx_ == 15)
      colorIdx_ = 1;
    color = colorIdx_ % colors_.MaxColor;
  }
  if (o == 1)
    color = colors_.Start2Color;
  setcolor(color);

  const double a = orb.current, b = orb.next;
  const int lw = style_.LineWidth;
  const int rb = row(b);
  switch (kind) {
  case KIND_WEB:
  case KIND_WEB_AND_STEPS:
    line(col(a), row(a), col(a), rb);
    line(col(a), rb, col(b), rb);
    if (kind == KIND_WEB) {
      line(0, rb, 10 * overlay_scale(), rb);
    } else {
      line(w_.PixRight + offset_, rb, w_.PixRight + offset_ + lw, rb);
      offset_ += lw;
    }
    break;
  case KIND_VALUES: {
    const int s = startMode_ == MODE_MOUSE ? mouseColumn_ : col(o == 0 ? *start1_ : *start2_);
    line(s, rb, s + lw, rb);
    break;
  }
  case KIND_STEPS:
    line(50 + offset_, rb, 50 + offset_ + lw, rb);
    offset_ += lw;
    break;
  default:
    break;
  }

  char text[64];
  std::snprintf(text, sizeof text, "n=%-4ld x=%.*f", static_cast<long>(n_), 6, b);
  if (o == 0)
    print_message(0, getmaxy() - 18, text, color, 28);
  else
    print_message(130, getmaxy() - 18, text, colors_.Start2Color, 28);
}

int16_t StepDiagram::run() {
  decimals_ = StepDecimals(w_.XHigh - w_.XLow);
  ShowHelp();
  DetectMouse(&ms_);
  if (!ms_.Present)
    return -3;
  HideMouse();
  if (style_.Kind == KIND_WEB || style_.Kind == KIND_WEB_AND_STEPS)
    if (const int16_t stopped = drawGraph(); stopped != 0)
      return stopped;
  if (screen_ && planeSize() > 0)
    GetScreen(planeSize(), screen_);
  setcolor(1);
  colorIdx_ = 1;

  restart();
  EscapeWatch watch;
  // The key that keeps a run of steps going waits until the run ends; while
  // it does, nothing can change, so the keyboard is not asked at every step.
  bool keyWaiting = false;
  for (;;) {
    // After a switch to mouse mode the last key means nothing, so unless a
    // key is read here the step is taken undrawn.
    if (!keyWaiting)
      keyWaiting = waitForInput();
    const bool keyTurn = escaped_ || n_ % stepsPerKey_ == 0;
    if (keyTurn && keyWaiting) {
      key_ = getkey();
      keyWaiting = false;
    } else if (!keyTurn) {
      // Between two key reads ESC is still noticed, behind the key that
      // keeps the steps going.
      const uint32_t work = work_;
      work_ = 0;
      if (watch.pressed(work)) {
        HideMouse();
        return 1;
      }
    }
    if (n_ == 0 && colorMode_ == MODE_MOUSE)
      ++colorIdx_;
    if (key_ == KEY_ESC) {
      HideMouse();
      return 1;
    }
    if (key_ == KEY_DEL) {
      const bool mouse = startMode_ == MODE_MOUSE;
      if (mouse)
        HideMouse();
      if (screen_ && planeSize() > 0)
        PutScreen(planeSize(), screen_);
      if (mouse)
        ShowMouse();
      beepLength_ = 150;
      key_ = kNoKey;
      restart();
      continue;
    }
    if (key_ == KEY_F1) {
      ShowHelp();
      key_ = kNoKey;
      continue;
    }
    if (key_ == KEY_ENTER && n_ >= skipped_) {
      work_ += 16;
      drawStep(0);
      if (twoOrbits())
        drawStep(1);
    }

    // Take the step.
    Orbit &o1 = orbit_[0];
    o1.current = o1.next;
    if (std::isgreater(std::fabs(o1.current), boundary_)) {
      beep();
      if (!twoOrbits()) {
        escaped_ = true; // the orbit stands still
        continue;
      }
    } else if (!apply(o1.current, o1.next)) {
      return -1;
    }
    if (twoOrbits()) {
      Orbit &o2 = orbit_[1];
      o2.current = o2.next;
      if (std::isgreater(std::fabs(o2.current), boundary_))
        beep();
      else if (!apply(o2.current, o2.next))
        return -1;
    }
    ++n_;
  }
}

} // namespace

int StepDecimals(double span) {
  if (!std::isfinite(span) || span == 0)
    return 2;
  double d = span;
  int k = 0;
  while (std::trunc(d) == 0 && k < kMaxDecimalDigits) {
    d *= 10;
    ++k;
  }
  return k + 2;
}

int16_t GA(double c, double *start1, double *start2, CoordRecord window, int32_t skipped,
           int32_t stepsPerIter, double boundary, StepStyle style, int16_t startCount,
           StepColors colors, int16_t function, const char *formula, int16_t iterateCount,
           uint8_t *screen) {
  StepDiagram diagram(c, start1, start2, window, skipped, stepsPerIter, boundary, style, startCount,
                      colors, function, formula, iterateCount, screen);
  return diagram.run();
}
