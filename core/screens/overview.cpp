// The parameter overview: a read-only page of one record and the choices
// around it, shown before drawing and in the history list.
#include "core/screens/overview.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/model/boundary.h"
#include "core/model/records.h"
#include "platform/pc.h"
#include "ui/pointer.h"

namespace {

// Builds one text page from a parameter block, from the top down: labels and values side by side
// on rows 4 to 14, the kind of diagram on rows 16 and 17, the function on rows 19 and 20.
// ToonGegevens picks the record and the diagram and passes them to the helpers, which share the
// screen's cursor and text colour. A colour set by a helper stays in force, so ToonGegevens goes
// back to white between the parts. Showing a page can also change the block: the current block
// gets a new boundary, and a typed formula is turned to lower case.
constexpr int kLabelX = 5;
constexpr int kValueX = 33;
constexpr int kFirstRow = 4;
constexpr int kRows = 11;

const char *const kBlank = " ";

// The rows blanked here must be the ones print_values skips, or a value stands without its label.
// For a real diagram below 4, entries 5, 6 and 9 are blank, and print_values fills 0 to 4, 7, 8
// and 10.
void labels_of(const ParamBlock &block, int16_t diagram, const char *labels[kRows]) {
  static const char *const base[kRows] = {
      "Waarde voor de parameter c:", "1e startw. voor iteratie  :", "2e startw. voor iteratie  :",
      "Geschatte laagste waarde  :", "Geschatte hoogste waarde  :", "Y-coordinaat (laagste)    :",
      "Y-coordinaat (hoogste)    :", "Grenswaarde               :", "Aant. stappen per iteratie:",
      "Aant. iteratie-stappen    :", "Overgeslagen begin-stappen:"};
  for (int i = 0; i < kRows; ++i)
    labels[i] = base[i];
  if (!block.ComplexMode) {
    if (diagram < 4) {
      labels[5] = labels[6] = labels[9] = kBlank;
    } else if (diagram == kOrbitOverX) {
      labels[1] = labels[2] = labels[8] = kBlank;
      labels[3] = "Laagste waarde voor x     :";
      labels[4] = "Hoogste waarde voor x     :";
    } else if (diagram == kOrbitOverC) {
      labels[0] = labels[2] = labels[8] = kBlank;
      labels[3] = "Laagste waarde voor c     :";
      labels[4] = "Hoogste waarde voor c     :";
    }
    return;
  }
  labels[0] = kBlank;
  labels[3] = "Min re\x89le comp van waarden:";
  labels[4] = "Max re\x89le comp van waarden:";
  labels[5] = "Min imag. comp van waarden:";
  labels[6] = "Max imag. comp van waarden:";
  if (diagram == kMandelbrotSet) {
    labels[1] = "Re\x89le deel startw. z      :";
    labels[2] = "Imaginaire deel startw. z :";
    labels[8] = kBlank;
  } else {
    labels[1] = "Re\x89le deel van c          :";
    labels[2] = "Imaginaire deel van c     :";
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

// Works out from the mode and the diagram which rows apply, independently of labels_of, so a
// change to one needs the same change in the other. Entry 9, for example, lands on screen row 13
// and is printed for diagrams above 3, while entry 8 on row 12 is for those below 4.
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
  // Large boundaries switch to the short form: 2500000 shows as 2.5e+06, while exactly 100000
  // still shows as 100000.000000.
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
  static const char *const figures[] = {"Punt, ", "Lijnstuk, ", "Rechthoek, ", "Cirkel, "};
  static const char *const colourings[] = {"Kleur afhankelijk v. beginpunt.",
                                           "Kleur afhankelijk v iteratiestap.",
                                           "Alle iteratiestappen zelfde kleur."};
  static const char *const methods[] = {"Opgevulde verzameling.", "Verdwijnsnelheids-diagram.",
                                        "Randaftasting.", "Inverse iteratie."};
  const int16_t d = block.ComplexDiagram;
  textcolor(LIGHTGREEN);
  gotoxy(kValueX, 16);
  if (d == kComplexStepwise)
    cputs("Stapsgewijze iteratie: ");
  else if (d == kComplexInverse)
    cputs("Stapsgewijze inverse iteratie          : ");
  else if (d == kJuliaSet)
    cputs("Banendiagram voor variabele z (Julia): ");
  else if (d == kMandelbrotSet) {
    const ParamRecord &m = block.Rec[kRecMandelbrot];
    // The name Mandelbrot is given only when iteration starts at z = 0; with another starting
    // value the picture is still over c but goes without the name.
    cputs(m.Start1 == 0 && m.Start2 == 0 ? "Banendiagram voor variabele c (Mandelbrot): "
                                         : "Banendiagram voor variabele c:");
  }
  gotoxy(kValueX, 17);
  if (d == kComplexStepwise || d == kComplexInverse) {
    textcolor(GREEN);
    // An index outside the table prints nothing, so a block with an odd value still gives a page.
    if (block.StartFigure >= 0 && block.StartFigure < 4)
      cputs(figures[block.StartFigure]);
    textcolor(LIGHTCYAN);
    if (block.ColorMethod >= 0 && block.ColorMethod < 3)
      cputs(colourings[block.ColorMethod]);
  } else if (d == kJuliaSet || d == kMandelbrotSet) {
    textcolor(GREEN);
    const int16_t method = block.JuliaMethod;
    // The fourth method, inverse iteration, is accepted for the Julia diagram only; with method 3
    // the other one leaves the row empty.
    if (method >= 0 && method < (d == kJuliaSet ? 4 : 3))
      cputs(methods[method]);
  }
}

void print_real_kind(const ParamBlock &block) {
  const int16_t d = block.RealDiagram;
  textcolor(LIGHTGREEN);
  gotoxy(kValueX, 16);
  if (d < 4) {
    cputs("Stapsgewijze iteratie: ");
    textcolor(GREEN);
    // The two short names continue on row 16 behind the heading; the other two go to row 17. The
    // heading ends at column 55, so the 40 characters of the combination would run to column 95,
    // past an 80-column line.
    if (d == kWebDiagram)
      cputs("Webdiagram.");
    else if (d == kIterValues)
      cputs("Iteratiewaarden.");
    else if (d == kStepDiagram)
      print_at(kValueX, 17, "Stappendiagram");
    else
      print_at(kValueX, 17, "Combinatie: Webdiagram & Stappendiagram.");
  } else if (d == kOrbitOverX) {
    cputs("Banendiagram voor variabele x");
  } else if (d == kOrbitOverC) {
    cputs("Banendiagram voor variabele c");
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
    // Only function 0 has a text in complex mode; another number leaves these rows empty.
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
    print_at(kValueX, 20,
             "zelf defini\x89"
             "ren: ");
    // Ends the text in the last byte of the field first, so the loop below stops inside the array
    // even if the block held no terminator. The loop then changes the block's own formula, not a
    // copy, and it stays in lower case after the page is gone.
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

// Returns 1 to go ahead and 0 to correct the values first; the main menu draws on 1 and opens only
// the form on 0. With noQuestion set it returns 1 without reading a key, leaving row 24 and the
// keyboard to the history browser.
int16_t ToonGegevens(ParamBlock *block, int16_t rec, int16_t noQuestion) {
  // Callers pass -1 to get the block's own current record. If that number is out of range too,
  // record 0 is shown, so the index into Rec stays valid.
  if (rec < 0 || rec >= kRecordCount)
    rec = block->CurRecord;
  if (rec < 0 || rec >= kRecordCount)
    rec = 0;
  ParamRecord &record = block->Rec[rec];
  // CalcBoundary takes no block, so the result is stored only when the page shows Par itself; a
  // history entry keeps and shows the boundary saved with it.
  if (block == &Par)
    record.Boundary = CalcBoundary();
  const bool complex = block->ComplexMode != 0;
  const int16_t d = complex ? block->ComplexDiagram : block->RealDiagram;

  clrscr();
  textbackground(BLACK);
  textcolor(WHITE);
  print_at(10, 2, "Ingevoerde gegevens voor Functietype: ");
  textcolor(MAGENTA);
  cputs(complex ? "van C naar C" : "van R naar R");
  textcolor(WHITE);
  cputs(".");

  const char *labels[kRows];
  labels_of(*block, d, labels);
  for (int i = 0; i < kRows; ++i)
    print_at(kLabelX, kFirstRow + i, labels[i]);
  print_values(record, complex, d);
  if (block->ManualBoundary == 1) {
    textcolor(RED);
    // Row 11 is kFirstRow + 7, the row of the boundary value, so the star must move along if the
    // rows are shifted.
    print_at(3, 11, "*");
    print_at(5, 22, "* Let op: U bent nu zelf verantwoordelijk voor de ");
    cputs("grenswaarde!");
  }

  textcolor(WHITE);
  print_at(5, 16, "Type grafiek: ");
  if (complex)
    print_complex_kind(*block);
  else
    print_real_kind(*block);

  textcolor(WHITE);
  gotoxy(5, 20);
  if (block->RealDiagram > 3)
    cputs("Functie :");
  else
    cprintf("Functie  (%2de ge\x8btereerde): ", record.NthIterate);
  print_function(*block);

  textcolor(WHITE);
  if (noQuestion)
    return 1;
  textcolor(YELLOW);
  print_at(16, 24, "Zijn de ingevoerde gegevens goed (J/n)?");
  textcolor(WHITE);
  AwaitAnswer();
  int key = getch();
  if (key == 0) // an extended key: its scan code must not reach the next menu
    getch();
  key = std::toupper(key);
  // Enter counts as yes, as the capital J in the question suggests. Any other key, ESC and
  // extended keys included, counts as no.
  return key == 'J' || key == 13 ? 1 : 0;
}
