// The drawing dispatcher: boundary and history, graphics mode and palette,
// the diagram's window, axes and data bar, the one drawing routine of the
// diagram, and the hand-over to the interaction loop on the finished picture.
#include "core/pictures/dispatcher.h"
#include "core/pictures/picture_requests.h"
#include "core/pictures/status_box.h"

#include <cctype>
#include <cstring>
#include <new>
#include <vector>

#include "core/model/boundary.h"
#include "core/model/diagram_title.h"
#include "core/model/globals.h"
#include "core/model/history.h"
#include "core/model/records.h"
#include "core/pictures/complex_picture.h"
#include "core/pictures/real_picture.h"
#include "draw/coordrecord.h"
#include "draw/coords.h"
#include "draw/drawstyles.h"
#include "draw/fractal.h" // complex diagrams
#include "draw/ipd.h"     // complex stepwise iteration
#include "draw/orbit.h"
#include "draw/stepdiagram.h"
#include "platform/pc.h"
#include "ui/bgiext.h"
#include "ui/message.h"

int16_t JuliaVisible = 0;

void ForgetJuliaPicture() {
  JuliaVisible = 0;
}

namespace {

int memory_message() {
  const char *lines[4] = {"Er is niet genoeg geheugen  ", "voor de gevraagde bewerking.", " ",
                          "Druk op een toets...        "};
  return InfoBox(lines, 28, 4);
}

void bar_font() {
  settextstyle(SMALL_FONT, HORIZ_DIR, 0);
  setusercharsize(1, 1, 2, 1);
}

bool swatch_crossed(bool complex, int kind, int i) {
  if (kind >= 4)
    return i == 14;
  if (!complex && (kind == 0 || kind == 3))
    return i == Sets.GraphColor || i == Sets.DiagonalColor || i == 0 || i == 15;
  if (complex && JuliaVisible)
    return i == Sets.GraphColor || i == 0 || i == 14 || i == 15;
  return false;
}

// Title bar, title and colour swatches.
void draw_data_bar(bool complex, int kind) {
  const int maxx = getmaxx(), maxy = getmaxy(), s = overlay_scale();
  bar_font();
  const int cw = textwidth("A"), ch = textheight("A");
  setfillstyle(SOLID_FILL, 0);
  bar(maxx - 30 * cw, maxy - ch - 4 * s, maxx, maxy);
  const char *title = DiagramTitle(complex, kind);
  setcolor(Sets.MaxColor);
  // At L character widths from the right edge, further left when the
  // letters of the title are wider than "A" and it would not fit.
  int width = static_cast<int>(std::strlen(title)) * cw;
  if (textwidth(title) + 2 * s > width)
    width = textwidth(title) + 2 * s;
  outtextxy(maxx - width, maxy - ch - 4 * s, title);
  if (Sets.MaxColor <= 1)
    return;
  for (int i = 0; i <= Sets.MaxColor; ++i) {
    const int left = cw * (50 + i) - 45 * s, top = maxy - ch + s;
    const int right = cw * (51 + i) - 47 * s, bottom = maxy;
    setfillstyle(SOLID_FILL, i);
    bar(left, top, right, bottom);
    if (swatch_crossed(complex, kind, i)) {
      setcolor(i == 15 ? 0 : 15);
      line(left, top, right, bottom);
      line(left, bottom, right, top);
    }
  }
}

bool in_graphics_mode() {
  return bios_get_mode() >= 0x0D;
}

void upper_case_formula() {
  for (char &ch : Par.Formula) {
    if (ch == '\0')
      break;
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
}

int16_t dispatch(bool complex, int kind, CoordRecord &w) {
  ParamRecord &r = Cur();
  const double boundary2 = r.Boundary * r.Boundary;
  // Fixed point only where the window, the squared boundary and the start
  // values fit 16.16; elsewhere the sets are drawn in floating point.
  const auto fixedFits = [&](int16_t setType) {
    return Sets.UseInteger && FixedRangeOk(w, boundary2, r.Start1, r.Start2, setType);
  };
  if (!complex) {
    if (kind >= 0 && kind <= 3) {
      StepColors colors{Sets.DiagonalColor, Sets.GraphColor, Sets.Start1Color, Sets.Start2Color,
                        Sets.MaxColor};
      StepStyle style{
          static_cast<int16_t>(kind), 0, Sets.TextSize, Sets.IterCoords, 7, Sets.LineWidth};
      const int16_t starts = r.Start1 == r.Start2 ? 1 : 2;
      GA(r.C, &r.Start1, &r.Start2, w, r.Skipped, r.StepsPerIter, r.Boundary, style, starts, colors,
         Par.RealFunction, Par.Formula, r.NthIterate, Screen);
      return 0;
    }
    if (kind == 4 || kind == 5)
      return CXBaan(r.C, r.Start1, w, r.Iterations, r.Skipped, r.Boundary, Sets.UseInteger,
                    kind == 4 ? ORBIT_OVER_X : ORBIT_OVER_C, Sets.MaxColor, Sets.GraphColor,
                    Par.RealFunction, Par.Formula, 1);
    return 0;
  }
  switch (kind) {
  case 0:
  case 1: {
    IpdStyle style;
    style.ColorMethod = JuliaVisible ? int16_t(2) : Par.ColorMethod;
    style.TextSize = Sets.TextSize;
    style.IterCoords = JuliaVisible ? int16_t(0) : Sets.IterCoords;
    style.ConnectLines = JuliaVisible ? int16_t(0) : Sets.ConnectLines;
    const int16_t func = kind == 0 ? Par.ComplexFunction : int16_t(10);
    return CA(r.Start1, r.Start2, &w, r.Skipped, r.StepsPerIter, boundary2, style, func,
              Par.StartFigure, Screen, JuliaVisible);
  }
  case 4: {
    int16_t result;
    if (Par.JuliaMethod == kJuliaInverseIter)
      result = JuliaInv(r.Start1, r.Start2, 1.0, 0.0, w, r.Iterations, r.Skipped, Sets.GraphColor);
    else if (fixedFits(0))
      result = IJuliBrot(r.Start1, r.Start2, w, r.Iterations, r.Skipped, boundary2, Par.JuliaMethod,
                         0, Sets.MaxColor, Sets.GraphColor);
    else
      result = FJuliBrot(r.Start1, r.Start2, w, r.Iterations, r.Skipped, boundary2, Par.JuliaMethod,
                         0, Sets.MaxColor, Sets.GraphColor);
    JuliaVisible = 1;
    return result;
  }
  case 5:
    if (fixedFits(1))
      return IJuliBrot(r.Start1, r.Start2, w, r.Iterations, r.Skipped, boundary2, Par.JuliaMethod,
                       1, Sets.MaxColor, Sets.GraphColor);
    return FJuliBrot(r.Start1, r.Start2, w, r.Iterations, r.Skipped, boundary2, Par.JuliaMethod, 1,
                     Sets.MaxColor, Sets.GraphColor);
  default:
    return 0; // the iteration process diagram draws nothing of its own
  }
}

} // namespace

bool DrawDiagram(int16_t redraw, int16_t kind, CoordRecord &w, int16_t &result) {
  const bool complex = Par.ComplexMode == kComplexMode;
  const bool dataBar = Sets.DataBar != 0;
  const int barHeight = dataBar ? DataBarHeight() : 0;

  // The copy of the data bar, which is put back over whatever the drawing
  // left in it.
  std::vector<uint8_t> barCopy;
  if (dataBar) {
    try {
      barCopy.resize(imagesize(0, getmaxy() - barHeight, getmaxx(), getmaxy()));
    } catch (const std::bad_alloc &) {
      result = static_cast<int16_t>(memory_message());
      return false;
    }
  }

  ParamRecord &r = Cur();
  r.Boundary = CalcBoundary();
  Hist(0);

  if (!JuliaVisible || !in_graphics_mode()) {
    const bool overJulia = JuliaVisible && !in_graphics_mode();
    setgraphmode(getgraphmode());
    // Coming back from text mode onto a Julia picture: show it again so that
    // the stepwise iteration is drawn over it.
    if (overJulia && Screen)
      PutScreen(PlaneSize, Screen);
  }
  setallpalette(&Pal);

  const bool realStep = !complex && kind >= 0 && kind <= 3;
  w = BuildCoordRecord(r.XMin, r.XMax, r.YMin, r.YMax, realStep, !complex && kind == kWebAndStep,
                       getmaxx(), getmaxy(), barHeight);

  if (redraw == 1 && Par.Changed == 0) {
    setallpalette(&Pal);
    if (Screen)
      PutScreen(PlaneSize, Screen);
    result = 0;
    return true;
  }

  if (!(complex && (kind == 0 || kind == 1) && JuliaVisible))
    cleardevice();

  if (Sets.ShowAxes) {
    const bool stepDiagram = !complex && kind == kStepDiagram;
    w.AxisFlags = static_cast<int16_t>(
        (Sets.AxisNumbers ? AXIS_NUMBERS : 0) + (Sets.ShowGrid ? AXIS_GRID : 0) +
        (stepDiagram ? AXIS_VERTICAL : AXIS_VERTICAL + AXIS_HORIZONTAL));
    if (stepDiagram)
      w.XLow = 0.02;
    Stelsel(&w);
  } else {
    w.AxisFlags = 0;
  }

  if (dataBar) {
    draw_data_bar(complex, kind);
    getimage(0, getmaxy() - barHeight, getmaxx(), getmaxy(), barCopy.data());
    DrawStatusBox("[ F1 ] = Help");
  }

  if (Sets.UseInteger && (r.XMax - r.XMin < 0.003 || r.YMax - r.YMin < 0.003))
    Sets.UseInteger = 0; // too narrow for 16.16 fixed point

  if (dataBar && kind > 3)
    DrawStatusBox(" Bezig...    ");

  upper_case_formula();
  // The parameters as drawn, also what the drawing changes on the way.
  TellDrawing();
  result = dispatch(complex, kind, w);

  if (dataBar) {
    putimage(0, getmaxy() - barHeight, barCopy.data(), COPY_PUT);
    barCopy.clear();
    barCopy.shrink_to_fit();
    if (kind > 3)
      DrawStatusBox(result != 0 ? " Onderbroken " : " Klaar ");
  }
  if (result == -2)
    memory_message();
  // The screen copy keeps the finished picture: a Julia picture for the stepwise
  // diagrams drawn over it, and every orbit diagram and Julia or Mandelbrot set so
  // that "Laatst getekende grafiek" shows it again. The stepwise real diagrams save
  // their own background before their first step.
  if (Screen && ((JuliaVisible && Par.ComplexDiagram >= 3) || kind >= 4))
    GetScreen(PlaneSize, Screen);

  Par.Changed = 0;
  return true;
}

int16_t Tekenen(int16_t redraw, int16_t kind) {
  CoordRecord w;
  int16_t result = 0;
  if (!DrawDiagram(redraw, kind, w, result))
    return result;
  // The interaction loops call Tekenen again for a zoom or a switch of
  // diagram: pictures nest, and ESC in the innermost one unwinds them all.
  return Par.ComplexMode == kComplexMode ? ExitCT(w) : ExitRT(&w);
}
