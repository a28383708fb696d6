// The interaction on a finished complex diagram: the picture with and
// without axes, then a box of keys: zoom, change the diagram or its method,
// pass between stepwise iteration, Julia set and Mandelbrot set (picking c
// with the mouse on a Mandelbrot picture, with a small live preview), earlier
// parameter sets, the save menu, or back to the menus in text mode.
#include "core/pictures/complex_picture.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "core/model/globals.h"
#include "core/model/prmfile.h"
#include "core/model/records.h"
#include "core/pictures/dispatcher.h"
#include "core/pictures/interaction.h"
#include "core/pictures/pointer_zoom.h"
#include "core/pictures/status_box.h"
#include "core/screens/file_menus.h"
#include "core/screens/history_list.h"
#include "draw/coords.h"
#include "draw/juliainv.h"
#include "draw/zoombox.h"
#include "eval/complex.h"
#include "platform/pc.h"
#include "text/catalogue.h"
#include "ui/bgiext.h"
#include "ui/input.h"
#include "ui/message.h"
#include "ui/mxmouse.h"

namespace {

// The main box, 37 characters wide, 9 lines.
constexpr Txt kZoomLine = Txt::ComplexZoom;
constexpr Txt kTypeLine = Txt::ComplexType;
constexpr Txt kHistoryLine = Txt::ComplexHistory;
constexpr Txt kSaveLine = Txt::ComplexSave;
constexpr Txt kBackLine = Txt::ComplexBack;

// Lines of the choice menus, 39 characters wide.
constexpr Txt kFilledLine = Txt::ChoiceFilled;
constexpr Txt kEscapeSpeedLine = Txt::ChoiceEscape;
constexpr Txt kEscapeSpeedHyphenLine = Txt::ChoiceEscapeHyphen;
constexpr Txt kScanLine = Txt::ChoiceScan;
constexpr Txt kScanHyphenLine = Txt::ChoiceScanHyphen;
constexpr Txt kInverseLine = Txt::ChoiceInverse;
constexpr Txt kPreviousMenuLine = Txt::ChoiceBack;

// Plane window of the Julia and Mandelbrot sets after a passage.
constexpr double kSetXMin = -2.0, kSetXMax = 2.0, kSetYMin = -1.4375, kSetYMax = 1.4375;

void main_box_lines(int kind, const char *lines[9]) {
  lines[0] = Tx(kZoomLine), lines[1] = Tx(kTypeLine), lines[2] = Tx(kHistoryLine), lines[3] = " ";
  lines[4] = " ", lines[5] = Tx(Txt::ComplexBkJulia), lines[6] = " ";
  lines[7] = Tx(kSaveLine), lines[8] = Tx(kBackLine);
  if (kind == kComplexStepwise || kind == kComplexInverse) {
    if (JuliaVisible)
      lines[0] = " ";
    lines[5] = Tx(Txt::ComplexSpaceJulia);
  } else if (kind == kJuliaSet) {
    lines[4] = Tx(Txt::ComplexSpaceMandelbrot);
    lines[5] = Tx(Txt::ComplexBkStepwise);
  }
}

enum class Choice {
  StartFigure,
  Julia,           // T on a Julia picture, Space on a stepwise picture
  MandelbrotSpace, // Space on a Julia picture
  MandelbrotT,     // T on a Mandelbrot picture
  JuliaAfterC,     // after choosing c on a Mandelbrot picture
  OtherKinds,
};

// The lines of a choice menu; returns the number of lines shown.
int choice_lines(Choice choice, const char *lines[6]) {
  lines[5] = Tx(kPreviousMenuLine);
  switch (choice) {
  case Choice::StartFigure:
    lines[0] = " ", lines[1] = Tx(Txt::ChoiceFigures1);
    lines[2] = Tx(Txt::ChoiceFigures2), lines[3] = " ", lines[4] = " ";
    return 6;
  case Choice::Julia:
    lines[0] = Tx(Txt::ChoiceJulia), lines[1] = Tx(kFilledLine), lines[2] = Tx(kEscapeSpeedLine);
    lines[3] = Tx(kScanLine), lines[4] = Tx(kInverseLine);
    return 6;
  case Choice::MandelbrotSpace:
    lines[0] = Tx(Txt::ChoiceMandelbrot), lines[1] = Tx(kFilledLine),
    lines[2] = Tx(kEscapeSpeedLine);
    lines[3] = Tx(kScanLine), lines[4] = " ";
    return 6;
  case Choice::MandelbrotT:
    lines[0] = Tx(Txt::ChoiceMandelbrot), lines[1] = Tx(kFilledLine),
    lines[2] = Tx(kEscapeSpeedHyphenLine);
    lines[3] = Tx(kScanHyphenLine), lines[4] = " ";
    return 6;
  case Choice::JuliaAfterC:
    lines[0] = Tx(Txt::ChoiceJulia), lines[1] = Tx(kFilledLine),
    lines[2] = Tx(kEscapeSpeedHyphenLine);
    lines[3] = Tx(kScanHyphenLine), lines[4] = " ";
    return 5;
  case Choice::OtherKinds:
    break;
  }
  lines[0] = Tx(Txt::ChoiceJuliaMandelbrot), lines[1] = Tx(kFilledLine),
  lines[2] = Tx(kEscapeSpeedLine);
  lines[3] = Tx(Txt::ChoiceScanShort), lines[4] = Tx(kInverseLine);
  return 6;
}

int choice_box(Choice choice) {
  const char *lines[6];
  const int count = choice_lines(choice, lines);
  return KeyBox(lines, 39, count);
}

// The Julia method of a letter of the choice menus, or -1.
int method_of(int key, bool inverseOffered) {
  switch (KeyAsDutch(key, {Txt::KeyFilled, Txt::KeyEscapeTime, Txt::KeyBoundaryScan})) {
  case 'O':
  case 'o':
    return kJuliaFilled;
  case 'V':
  case 'v':
    return kJuliaEscape;
  case 'R':
  case 'r':
    return kJuliaScan;
  case 'I':
  case 'i':
    return inverseOffered ? kJuliaInverseIter : -1;
  default:
    return -1;
  }
}

// Decimals of the c read-out for a range: the number of times it must be
// multiplied by 10 before its integer part is non-zero, plus 2. A range of
// zero (or one too small to matter) stops at 12 decimals.
int digits_for(double range) {
  int k = 0;
  while (k < 10 && std::trunc(range) == 0) {
    range *= 10;
    ++k;
  }
  return k + 2;
}

// Whether the history shows a drawing since `before` was taken: a drawing
// pushes the block as the newest entry, while taking an entry back without
// drawing changes at most that one entry in place.
bool history_pushed(const std::vector<ParamBlockImage> &before) {
  int changed = 0, last = -1;
  for (int k = 0; k < kHistorySize; ++k) {
    if (ToImage(HPar[k]) != before[k]) {
      ++changed;
      last = k;
    }
  }
  if (changed >= 2)
    return true;
  return changed == 1 && last >= 1 && ToImage(HPar[last]) == before[last - 1];
}

// The parameter form's row, kept between visits of the history browser.
int16_t historyRow = 0;

class Interaction {
public:
  explicit Interaction(CoordRecord &window) : w_(window) {}

  int16_t run() {
    if (!opening()) {
      LeaveToTextMode(); // the menus expect text mode
      return 0;
    }
    for (;;) {
      const int kind = Par.ComplexDiagram;
      const char *lines[9];
      main_box_lines(kind, lines);
      const bool overJulia = (kind == kComplexStepwise || kind == kComplexInverse) && JuliaVisible;
      const int key = KeyAsDutch(PictureKeyBox(lines, 37, 9, w_, !overJulia), {Txt::KeyPrevious});
      Outcome o;
      switch (key) {
      case KEY_ENTER:
        o = zoom(kind);
        break;
      case 'S':
      case 's':
        SaveMenuFromPicture();
        break;
      case 'V':
      case 'v':
        o = history();
        break;
      case 'T':
      case 't':
        o = change_type(kind);
        break;
      case KEY_BS:
        o = backspace(kind);
        break;
      case ' ':
        o = space(kind);
        break;
      case KEY_ESC:
        o = LeavePicture();
        break;
      case 'Z':
      case 'z':
        o.done = ZoomBack(&o.result);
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

  static Outcome draw_next() {
    Par.Changed = 1;
    return {true, Tekenen(0, Par.ComplexDiagram)};
  }

  // The picture with the axes after the first ESC, then without them. False
  // when there is no memory to save the corner.
  bool opening() {
    if (!ShowOpeningScreens(w_, 19, 1000))
      return false;

    px_ = digits_for(Cur().XMax - Cur().XMin);
    py_ = digits_for(Cur().YMax - Cur().YMin);
    if (Sets.DataBar)
      ClearStatusBox();
    return true;
  }

  // A stepwise picture over a Julia set offers no zoom: the Julia picture
  // below would no longer match the new window.
  Outcome zoom(int kind) {
    if ((kind == kComplexStepwise || kind == kComplexInverse) && JuliaVisible)
      return {};
    print_message(0, getmaxy() - 21, Tx(Txt::ZoomActiveComplex), Sets.MaxColor, 25);
    CoordRecord chosen;
    ZoomBox(w_, chosen);
    if (SameWindow(chosen, w_))
      return {};
    SetCoords(Par.CurRecord, chosen.XLow, chosen.XHigh, chosen.YLow, chosen.YHigh);
    return draw_next();
  }

  static void back_to_picture(int mode) {
    setgraphmode(mode);
    setallpalette(&Pal);
    PutScreen(PlaneSize, Screen);
  }

  // V: the history browser in text mode. A set taken back and drawn there
  // has had its own picture; otherwise this picture and its menu come back,
  // unless the block taken back is of another diagram.
  Outcome history() {
    std::vector<ParamBlockImage> before;
    before.reserve(kHistorySize);
    for (const ParamBlock &entry : HPar)
      before.push_back(ToImage(entry));
    const int16_t complexMode = Par.ComplexMode, kind = Par.ComplexDiagram;

    GetScreen(PlaneSize, Screen);
    const int mode = getgraphmode();
    TextModeCrt();
    // The browser may draw a page itself (Tekenen inside this loop).
    HistList(historyRow);
    if (history_pushed(before) || Par.ComplexMode != complexMode || Par.ComplexDiagram != kind)
      return LeavePicture();
    back_to_picture(mode);
    return {};
  }

  // Start-figure menu until P, L, R or C (figure 0..3) or ESC (-1).
  static int figure_choice() {
    for (;;) {
      switch (choice_box(Choice::StartFigure)) {
      case 'P':
      case 'p':
        return kFigPoint;
      case 'L':
      case 'l':
        return kFigLine;
      case 'R':
      case 'r':
        return kFigRectangle;
      case 'C':
      case 'c':
        return kFigCircle;
      case KEY_ESC:
        return -1;
      default:
        break;
      }
    }
  }

  // The c of the Julia picture goes to every record a stepwise picture over
  // it may use.
  static void copy_julia_start() {
    const ParamRecord &julia = Par.Rec[kRecJuliaInverse];
    for (int16_t rec : {kRecJulia, kRecComplexInv, kRecComplexStep}) {
      Par.Rec[rec].Start1 = julia.Start1;
      Par.Rec[rec].Start2 = julia.Start2;
    }
  }

  // Iteration choice, then start-figure choice; ESC in the figure menu goes
  // back to the iteration choice, ESC there to the main box.
  static Outcome iteration_then_figure(bool copyStart) {
    const char *lines[3] = {Tx(Txt::IterationForward), Tx(Txt::IterationInverse),
                            Tx(Txt::IterationBack)};
    const int16_t saved = Par.ComplexDiagram;
    for (;;) {
      int key;
      do {
        key = KeyBox(lines, 32, 3);
      } while (key != '1' && key != '2' && key != KEY_ESC);
      if (key == KEY_ESC) {
        Par.ComplexDiagram = saved;
        return {};
      }
      Par.ComplexDiagram = key == '1' ? kComplexStepwise : kComplexInverse;
      const int figure = figure_choice();
      if (figure < 0) {
        Par.ComplexDiagram = saved;
        continue;
      }
      Par.StartFigure = static_cast<int16_t>(figure);
      if (copyStart)
        copy_julia_start();
      return draw_next();
    }
  }

  // The default choice menu of the other kinds, which only ESC leaves.
  static Outcome other_kinds() {
    while (choice_box(Choice::OtherKinds) != KEY_ESC) {
    }
    return {};
  }

  Outcome change_type(int kind) {
    switch (kind) {
    case kComplexStepwise:
    case kComplexInverse:
      return iteration_then_figure(false);
    case kJuliaSet: {
      const int key = choice_box(Choice::Julia);
      if (key == KEY_ESC)
        return {};
      const int method = method_of(key, true);
      if (method >= 0) {
        Par.JuliaMethod = static_cast<int16_t>(method);
        Par.CurRecord = method == kJuliaInverseIter ? kRecJuliaInverse : kRecJulia;
      }
      return draw_next();
    }
    case kMandelbrotSet: {
      const int key = choice_box(Choice::MandelbrotT);
      if (key == KEY_ESC)
        return {};
      const int method = method_of(key, false);
      if (method >= 0)
        Par.JuliaMethod = static_cast<int16_t>(method);
      return draw_next();
    }
    default:
      return other_kinds();
    }
  }

  Outcome backspace(int kind) {
    switch (kind) {
    case kJuliaSet:
      return iteration_then_figure(true);
    case kComplexStepwise:
    case kComplexInverse: {
      int figure;
      while ((figure = figure_choice()) < 0) {
      }
      Par.StartFigure = static_cast<int16_t>(figure);
      copy_julia_start();
      return draw_next();
    }
    case kMandelbrotSet:
      return choose_c();
    default:
      return other_kinds();
    }
  }

  Outcome space(int kind) {
    switch (kind) {
    case kComplexStepwise:
    case kComplexInverse:
      return to_julia();
    case kJuliaSet: {
      const int key = choice_box(Choice::MandelbrotSpace);
      if (key == KEY_ESC)
        return {};
      const int method = method_of(key, true);
      if (method >= 0)
        Par.JuliaMethod = static_cast<int16_t>(method);
      return to_mandelbrot();
    }
    case kMandelbrotSet:
      return LeavePicture();
    default:
      return other_kinds();
    }
  }

  // Space on a stepwise picture: the Julia set of its c. The c is the one
  // of the record the picture was drawn from: after T has turned a forward
  // picture into an inverse one (or back) that record is still the one of
  // the first kind, not the one the new kind would have.
  static Outcome to_julia() {
    const int16_t saved = Par.ComplexDiagram;
    Par.ComplexDiagram = kJuliaSet;
    const int key = choice_box(Choice::Julia);
    if (key == KEY_ESC) {
      Par.ComplexDiagram = saved;
      return {};
    }
    const int method = method_of(key, true);
    if (method >= 0)
      Par.JuliaMethod = static_cast<int16_t>(method);
    const ParamRecord from = Cur();
    for (int16_t rec : {kRecJulia, kRecJuliaInverse}) {
      Par.Rec[rec].Start1 = from.Start1;
      Par.Rec[rec].Start2 = from.Start2;
    }
    Par.ComplexDiagram = kJuliaSet;
    Par.CurRecord = method == kJuliaInverseIter ? kRecJuliaInverse : kRecJulia;
    return draw_next();
  }

  // Space on a Julia picture, after the method: the whole Mandelbrot set
  // with start value 0.
  static Outcome to_mandelbrot() {
    Par.ComplexDiagram = kMandelbrotSet;
    Par.CurRecord = kRecMandelbrot;
    SetCoords(kRecMandelbrot, kSetXMin, kSetXMax, kSetYMin, kSetYMax);
    if (Par.JuliaMethod == kJuliaInverseIter)
      Par.JuliaMethod = kJuliaScan;
    Par.Rec[kRecMandelbrot].Start1 = 0;
    Par.Rec[kRecMandelbrot].Start2 = 0;
    return draw_next();
  }

  Complex c_at(int x, int y) const {
    return complex(w_.XLow + x * w_.XSpan / w_.PixRight, w_.YHigh - y * w_.YSpan / w_.PixBottom);
  }

  // The preview window: -2..2 in both directions in a 100-pixel box at the
  // lower left corner of the picture.
  CoordRecord preview_window() const {
    CoordRecord p;
    p.XLow = p.YLow = -2;
    p.XHigh = p.YHigh = 2;
    p.XSpan = p.YSpan = 4;
    p.PixLeft = 0;
    p.PixBottom = w_.PixBottom;
    p.PixTop = static_cast<int16_t>(w_.PixBottom - 100);
    p.PixRight = 99;
    return p;
  }

  // Clears the preview box and draws the Julia set of c in it; false when
  // the drawing was stopped with ESC.
  bool draw_preview(Complex c, int32_t points) const {
    const CoordRecord p = preview_window();
    fillsettingstype fill{};
    getfillsettings(&fill);
    setfillstyle(SOLID_FILL, 0);
    bar(0, p.PixTop, p.PixRight, p.PixBottom);
    setfillstyle(fill.pattern, fill.color);
    return JuliaInv(c.re, c.im, -1.0, 0.0, p, points, 0, static_cast<int16_t>(getmaxcolor())) == 0;
  }

  // BkSp on a Mandelbrot picture: c under the pointer, with the Julia set of
  // c previewed in the corner on P, then its Julia set.
  Outcome choose_c() {
    const int bottom = w_.PixBottom;
    std::vector<uint8_t> previewArea;
    try {
      previewArea.resize(imagesize(0, bottom - 100, 99, bottom));
      getimage(0, bottom - 100, 99, bottom, previewArea.data());
    } catch (const std::bad_alloc &) {
      previewArea.clear(); // the preview then stays on the screen when switched off
    }
    const char *help[8] = {
        Tx(Txt::CPickLeft),    Tx(Txt::CPickJulia), Tx(Txt::CPickRight), Tx(Txt::CPickInverse), " ",
        Tx(Txt::CPickPreview), Tx(Txt::CPickBegin), Tx(Txt::CPickBack)};
    KeyBox(help, 28, 8);
    if (Sets.DataBar)
      DrawStatusBox(Tx(Txt::StatusHelp));

    MouseStatus ms{};
    ShowMouse();
    GetMouseStatus(&ms);
    int lastX = ms.MouseX, lastY = ms.MouseY;
    bool preview = false;
    int key = 0;
    for (;;) {
      GetMouseStatus(&ms);
      const Complex c = c_at(ms.MouseX, ms.MouseY);
      const bool moved = ms.MotionX != 0 || ms.MotionY != 0;
      if (moved) {
        lastX = ms.MouseX;
        lastY = ms.MouseY;
        char text[400];
        std::snprintf(text, sizeof text, "c = (%2.*f + %2.*fi)", px_, c.re, py_, c.im);
        print_message(0, getmaxy() - 20, text, Sets.MaxColor, 28);
      }
      bool stopped = false;
      if (kbhit()) {
        key = getkey();
        if (key == KEY_F1) {
          help[6] = Tx(Txt::CPickGoOn);
          KeyBox(help, 28, 8);
        } else if (key == 'P' || key == 'p') {
          preview = !preview;
          if (preview)
            stopped = !draw_preview(c, 500);
          else if (!previewArea.empty())
            putimage(0, bottom - 100, previewArea.data(), COPY_PUT);
        }
      }
      if (preview && moved && !stopped)
        stopped = !draw_preview(c, 750);
      if (stopped)
        key = KEY_ESC;
      if (ms.Button == MOUSE_LEFT || ms.Button == MOUSE_RIGHT || key == 'I' || key == 'i' ||
          key == KEY_ENTER || key == KEY_ESC)
        break;
      idle_wait();
    }
    previewArea.clear();
    HideMouse();
    if (key == KEY_ESC)
      return LeavePicture();

    Par.ComplexDiagram = kJuliaSet;
    Par.CurRecord = kRecJulia;
    SetCoords(kRecJulia, kSetXMin, kSetXMax, kSetYMin, kSetYMax);
    const bool inverse = key == 'I' || key == 'i' || (key != KEY_ENTER && ms.Button == MOUSE_RIGHT);
    if (inverse) {
      Par.JuliaMethod = kJuliaInverseIter;
      Par.CurRecord = kRecJuliaInverse;
    } else {
      int method;
      while ((method = method_of(choice_box(Choice::JuliaAfterC), false)) < 0) {
      }
      Par.JuliaMethod = static_cast<int16_t>(method);
    }
    const Complex c = c_at(lastX, lastY);
    for (int16_t rec : {kRecJuliaInverse, kRecJulia}) {
      Par.Rec[rec].Start1 = c.re;
      Par.Rec[rec].Start2 = c.im;
    }
    return draw_next();
  }

  CoordRecord &w_;
  int px_ = 2, py_ = 2;
};

} // namespace

int16_t ExitCT(CoordRecord &window) {
  return Interaction(window).run();
}
