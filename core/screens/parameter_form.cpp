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

// The rows of the form, top to bottom; what a row shows depends on the
// layout, and the last row is the n-th iterate or the skipped steps.
enum Row : int {
  kRowC,
  kRowStart1,
  kRowStart2,
  kRowXMin,
  kRowXMax,
  kRowYMin,
  kRowYMax,
  kRowBoundary,
  kRowStepsPerIter,
  kRowIterations,
  kRowLast, // NthIterate of the stepwise real diagrams, else Skipped
  kRows
};

// Screen positions (columns and rows of the text screen).
constexpr int kFormX = 23;       // the menu's left edge
constexpr int kFormY = 9;        // the first row's screen row
constexpr int kValueX = 51;      // where the values are printed and edited
constexpr int kManualMarkX = 21; // "*" beside the boundary set by hand
constexpr int kWarningX = 10;    // the warning about a boundary set by hand
constexpr int kWarningY = 23;
constexpr int kKeysY = 2;         // the line of F2 and F3
constexpr int kPreviousKeyX = 11; // "F2 = Vorige parameterlijst"
constexpr int kStandardKeyX = 43; // "F3 = Standaard coordinaten"
constexpr int kLoadKeyX = 26;     // "F4 = Parameter bestand lezen"
constexpr int kLoadKeyY = 4;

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
    labels[kRowStepsPerIter] = kBlank;
    labels[kRowIterations] = "Aant. iteratie-stappen    :";
  }
  if (layout == Layout::Mandelbrot) {
    labels[kRowStart1] = "Re\x89le deel startw. z      :";
    labels[kRowStart2] = "Imaginaire deel startw. z :";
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
  if (row <= kRowBoundary)
    return {10, CHARS_NUMBER};
  if (row == kRowStepsPerIter)
    return {3, CHARS_DIGITS};
  if (row == kRowLast && layout == Layout::RealStepwise)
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
  // The rows above the boundary: c, the two start values and the window,
  // printed with %g.
  static constexpr double ParamRecord::*kRealRows[] = {
      &ParamRecord::C,    &ParamRecord::Start1, &ParamRecord::Start2, &ParamRecord::XMin,
      &ParamRecord::XMax, &ParamRecord::YMin,   &ParamRecord::YMax};
  char text[64];
  if (row >= kRowC && row < kRowBoundary)
    std::snprintf(text, sizeof text, "%g", record.*kRealRows[row]);
  else if (row == kRowBoundary)
    return format_boundary(record.Boundary);
  else if (row == kRowStepsPerIter)
    std::snprintf(text, sizeof text, "%d", static_cast<int16_t>(record.StepsPerIter));
  else if (row == kRowIterations)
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
  case kRowC:
    return !complex && diagram != kOrbitOverC;
  case kRowStart1:
    return complex || diagram != kOrbitOverX;
  case kRowStart2:
    return complex || diagram < 4;
  case kRowYMin:
  case kRowYMax:
    return complex || diagram == kOrbitOverX || diagram == kOrbitOverC;
  case kRowStepsPerIter:
    return diagram < 4;
  case kRowIterations:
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
  case kRowC:
    if (!complex && diagram != kOrbitOverC) {
      record.C = v;
      recompute();
    }
    break;
  case kRowStart1:
    if (realStepwise) {
      record.Start1 = record.Start2 = v;
    } else if (complex || layout == Layout::OrbitC) {
      record.Start1 = v;
      recompute();
    }
    break;
  case kRowStart2:
    if (realStepwise || complex) {
      record.Start2 = v;
      if (complex)
        recompute();
    }
    break;
  case kRowXMin:
    window(record.XMin);
    if (realStepwise)
      record.YMin = record.XMin;
    recompute();
    break;
  case kRowXMax:
    window(record.XMax);
    if (realStepwise)
      record.YMax = record.XMax;
    recompute();
    break;
  case kRowYMin:
    window(record.YMin);
    recompute();
    break;
  case kRowYMax:
    window(record.YMax);
    recompute();
    break;
  case kRowBoundary:
    record.Boundary = v;
    if (v != read_real(before))
      block.ManualBoundary = 1;
    break;
  case kRowStepsPerIter: {
    const int16_t steps = static_cast<int16_t>(read_whole(edited));
    record.StepsPerIter = steps < 1 ? 1 : steps;
    break;
  }
  case kRowIterations:
    if (diagram >= 4)
      record.Iterations = read_whole(edited);
    break;
  default: // kRowLast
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

namespace {

// How a visit of the form ended: closed with ESC on `row`, or with F2 on
// `row` to open the history browser.
struct FormVisit {
  bool history;
  int16_t row;
};

void print_keys() {
  textcolor(LIGHTGRAY);
  gotoxy(kPreviousKeyX, kKeysY);
  cputs("F2 = Vorige parameterlijst");
  gotoxy(kStandardKeyX, kKeysY);
  cputs("F3 = Standaard coordinaten");
  gotoxy(kLoadKeyX, kLoadKeyY);
  cputs("F4 = Parameter bestand lezen");
  textcolor(WHITE);
}

// The mark and warning of a boundary set by hand, or their places cleared.
void print_manual_boundary(bool manual) {
  if (manual) {
    textcolor(RED);
    gotoxy(kManualMarkX, kFormY + kRowBoundary);
    cputs("*");
    gotoxy(kWarningX, kWarningY);
    cputs("Let op: U bent nu zelf verantwoordelijk voor de ");
    cputs("grenswaarde!");
    textcolor(WHITE);
  } else {
    gotoxy(kManualMarkX, kFormY + kRowBoundary);
    cputs(" ");
    gotoxy(kWarningX, kWarningY);
    delline();
  }
}

FormVisit visit_form(int16_t row, ParamBlock *block, int16_t diagram) {
  ForgetJuliaPicture();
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
  const int first = (layout == Layout::OrbitC || is_complex(layout)) ? kRowStart1 : kRowC;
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
    print_manual_boundary(block->ManualBoundary == 1);
    print_keys();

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

    // F2 leaves this visit unclosed: the form opens again after the browser.
    if (key == KEY_F2)
      return {true, static_cast<int16_t>(current)};
    if (key == KEY_F4) {
      Laden();
      key = -1;
    }
    textcolor(WHITE);
    textbackground(BLACK);
  }
  GegevensClose(*block, recordIndex);
  return {false, static_cast<int16_t>(current == KEY_ESC ? row : current)};
}

} // namespace

int16_t Gegevens(int16_t row, ParamBlock *block, int16_t diagram) {
  for (;;) {
    const FormVisit visit = visit_form(row, block, diagram);
    if (!visit.history)
      return visit.row;
    // The history browser may take a block back (and open this form on it
    // itself, or draw it); the form then shows the block's own diagram.
    row = visit.row;
    HistList(row);
    diagram = block->ComplexMode ? block->ComplexDiagram : block->RealDiagram;
  }
}
