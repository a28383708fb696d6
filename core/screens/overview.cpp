// The parameter overview: a read-only page of one record and the choices
// around it, shown before drawing and in the history list.
#include "core/screens/overview.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/model/boundary.h"
#include "core/model/records.h"
#include "platform/pc.h"
#include "text/catalogue.h"
#include "ui/pointer.h"

namespace {

constexpr int kLabelX = 5;
constexpr int kValueX = 33;
constexpr int kFirstRow = 4;
constexpr int kRows = 11;

const char *const kBlank = " ";

void labels_of(const ParamBlock &block, int16_t diagram, const char *labels[kRows]) {
  const char *const base[kRows] = {
      Tx(Txt::RowC),          Tx(Txt::RowStart1),    Tx(Txt::RowStart2),
      Tx(Txt::RowLowGuess),   Tx(Txt::RowHighGuess), Tx(Txt::RowLowY),
      Tx(Txt::RowHighY),      Tx(Txt::RowBoundary),  Tx(Txt::RowStepsPerIter),
      Tx(Txt::RowIterations), Tx(Txt::RowSkipped)};
  for (int i = 0; i < kRows; ++i)
    labels[i] = base[i];
  if (!block.ComplexMode) {
    if (diagram < 4) {
      labels[5] = labels[6] = labels[9] = kBlank;
    } else if (diagram == kOrbitOverX) {
      labels[1] = labels[2] = labels[8] = kBlank;
      labels[3] = Tx(Txt::RowLowX);
      labels[4] = Tx(Txt::RowHighX);
    } else if (diagram == kOrbitOverC) {
      labels[0] = labels[2] = labels[8] = kBlank;
      labels[3] = Tx(Txt::RowLowC);
      labels[4] = Tx(Txt::RowHighC);
    }
    return;
  }
  labels[0] = kBlank;
  labels[3] = Tx(Txt::RowMinRe);
  labels[4] = Tx(Txt::RowMaxRe);
  labels[5] = Tx(Txt::RowMinIm);
  labels[6] = Tx(Txt::RowMaxIm);
  if (diagram == kMandelbrotSet) {
    labels[1] = Tx(Txt::RowRealZ);
    labels[2] = Tx(Txt::RowImagZ);
    labels[8] = kBlank;
  } else {
    labels[1] = Tx(Txt::RowRealC);
    labels[2] = Tx(Txt::RowImagC);
    if (diagram == kJuliaSet)
      labels[8] = kBlank;
    else
      labels[9] = kBlank;
  }
}

void print_at(int x, int y, const char *text) {
  gotoxy(x, y);
  cputs(text);
}

void print_values(const ParamRecord &record, bool complex, int16_t d) {
  textcolor(LIGHTBLUE);
  const auto real = [](int row, double value) {
    gotoxy(kValueX, kFirstRow + row);
    cprintf("%f", value);
  };
  if (!complex && d != kOrbitOverC)
    real(0, record.C);
  if (complex || d != kOrbitOverX)
    real(1, record.Start1);
  if (complex || d < 4)
    real(2, record.Start2);
  real(3, record.XMin);
  real(4, record.XMax);
  if (complex || d == kOrbitOverX || d == kOrbitOverC) {
    real(5, record.YMin);
    real(6, record.YMax);
  }
  gotoxy(kValueX, kFirstRow + 7);
  cprintf(std::fabs(record.Boundary) > 100000 ? "%g" : "%f", record.Boundary);
  if (d < 4) {
    gotoxy(kValueX, kFirstRow + 8);
    cprintf("%d", static_cast<int>(record.StepsPerIter));
  }
  if (d > 3) {
    gotoxy(kValueX, kFirstRow + 9);
    cprintf("%ld", static_cast<long>(record.Iterations));
  }
  gotoxy(kValueX, kFirstRow + 10);
  cprintf("%ld", static_cast<long>(record.Skipped));
}

void print_complex_kind(const ParamBlock &block) {
  const char *const figures[] = {Tx(Txt::OverviewPoint), Tx(Txt::OverviewLine),
                                 Tx(Txt::OverviewRectangle), Tx(Txt::OverviewCircle)};
  const char *const colourings[] = {Tx(Txt::OverviewByStart), Tx(Txt::OverviewByStep),
                                    Tx(Txt::OverviewSame)};
  const char *const methods[] = {Tx(Txt::OverviewFilled), Tx(Txt::OverviewEscape),
                                 Tx(Txt::OverviewScan), Tx(Txt::OverviewInverse)};
  const int16_t d = block.ComplexDiagram;
  textcolor(LIGHTGREEN);
  gotoxy(kValueX, 16);
  if (d == kComplexStepwise)
    cputs(Tx(Txt::OverviewStepwise));
  else if (d == kComplexInverse)
    cputs(Tx(Txt::OverviewComplexInverse));
  else if (d == kJuliaSet)
    cputs(Tx(Txt::OverviewJulia));
  else if (d == kMandelbrotSet) {
    const ParamRecord &m = block.Rec[kRecMandelbrot];
    cputs(m.Start1 == 0 && m.Start2 == 0 ? Tx(Txt::OverviewMandelbrot)
                                         : Tx(Txt::OverviewOrbitCComplex));
  }
  gotoxy(kValueX, 17);
  if (d == kComplexStepwise || d == kComplexInverse) {
    textcolor(GREEN);
    if (block.StartFigure >= 0 && block.StartFigure < 4)
      cputs(figures[block.StartFigure]);
    textcolor(LIGHTCYAN);
    if (block.ColorMethod >= 0 && block.ColorMethod < 3)
      cputs(colourings[block.ColorMethod]);
  } else if (d == kJuliaSet || d == kMandelbrotSet) {
    textcolor(GREEN);
    const int16_t method = block.JuliaMethod;
    if (method >= 0 && method < (d == kJuliaSet ? 4 : 3))
      cputs(methods[method]);
  }
}

void print_real_kind(const ParamBlock &block) {
  const int16_t d = block.RealDiagram;
  textcolor(LIGHTGREEN);
  gotoxy(kValueX, 16);
  if (d < 4) {
    cputs(Tx(Txt::OverviewStepwise));
    textcolor(GREEN);
    if (d == kWebDiagram)
      cputs(Tx(Txt::OverviewWeb));
    else if (d == kIterValues)
      cputs(Tx(Txt::OverviewValues));
    else if (d == kStepDiagram)
      print_at(kValueX, 17, Tx(Txt::OverviewSteps));
    else
      print_at(kValueX, 17, Tx(Txt::OverviewCombined));
  } else if (d == kOrbitOverX) {
    cputs(Tx(Txt::OverviewOrbitX));
  } else if (d == kOrbitOverC) {
    cputs(Tx(Txt::OverviewOrbitC));
  }
}

// x -> x^2 + c, with the exponent on the line above (also shown so for z^2 + c).
void print_square_function() {
  print_at(kValueX, 19, "      2");
  print_at(kValueX, 20, "x -> x  + c.");
}

void print_function(ParamBlock &block) {
  textcolor(CYAN);
  if (block.ComplexMode) {
    if (block.ComplexFunction == 0)
      print_square_function();
    return;
  }
  switch (block.RealFunction) {
  case kFunSquare:
    print_square_function();
    break;
  case kFunFrac:
    print_at(kValueX, 20, "x -> frac(cx).");
    break;
  case kFunCos:
    print_at(kValueX, 20, "x -> c * cos(x)");
    break;
  case kFunLogistic:
    print_at(kValueX, 20, "x -> cx(1 - x).");
    break;
  case kFunCubic:
    print_at(kValueX, 19, "        3           2");
    print_at(kValueX, 20, "x -> -cx  + (c + 1)x .");
    break;
  case kFunTent:
    print_at(kValueX, 20, "x -> c(1 - |2x - 1|).");
    break;
  case kFunFormula:
    print_at(kValueX, 20, Tx(Txt::OverviewOwnFormula));
    block.Formula[sizeof block.Formula - 1] = '\0';
    for (char *p = block.Formula; *p; ++p)
      *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    textcolor(LIGHTBLUE);
    cprintf("%s.", block.Formula);
    break;
  default:
    break;
  }
}

} // namespace

int16_t ToonGegevens(ParamBlock *block, int16_t rec, int16_t noQuestion) {
  if (rec < 0 || rec >= kRecordCount)
    rec = block->CurRecord;
  if (rec < 0 || rec >= kRecordCount)
    rec = 0;
  ParamRecord &record = block->Rec[rec];
  if (block == &Par)
    record.Boundary = CalcBoundary();
  const bool complex = block->ComplexMode != 0;
  const int16_t d = complex ? block->ComplexDiagram : block->RealDiagram;

  clrscr();
  textbackground(BLACK);
  textcolor(WHITE);
  print_at(10, 2, Tx(Txt::OverviewHeading));
  textcolor(MAGENTA);
  cputs(complex ? Tx(Txt::OverviewComplex) : Tx(Txt::OverviewReal));
  textcolor(WHITE);
  cputs(".");

  const char *labels[kRows];
  labels_of(*block, d, labels);
  for (int i = 0; i < kRows; ++i)
    print_at(kLabelX, kFirstRow + i, labels[i]);
  print_values(record, complex, d);
  if (block->ManualBoundary == 1) {
    textcolor(RED);
    print_at(3, 11, "*");
    print_at(5, 22, Tx(Txt::OverviewManual));
    cputs(Tx(Txt::ManualBoundary2));
  }

  textcolor(WHITE);
  print_at(5, 16, Tx(Txt::OverviewType));
  if (complex)
    print_complex_kind(*block);
  else
    print_real_kind(*block);

  textcolor(WHITE);
  gotoxy(5, 20);
  if (block->RealDiagram > 3)
    cputs(Tx(Txt::OverviewFunction));
  else
    cprintf(Tx(Txt::OverviewNthFunction), record.NthIterate);
  print_function(*block);

  textcolor(WHITE);
  if (noQuestion)
    return 1;
  textcolor(YELLOW);
  print_at(16, 24, Tx(Txt::OverviewQuestion));
  textcolor(WHITE);
  AwaitAnswer();
  int key = getch();
  if (key == 0) // an extended key: its scan code must not reach the next menu
    getch();
  return IsYes(key) || key == 13 ? 1 : 0;
}
