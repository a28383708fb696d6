// The interaction on a finished real diagram: the picture with and without
// axes, then a box of keys: zoom, change the kind of stepwise diagram, switch
// between stepwise and orbit diagrams (pointing at c or x with the mouse),
// the save menu, or back to the menus in text mode.
#include "core/pictures/real_picture.h"

#include <cstdio>
#include <functional>
#include <string>

#include "core/model/boundary.h"
#include "core/model/globals.h"
#include "core/model/records.h"
#include "core/pictures/dispatcher.h"
#include "core/pictures/interaction.h"
#include "core/pictures/lyapunov_overlay.h"
#include "core/pictures/pointer_zoom.h"
#include "core/pictures/status_box.h"
#include "draw/coords.h"
#include "draw/stepdiagram.h"
#include "draw/zoombox.h"
#include "platform/pc.h"
#include "text/catalogue.h"
#include "ui/input.h"
#include "ui/message.h"
#include "ui/mxmouse.h"

namespace {

constexpr Txt kZoomLine = Txt::RealZoom;
constexpr Txt kTypeLine = Txt::RealType;
constexpr Txt kOrbitXLine = Txt::RealOrbitX;
constexpr Txt kSaveLine = Txt::RealSave;
constexpr Txt kBackLine = Txt::RealBack;

// The lines of the main box; orbit diagrams have a sixth, L for the
// Lyapunov exponents. Returns the number of lines.
int main_box_lines(int diagram, const char *lines[6]) {
  switch (diagram) {
  case kWebAndStep:
    lines[0] = " ", lines[1] = Tx(kTypeLine), lines[2] = Tx(kOrbitXLine);
    lines[3] = Tx(kSaveLine), lines[4] = Tx(kBackLine);
    break;
  case kOrbitOverX:
    lines[0] = Tx(kZoomLine), lines[1] = Tx(Txt::RealBkStepwise);
    lines[2] = Tx(Txt::RealOrbitC), lines[3] = Tx(kSaveLine), lines[4] = Tx(kBackLine);
    lines[5] = Tx(Txt::OverlayKeyLine);
    return 6;
  case kOrbitOverC:
    lines[0] = Tx(kZoomLine), lines[1] = Tx(Txt::RealBkOrbitX), lines[2] = " ";
    lines[3] = Tx(kSaveLine), lines[4] = Tx(Txt::RealBackForm);
    lines[5] = Tx(Txt::OverlayKeyLine);
    return 6;
  default:
    lines[0] = Tx(kZoomLine), lines[1] = Tx(kTypeLine), lines[2] = Tx(kOrbitXLine);
    lines[3] = Tx(kSaveLine), lines[4] = Tx(kBackLine);
    break;
  }
  return 5;
}

// Type box: returns the stepwise kind chosen, or -1 after ESC.
int type_box() {
  const char *lines[5] = {Tx(Txt::RealKindWeb), Tx(Txt::RealKindValues), Tx(Txt::RealKindSteps),
                          Tx(Txt::RealKindCombined), Tx(Txt::RealKindBack)};
  for (;;) {
    switch (KeyBox(lines, 36, 5)) {
    case 'W':
    case 'w':
      return kWebDiagram;
    case 'I':
    case 'i':
      return kIterValues;
    case 'S':
    case 's':
      return kStepDiagram;
    case 'C':
    case 'c':
      return kWebAndStep;
    case KEY_ESC:
      return -1;
    default:
      break;
    }
  }
}

enum class Axis { Horizontal, Vertical };

struct Pointing {
  bool escaped = false;
  double value = 0;
};

// Lets the user point at a value with the mouse until the left button,
// ENTER or ESC. Horizontal pointing takes the value at the last column where
// the mouse moved; vertical pointing the value at the row where it ended.
// With measures, the period and λ of the column under the pointer follow
// the value.
Pointing point_at(const CoordRecord &w, Axis axis, const char *name, const char *target,
                  int decimals, bool measures) {
  const char *help[4] = {Tx(Txt::PickLeft), target, " ", Tx(Txt::PickBack)};
  const int maxy = getmaxy();
  if (Sets.DataBar)
    DrawStatusBox(Tx(Txt::StatusHelp));
  auto value_at = [&](const MouseStatus &ms) {
    if (axis == Axis::Horizontal)
      return (ms.MouseX + w.PixLeft) * w.XSpan / (w.PixRight - w.PixLeft) + w.XLow;
    return w.YHigh - w.YSpan * (ms.MouseY + w.PixTop) / (w.PixBottom - w.PixTop);
  };

  MouseStatus ms{};
  ShowMouse();
  GetMouseStatus(&ms);
  int lastColumn = ms.MouseX;
  int key = 0;
  for (;;) {
    GetMouseStatus(&ms);
    char text[64];
    std::snprintf(text, sizeof text, "%s = %2.*f", name, decimals, value_at(ms));
    if (ms.MotionX != 0 || ms.MotionY != 0) {
      lastColumn = ms.MouseX;
      std::string shown = text;
      if (measures)
        shown.append(1, ' ').append(ColumnMeasureText(w, ms.MouseX));
      print_message(0, maxy - 21, shown.c_str(), Sets.MaxColor, 28);
    }
    if (kbhit()) {
      key = getkey();
      if (key == KEY_F1)
        KeyBox(help, 28, 4);
    }
    if (ms.Button == MOUSE_LEFT || key == KEY_ENTER || key == KEY_ESC)
      break;
    idle_wait();
  }
  HideMouse();
  Pointing p;
  p.escaped = key == KEY_ESC;
  if (axis == Axis::Horizontal) {
    MouseStatus at = ms;
    at.MouseX = static_cast<int16_t>(lastColumn);
    p.value = value_at(at);
  } else {
    p.value = value_at(ms);
  }
  return p;
}

bool is_stepwise(int diagram) {
  return diagram >= kWebDiagram && diagram <= kWebAndStep;
}

class Interaction {
public:
  explicit Interaction(CoordRecord &window) : w_(window) {}

  int16_t run() {
    if (!ShowOpeningScreens(w_, 20, 1500)) {
      LeaveToTextMode(); // the menus expect text mode
      return 0;
    }
    decimals_ = StepDecimals(Cur().XMax - Cur().XMin);
    if (Sets.DataBar)
      ClearStatusBox();

    const char *lines[6];
    const int lineCount = main_box_lines(diagram_, lines);
    for (;;) {
      Outcome o;
      switch (PictureKeyBox(lines, 30, lineCount, w_)) {
      case 'S':
      case 's':
        SaveMenuFromPicture();
        break;
      case KEY_ENTER:
        o = zoom();
        break;
      case 'T':
      case 't':
        o = change_type();
        break;
      case KEY_BS:
        o = backspace();
        break;
      case ' ':
        o = space();
        break;
      case KEY_ESC:
        o = LeavePicture();
        break;
      case 'L':
      case 'l':
        if (lineCount == 6)
          measures_ = DrawLyapunovOverlay(w_);
        break;
      case 'Z':
      case 'z':
        o = zoom_back();
        break;
      default:
        break;
      }
      if (o.done)
        return o.result;
    }
  }

private:
  using Outcome = PictureOutcome;

  // Makes `diagram` in `record` the current one and draws it; this loop
  // ends with that drawing. `carry` puts the value taken along into the
  // record, whose boundary is then computed for the new diagram.
  static Outcome switch_and_redraw(int diagram, int record,
                                   const std::function<void(ParamRecord &)> &carry = {}) {
    Par.RealDiagram = static_cast<int16_t>(diagram);
    Par.CurRecord = static_cast<int16_t>(record);
    if (carry) {
      ParamRecord &r = Par.Rec[record];
      carry(r);
      r.Boundary = CalcBoundary();
    }
    Par.Changed = 1;
    return {true, Tekenen(0, Par.RealDiagram)};
  }

  // The combined web and step diagram offers no zoom.
  Outcome zoom() {
    if (diagram_ == kWebAndStep)
      return {};
    print_message(0, getmaxy() - 21, Tx(Txt::ZoomActiveReal), Sets.MaxColor, 20);
    CoordRecord chosen;
    ZoomBox(w_, chosen);
    if (SameWindow(chosen, w_))
      return {};
    ParamRecord &r = Cur();
    r.XMin = chosen.XLow;
    r.XMax = chosen.XHigh;
    r.YMin = chosen.YLow;
    r.YMax = chosen.YHigh;
    Par.Changed = 1;
    const int16_t result = Tekenen(0, Par.RealDiagram);
    LeaveToTextMode();
    return {true, result};
  }

  // Z: the window before the last zoom, drawn as a zoom draws.
  static Outcome zoom_back() {
    int16_t result = 0;
    if (!ZoomBack(&result))
      return {};
    LeaveToTextMode();
    return {true, result};
  }

  // T: another stepwise kind from the type box (ESC there: back to the main
  // box); on an orbit diagram T just leaves.
  Outcome change_type() {
    if (!is_stepwise(diagram_))
      return LeavePicture();
    const int kind = type_box();
    if (kind < 0)
      return {};
    return switch_and_redraw(kind, kRecRealStepwise);
  }

  // BkSp: from the orbit diagram over c to the one over x at a c pointed at;
  // from the one over x to a stepwise kind at a start value pointed at.
  Outcome backspace() {
    if (diagram_ == kOrbitOverC) {
      const Pointing p =
          point_at(w_, Axis::Horizontal, "c", Tx(Txt::PickOrbitX), decimals_, measures_);
      if (p.escaped)
        return LeavePicture();
      return switch_and_redraw(kOrbitOverX, kRecOrbitX, [&](ParamRecord &r) { r.C = p.value; });
    }
    if (diagram_ != kOrbitOverX)
      return LeavePicture();
    const int kind = type_box();
    if (kind < 0)
      return {};
    ResetMouse();
    const Pointing p = point_at(w_, Axis::Vertical, "x", Tx(Txt::PickWeb), decimals_, measures_);
    if (p.escaped)
      return LeavePicture();
    return switch_and_redraw(kind, kRecRealStepwise, [&](ParamRecord &r) {
      r.Start1 = r.Start2 = p.value;
      r.C = Par.Rec[kRecOrbitX].C;
    });
  }

  // Space: from a stepwise diagram to the orbit diagram over x with its c;
  // from the one over x to the one over c at a start value pointed at.
  Outcome space() {
    if (is_stepwise(diagram_)) {
      return switch_and_redraw(kOrbitOverX, kRecOrbitX,
                               [](ParamRecord &r) { r.C = Par.Rec[kRecRealStepwise].C; });
    }
    if (diagram_ != kOrbitOverX)
      return LeavePicture();
    const Pointing p =
        point_at(w_, Axis::Horizontal, "x", Tx(Txt::PickOrbitC), decimals_, measures_);
    if (p.escaped)
      return LeavePicture();
    return switch_and_redraw(kOrbitOverC, kRecOrbitC, [&](ParamRecord &r) { r.Start1 = p.value; });
  }

  CoordRecord &w_;
  const int diagram_ = Par.RealDiagram;
  int decimals_ = 0;
  bool measures_ = false; // L has drawn the exponents: pointing shows them too
};

} // namespace

int16_t ExitRT(CoordRecord *window) {
  return Interaction(*window).run();
}
