// The interaction on a finished real diagram: the picture with and without
// axes, then a box of keys: zoom, change the kind of stepwise diagram, switch
// between stepwise and orbit diagrams (pointing at c or x with the mouse),
// the save menu, or back to the menus in text mode.
#include "core/pictures/real_picture.h"

#include <cstdio>

#include "core/model/boundary.h"
#include "core/model/globals.h"
#include "core/model/records.h"
#include "core/pictures/dispatcher.h"
#include "core/pictures/interaction.h"
#include "draw/coords.h"
#include "draw/stepdiagram.h"
#include "draw/zoombox.h"
#include "platform/pc.h"
#include "ui/input.h"
#include "ui/message.h"
#include "ui/mxmouse.h"

namespace {

const char *const kZoomLine = "ENTER    - Uitvergroten       ";
const char *const kTypeLine = "<T>      - Wijzig type diagram";
const char *const kOrbitXLine = "Spatie   - Banendiagram var.x ";
const char *const kSaveLine = "<S>      - Wegschrijf-menu    ";
const char *const kBackLine = "ESCAPE   - Naar gegevensmenu  ";

void main_box_lines(int diagram, const char *lines[5]) {
  switch (diagram) {
  case kWebAndStep:
    lines[0] = " ", lines[1] = kTypeLine, lines[2] = kOrbitXLine;
    lines[3] = kSaveLine, lines[4] = kBackLine;
    break;
  case kOrbitOverX:
    lines[0] = kZoomLine, lines[1] = "BkSp     - Stapsgewijze iter. ";
    lines[2] = "Spatie   - Banendiagram var.c ", lines[3] = kSaveLine, lines[4] = kBackLine;
    break;
  case kOrbitOverC:
    lines[0] = kZoomLine, lines[1] = "BkSp     - Banendiagram var.x ", lines[2] = " ";
    lines[3] = kSaveLine, lines[4] = "ESCAPE   - Naar Gegevens-menu ";
    break;
  default:
    lines[0] = kZoomLine, lines[1] = kTypeLine, lines[2] = kOrbitXLine;
    lines[3] = kSaveLine, lines[4] = kBackLine;
    break;
  }
}

// Type box: returns the stepwise kind chosen, or -1 after ESC.
int type_box() {
  const char *lines[5] = {
      "<W>     - Webdiagram                ", "<I>     - Iteratiewaarden           ",
      "<S>     - Stappendiagram            ", "<C>     - Combinatie: web & stappen ",
      "ESCAPE  - Naar vorige menu          "};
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
Pointing point_at(const CoordRecord &w, Axis axis, const char *name, const char *target,
                  int decimals) {
  const char *help[4] = {"L-knop                      ", target, " ",
                         "ESCAPE - Naar Gegevens-menu "};
  const int maxx = getmaxx(), maxy = getmaxy();
  if (Sets.DataBar) {
    setfillstyle(SOLID_FILL, getmaxcolor());
    bar(maxx - 282, maxy - 17, maxx - 205, maxy);
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    setusercharsize(1, 1, 2, 1);
    setcolor(0);
    outtextxy(maxx - 280, maxy - 22, "[ F1 ] = Help");
  }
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
      print_message(0, maxy - 21, text, Sets.MaxColor, 28);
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

} // namespace

int16_t ExitRT(CoordRecord *window) {
  CoordRecord &w = *window;
  if (!ShowOpeningScreens(w, 20, 1500)) {
    LeaveToTextMode(); // the menus expect text mode
    return 0;
  }

  const int decimals = StepDecimals(Cur().XMax - Cur().XMin);
  const int maxx = getmaxx(), maxy = getmaxy();
  if (Sets.DataBar) {
    setfillstyle(SOLID_FILL, 0);
    bar(maxx - 282, maxy - 20, maxx - 205, maxy);
  }

  const int diagram = Par.RealDiagram;
  const bool stepwise = diagram >= kWebDiagram && diagram <= kWebAndStep;
  const char *lines[5];
  main_box_lines(diagram, lines);
  int key = 0;
  int chosenKind = -1;
  for (bool done = false; !done;) {
    key = KeyBox(lines, 30, 5);
    switch (key) {
    case 'S':
    case 's':
      SaveMenuFromPicture();
      break;
    case KEY_ENTER: {
      if (diagram == kWebAndStep)
        break;
      print_message(0, maxy - 21, "Inzoom-modus actief.", Sets.MaxColor, 20);
      CoordRecord chosen;
      ZoomBox(w, chosen);
      if (SameWindow(chosen, w))
        break;
      ParamRecord &r = Cur();
      r.XMin = chosen.XLow;
      r.XMax = chosen.XHigh;
      r.YMin = chosen.YLow;
      r.YMax = chosen.YHigh;
      Par.Changed = 1;
      const int16_t result = Tekenen(0, Par.RealDiagram);
      LeaveToTextMode();
      return result;
    }
    case 'T':
    case 't':
      if (stepwise) {
        chosenKind = type_box();
        if (chosenKind < 0)
          break;
      }
      done = true;
      break;
    case KEY_BS:
      if (diagram == kOrbitOverX) {
        chosenKind = type_box();
        if (chosenKind < 0)
          break;
      }
      done = true;
      break;
    case ' ':
    case KEY_ESC:
      done = true;
      break;
    default:
      break;
    }
  }

  if ((key == 'T' || key == 't') && stepwise) {
    Par.RealDiagram = static_cast<int16_t>(chosenKind);
    Par.CurRecord = kRecRealStepwise;
    Par.Changed = 1;
    return Tekenen(0, Par.RealDiagram);
  }
  if (key == ' ' && stepwise) {
    Par.RealDiagram = kOrbitOverX;
    Par.CurRecord = kRecOrbitX;
    Par.Rec[kRecOrbitX].C = Par.Rec[kRecRealStepwise].C;
    Par.Rec[kRecOrbitX].Boundary = CalcBoundary();
    Par.Changed = 1;
    return Tekenen(0, kOrbitOverX);
  }
  if (key == KEY_BS && diagram == kOrbitOverC) {
    const Pointing p = point_at(w, Axis::Horizontal, "c", "ENTER  - Banendiagram var.x ", decimals);
    if (p.escaped) {
      LeaveToTextMode();
      return 0;
    }
    Par.RealDiagram = kOrbitOverX;
    Par.CurRecord = kRecOrbitX;
    Par.Rec[kRecOrbitX].C = p.value;
    Par.Rec[kRecOrbitX].Boundary = CalcBoundary();
    Par.Changed = 1;
    return Tekenen(0, kOrbitOverX);
  }
  if (key == KEY_BS && diagram == kOrbitOverX) {
    ResetMouse();
    const Pointing p = point_at(w, Axis::Vertical, "x", "ENTER  - Webdiagram", decimals);
    if (p.escaped) {
      LeaveToTextMode();
      return 0;
    }
    Par.RealDiagram = static_cast<int16_t>(chosenKind);
    Par.CurRecord = kRecRealStepwise;
    ParamRecord &r0 = Par.Rec[kRecRealStepwise];
    r0.Start1 = r0.Start2 = p.value;
    r0.C = Par.Rec[kRecOrbitX].C;
    r0.Boundary = CalcBoundary();
    Par.Changed = 1;
    return Tekenen(0, Par.RealDiagram);
  }
  if (key == ' ' && diagram == kOrbitOverX) {
    const Pointing p = point_at(w, Axis::Horizontal, "x", "ENTER  - Banendiagram var.c ", decimals);
    if (p.escaped) {
      LeaveToTextMode();
      return 0;
    }
    Par.RealDiagram = kOrbitOverC;
    Par.CurRecord = kRecOrbitC;
    Par.Rec[kRecOrbitC].Start1 = p.value;
    Par.Rec[kRecOrbitC].Boundary = CalcBoundary();
    Par.Changed = 1;
    return Tekenen(0, kOrbitOverC);
  }
  LeaveToTextMode();
  return 0;
}
