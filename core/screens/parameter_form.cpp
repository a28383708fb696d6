// The parameter form "PARAMETER - MENU:": the numbers of one record of a
// block, laid out by function type and diagram.
#include "core/screens/parameter_form.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/model/boundary.h"
#include "core/model/prmfile.h"
#include "core/model/records.h"
#include "core/pictures/dispatcher.h"
#include "core/screens/file_menus.h"
#include "core/screens/history_list.h"
#include "platform/pc.h"
#include "ui/input.h"
#include "ui/mover.h"

namespace {

constexpr int kRows = 11;
constexpr int kFormX = 23;
constexpr int kFormY = 9;
constexpr int kValueX = 51;
constexpr int kBoundaryRow = 7;

enum class Layout { RealStepwise, OrbitX, OrbitC, ComplexStepwise, Julia, Mandelbrot };

Layout layout_of(int16_t complexMode, int16_t diagram) {
  if (complexMode) {
    if (diagram == kJuliaSet)
      return Layout::Julia;
    if (diagram == kMandelbrotSet)
      return Layout::Mandelbrot;
    return Layout::ComplexStepwise;
  }
  if (diagram == kOrbitOverX)
    return Layout::OrbitX;
  if (diagram == kOrbitOverC)
    return Layout::OrbitC;
  return Layout::RealStepwise;
}

bool is_complex(Layout layout) {
  return layout == Layout::ComplexStepwise || layout == Layout::Julia ||
         layout == Layout::Mandelbrot;
}

const char *const kBlank = " ";

void labels_of(Layout layout, const char *labels[kRows]) {
  static const char *const realStepwise[kRows] = {"Waarde voor de parameter c:",
                                                  "1e startw. voor iteratie  :",
                                                  "2e startw. voor iteratie  :",
                                                  "Geschatte laagste waarde  :",
                                                  "Geschatte hoogste waarde  :",
                                                  kBlank,
                                                  kBlank,
                                                  "Grenswaarde               :",
                                                  "Aant. stappen per iteratie:",
                                                  kBlank,
                                                  "Nde ge\x8btereerde v. functie:"};
  static const char *const orbitX[kRows] = {"Waarde voor de parameter c:",
                                            kBlank,
                                            kBlank,
                                            "Laagste waarde voor x     :",
                                            "Hoogste waarde voor x     :",
                                            "Y-coordinaat (laagste)    :",
                                            "Y-coordinaat (hoogste)    :",
                                            "Grenswaarde               :",
                                            kBlank,
                                            "Aant. iteratie-stappen    :",
                                            "Overgeslagen begin-stappen:"};
  static const char *const orbitC[kRows] = {kBlank,
                                            "1e startw. voor iteratie  :",
                                            kBlank,
                                            "Laagste waarde voor c     :",
                                            "Hoogste waarde voor c     :",
                                            "Y-coordinaat (laagste)    :",
                                            "Y-coordinaat (hoogste)    :",
                                            "Grenswaarde               :",
                                            kBlank,
                                            "Aant. iteratie-stappen    :",
                                            "Overgeslagen begin-stappen:"};
  static const char *const complexStepwise[kRows] = {kBlank,
                                                     "Re\x89le deel van c          :",
                                                     "Imaginaire deel van c     :",
                                                     "Min re\x89le comp van waarden:",
                                                     "Max re\x89le comp van waarden:",
                                                     "Min imag. comp van waarden:",
                                                     "Max imag. comp van waarden:",
                                                     "Grenswaarde               :",
                                                     "Aant. stappen per iteratie:",
                                                     kBlank,
                                                     "Overgeslagen begin-stappen:"};
  const char *const *source = realStepwise;
  switch (layout) {
  case Layout::RealStepwise:
    source = realStepwise;
    break;
  case Layout::OrbitX:
    source = orbitX;
    break;
  case Layout::OrbitC:
    source = orbitC;
    break;
  default:
    source = complexStepwise;
    break;
  }
  for (int i = 0; i < kRows; ++i)
    labels[i] = source[i];
  if (layout == Layout::Julia || layout == Layout::Mandelbrot) {
    labels[8] = kBlank;
    labels[9] = "Aant. iteratie-stappen    :";
  }
  if (layout == Layout::Mandelbrot) {
    labels[1] = "Re\x89le deel startw. z      :";
    labels[2] = "Imaginaire deel startw. z :";
  }
}

// Runs f with block standing in for Par, for the helpers that work on the
// current block only (boundary, standard window, SetPar).
template <typename F> void on_block(ParamBlock &block, F f) {
  if (&block == &Par) {
    f();
    return;
  }
  std::swap(Par, block);
  struct SwapBack {
    ParamBlock &block;
    ~SwapBack() { std::swap(Par, block); }
  } swapBack{block};
  f();
}

double boundary_of(ParamBlock &block) {
  double result = 0;
  on_block(block, [&] { result = CalcBoundary(); });
  return result;
}

// How a row's value is printed, edited and read back.
struct FieldFormat {
  int width;
  int charClass;
};

FieldFormat format_of(int row, Layout layout) {
  if (row <= kBoundaryRow)
    return {10, CHARS_NUMBER};
  if (row == 8)
    return {3, CHARS_DIGITS};
  if (row == 10 && layout == Layout::RealStepwise)
    return {2, CHARS_DIGITS};
  return {6, CHARS_DIGITS};
}

std::string format_boundary(double value) {
  char text[400];
  std::snprintf(text, sizeof text, std::fabs(value) > 100000 ? "%g" : "%f", value);
  return text;
}

// The value of a row as the form prints it.
std::string value_text(const ParamRecord &record, int row, Layout layout) {
  // Rows 0 to 6: c, the two start values and the window, printed with %g.
  static constexpr double ParamRecord::*kRealRows[] = {
      &ParamRecord::C,    &ParamRecord::Start1, &ParamRecord::Start2, &ParamRecord::XMin,
      &ParamRecord::XMax, &ParamRecord::YMin,   &ParamRecord::YMax};
  char text[64];
  if (row >= 0 && row < kBoundaryRow)
    std::snprintf(text, sizeof text, "%g", record.*kRealRows[row]);
  else if (row == kBoundaryRow)
    return format_boundary(record.Boundary);
  else if (row == 8)
    std::snprintf(text, sizeof text, "%d", static_cast<int16_t>(record.StepsPerIter));
  else if (row == 9)
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(record.Iterations));
  else if (layout == Layout::RealStepwise)
    std::snprintf(text, sizeof text, "%d", record.NthIterate);
  else
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(record.Skipped));
  return text;
}

// The rows whose value is printed: those the layout shows.
bool value_shown(int row, Layout layout, int16_t diagram) {
  const bool complex = is_complex(layout);
  switch (row) {
  case 0:
    return !complex && diagram != kOrbitOverC;
  case 1:
    return complex || diagram != kOrbitOverX;
  case 2:
    return complex || diagram < 4;
  case 5:
  case 6:
    return complex || diagram == kOrbitOverX || diagram == kOrbitOverC;
  case 8:
    return diagram < 4;
  case 9:
    return diagram >= 4;
  default:
    return true;
  }
}

// The leading part of text that forms a number, 0 when there is none.
double read_real(const char *text) {
  return std::strtod(text, nullptr);
}

int32_t read_whole(const char *text) {
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > INT32_MAX)
    return INT32_MAX;
  if (value < INT32_MIN)
    return INT32_MIN;
  return static_cast<int32_t>(value);
}

// A window value far outside the pictures the program can draw, or so close
// to 0 that the window would vanish, is refused.
bool window_value_ok(double value) {
  return value >= -10000 && value <= 10000 && (value == 0 || std::fabs(value) >= 1e-13);
}

} // namespace

namespace {

// Stores one row by the layout the form was opened with: a file loaded with
// F4 may change the block's function type, but not what the rows show.
void store_row(ParamBlock &block, int16_t recordIndex, Layout layout, int16_t diagram, int row,
               const char *before, const char *edited) {
  ParamRecord &record = block.Rec[recordIndex];
  const bool realStepwise = layout == Layout::RealStepwise;
  const bool complex = is_complex(layout);
  const double v = read_real(edited);
  const auto recompute = [&] { record.Boundary = boundary_of(block); };
  const auto window = [&](double &field) { field = window_value_ok(v) ? v : read_real(before); };
  switch (row) {
  case 0:
    if (!complex && diagram != kOrbitOverC) {
      record.C = v;
      recompute();
    }
    break;
  case 1:
    if (realStepwise) {
      record.Start1 = record.Start2 = v;
    } else if (complex || layout == Layout::OrbitC) {
      record.Start1 = v;
      recompute();
    }
    break;
  case 2:
    if (realStepwise || complex) {
      record.Start2 = v;
      if (complex)
        recompute();
    }
    break;
  case 3:
    window(record.XMin);
    if (realStepwise)
      record.YMin = record.XMin;
    recompute();
    break;
  case 4:
    window(record.XMax);
    if (realStepwise)
      record.YMax = record.XMax;
    recompute();
    break;
  case 5:
    window(record.YMin);
    recompute();
    break;
  case 6:
    window(record.YMax);
    recompute();
    break;
  case kBoundaryRow:
    record.Boundary = v;
    if (v != read_real(before))
      block.ManualBoundary = 1;
    break;
  case 8: {
    const int16_t steps = static_cast<int16_t>(read_whole(edited));
    record.StepsPerIter = steps < 1 ? 1 : steps;
    break;
  }
  case 9:
    if (diagram >= 4)
      record.Iterations = read_whole(edited);
    break;
  default:
    if (realStepwise) {
      const int16_t n = static_cast<int16_t>(read_whole(edited));
      record.NthIterate = n < 1 ? 1 : n;
    } else {
      record.Skipped = read_whole(edited);
    }
    break;
  }
}

} // namespace

void GegevensStore(ParamBlock &block, int16_t recordIndex, int16_t diagram, int row,
                   const char *before, const char *edited) {
  store_row(block, recordIndex, layout_of(block.ComplexMode, diagram), diagram, row, before,
            edited);
}

void GegevensClose(ParamBlock &block, int16_t recordIndex) {
  ParamRecord &record = block.Rec[recordIndex];
  if (record.XMax < record.XMin)
    std::swap(record.XMin, record.XMax);
  if (record.YMax < record.YMin)
    std::swap(record.YMin, record.YMax);
  const int16_t current = block.CurRecord;
  if (current != kRecJulia && current != kRecJuliaInverse)
    return;
  const int16_t target = current == kRecJulia ? kRecJuliaInverse : kRecJulia;
  const ParamRecord from = block.Rec[current];
  const ParamRecord to = block.Rec[target];
  on_block(block, [&] {
    SetPar(target, from.C, from.Start1, from.Start2, from.XMin, from.XMax, from.YMin, from.YMax,
           from.NthIterate, to.Iterations, to.Skipped, to.StepsPerIter);
  });
}

int16_t Gegevens(int16_t row, ParamBlock *block, int16_t diagram) {
  JuliaVisible = 0;
  int16_t recordIndex = block->CurRecord;
  if (recordIndex < 0 || recordIndex >= kRecordCount)
    recordIndex = 0;
  ParamRecord &record = block->Rec[recordIndex];
  const Layout layout = layout_of(block->ComplexMode, diagram);
  const char *labels[kRows];
  labels_of(layout, labels);
  MenuItem items[kRows];
  for (int i = 0; i < kRows; ++i) {
    std::strncpy(items[i].Text, labels[i], sizeof items[i].Text);
    items[i].Marker = MENU_FIELD;
  }
  const int first = (layout == Layout::OrbitC || is_complex(layout)) ? 1 : 0;
  if (!block->ManualBoundary)
    record.Boundary = boundary_of(*block);

  int key = 0;
  int current = row;
  for (;;) {
    clrscr();
    textcolor(WHITE);
    textbackground(BLACK);
    for (int i = 0; i < kRows; ++i) {
      if (!value_shown(i, layout, diagram))
        continue;
      gotoxy(kValueX, kFormY + i);
      cputs(value_text(record, i, layout).c_str());
    }
    if (block->ManualBoundary == 1) {
      textcolor(RED);
      gotoxy(21, kFormY + kBoundaryRow);
      cputs("*");
      gotoxy(10, 23);
      cputs("Let op: U bent nu zelf verantwoordelijk voor de ");
      cputs("grenswaarde!");
      textcolor(WHITE);
    } else {
      gotoxy(21, kFormY + kBoundaryRow);
      cputs(" ");
      gotoxy(10, 23);
      delline();
    }
    textcolor(LIGHTGRAY);
    gotoxy(11, 2);
    cputs("F2 = Vorige parameterlijst");
    gotoxy(43, 2);
    cputs("F3 = Standaard coordinaten");
    gotoxy(26, 4);
    cputs("F4 = Parameter bestand lezen");
    textcolor(WHITE);

    current = mover("PARAMETER - MENU:", kFormX, kFormY, 28, 0, 15, 15, 0, first, kRows, current,
                    key, items);
    if (current == KEY_ESC || key == KEY_ESC)
      break;

    const std::string before = value_text(record, current, layout);
    const FieldFormat format = format_of(current, layout);
    char edited[128];
    key = input(before.c_str(), kValueX, kFormY + current, format.width, 15, 0, format.charClass, 0,
                edited);
    // Only a real change marks the parameters as changed, so that leaving the
    // form untouched still offers the last picture in the main menu. A field
    // passed over stores its value again as printed (rounded): that is no
    // change of the user's, so compare with the block as the untouched text
    // would leave it.
    ParamBlock untouched = *block;
    store_row(untouched, recordIndex, layout, diagram, current, before.c_str(), before.c_str());
    store_row(*block, recordIndex, layout, diagram, current, before.c_str(), edited);
    if (key == KEY_F3) {
      const int16_t function = block->ComplexMode ? block->ComplexFunction : block->RealFunction;
      const int16_t target = block->CurRecord;
      on_block(*block, [&] { SetDefaultCoords(function, target); });
      if (!block->ManualBoundary)
        record.Boundary = boundary_of(*block);
    }
    if (ToImage(*block) != ToImage(untouched))
      block->Changed = 1;

    if (key == KEY_F2) {
      int16_t formRow = static_cast<int16_t>(current);
      HistList(formRow);
      return Gegevens(formRow, block,
                      block->ComplexMode ? block->ComplexDiagram : block->RealDiagram);
    }
    if (key == KEY_F4) {
      Laden();
      key = -1;
    }
    textcolor(WHITE);
    textbackground(BLACK);
  }
  GegevensClose(*block, recordIndex);
  return static_cast<int16_t>(current == KEY_ESC ? row : current);
}
