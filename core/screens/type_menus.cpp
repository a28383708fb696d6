// The diagram-type menus "TYPE GRAFIEK - MENU:" and its sub-menus: the
// function type, the real or complex diagram kinds (TypeGrafiek).
#include "core/screens/type_menus.h"

#include <cstring>

#include "core/model/boundary.h"
#include "core/model/records.h"
#include "platform/pc.h"
#include "ui/input.h"
#include "ui/mover.h"

namespace {

// Lets the user choose a diagram and its options and records the outcome in Par. TypeGrafiek is
// the root: it runs SI_Menu for the real stepwise kinds, CA_Menu followed by CAC_Menu for the
// complex stepwise ones, and JB_Menu for Julia and Mandelbrot. ESC in one of the sub-menus it
// opens starts TypeGrafiek again, one call deeper. Once a result is known, LinkWindows may copy
// values between records, and a newly selected record gets a fresh boundary.
constexpr int kMenuX = 18;
constexpr int kMenuY = 12;

MenuItem Entry(const char *text) {
  MenuItem item{};
  // The item starts out zeroed and the last byte is never written, so the text stays terminated.
  std::strncpy(item.Text, text, sizeof item.Text - 1);
  item.Marker = MENU_ENTRY;
  return item;
}

// The item index doubles as the diagram number that TypeGrafiek compares with kOrbitOverX and
// kOrbitOverC. Numbers 1 to 3 are stepwise kinds chosen in SI_Menu, so their places stay blank
// here.
void FillRealTypes(MenuItem (&items)[6]) {
  items[0] = Entry("Stapsgewijze iteratie         >");
  items[1] = Entry(" ");
  items[2] = Entry(" ");
  items[3] = Entry(" ");
  items[4] = Entry("Banendiagram voor variabele x  ");
  items[5] = Entry("Banendiagram voor variabele c  ");
}

void FillComplexTypes(MenuItem (&items)[6]) {
  items[0] = Entry("Stapsgewijze iteratie                         >");
  items[1] = Entry("Stapsgewijze inverse iteratie                 >");
  items[2] = Entry(" ");
  items[3] = Entry(" ");
  items[4] = Entry("Banendiagram voor variabele z (Julia)         >");
  items[5] = Entry("Banendiagram voor variabele c (Mandelbrot)    >");
}

// KEY_ESC lies outside this range, so a cancelled choice does not count as stepwise in
// LinkWindows.
bool IsStepwise(int16_t diagram) {
  return diagram >= 0 && diagram <= 3;
}

} // namespace

int16_t ChooseEntry(const char *title, int x, int y, int width, int count, int current,
                    const MenuItem *items) {
  for (;;) {
    const int r = mover(title, x, y, width, 0, 15, 15, 0, 0, count, current, 0, items);
    // The paging keys choose nothing here: the menu opens again, with the bar back on current.
    if (r != KEY_PGUP && r != KEY_PGDN)
      return static_cast<int16_t>(r);
  }
}

void LinkWindows(int16_t old, int16_t result) {
  if (Sets.LinkSets != 1)
    return;
  ParamRecord &stepwise = Par.Rec[kRecRealStepwise];
  ParamRecord &orbitX = Par.Rec[kRecOrbitX];
  ParamRecord &orbitC = Par.Rec[kRecOrbitC];
  // Over c, the horizontal window holds c and the iterated values run vertically. A stepwise
  // window of -2 to 2 therefore becomes YMin and YMax, and the range of c is left alone.
  if (IsStepwise(old) && result == kOrbitOverC) {
    orbitC.YMin = stepwise.XMin;
    orbitC.YMax = stepwise.XMax;
  }
  if (old == kOrbitOverC && IsStepwise(result)) {
    // The stepwise record keeps its Y window equal to its X window, as the parameter form does
    // when it stores a row.
    stepwise.XMin = stepwise.YMin = orbitC.YMin;
    stepwise.XMax = stepwise.YMax = orbitC.YMax;
  }
  if (IsStepwise(old) && result == kOrbitOverX) {
    // Both kinds work with one fixed c, so c and the boundary move along with the window, unlike
    // in the exchange with the diagram over c.
    orbitX.C = stepwise.C;
    orbitX.XMin = orbitX.YMin = stepwise.XMin;
    orbitX.XMax = orbitX.YMax = stepwise.XMax;
    orbitX.Boundary = stepwise.Boundary;
  }
  if (old == kOrbitOverX && IsStepwise(result)) {
    stepwise.C = orbitX.C;
    stepwise.XMin = stepwise.YMin = orbitX.YMin;
    stepwise.XMax = stepwise.YMax = orbitX.YMax;
    stepwise.Boundary = orbitX.Boundary;
  }
}

int16_t TypeGrafiek(int16_t old) {
  const int16_t entryRecord = Par.CurRecord;
  const bool complex = Par.ComplexMode == kComplexMode;
  // The four stepwise real diagrams share item 0; their kind is chosen in
  // the sub-menu.
  int16_t stepKind = 0;
  int start = old;
  // With old = 2 the bar starts on item 0 here and on kind 2 in SI_Menu. Choosing item 0 again is
  // then no change; SI_Menu judges the kind itself.
  if (!complex && old < 4) {
    stepKind = old;
    start = 0;
  }

  MenuItem items[6];
  if (complex)
    FillComplexTypes(items);
  else
    FillRealTypes(items);
  clrscr();
  const int16_t r = ChooseEntry("TYPE GRAFIEK - MENU:", kMenuX, kMenuY, 48, 6, start, items);
  if (r == KEY_ESC)
    return KEY_ESC;
  if (r != start)
    Par.Changed = 1;

  int16_t result = r;
  if (!complex) {
    switch (r) {
    case 0: {
      const int16_t s = SI_Menu(stepKind);
      if (s == KEY_ESC) {
        // The answer of the repeated menu, a diagram or KEY_ESC, becomes the result of this call,
        // which still goes through the closing steps below.
        result = TypeGrafiek(stepKind);
      } else {
        Par.CurRecord = kRecRealStepwise;
        result = s;
      }
      break;
    }
    case kOrbitOverX:
      Par.CurRecord = kRecOrbitX;
      break;
    case kOrbitOverC:
      Par.CurRecord = kRecOrbitC;
      break;
    }
  } else {
    switch (r) {
    case kComplexStepwise:
    case kComplexInverse:
      Par.CurRecord = r == kComplexStepwise ? kRecComplexStep : kRecComplexInv;
      if (CA_Menu(Par.StartFigure, Par.ColorMethod) == KEY_ESC)
        result = TypeGrafiek(r);
      break;
    case kJuliaSet:
    case kMandelbrotSet: {
      Par.CurRecord = r == kJuliaSet ? kRecJulia : kRecMandelbrot;
      const int16_t m = JB_Menu(r, Par.JuliaMethod);
      if (m == KEY_ESC) {
        result = TypeGrafiek(r);
      } else {
        Par.JuliaMethod = m;
        // Inverse iteration has a record of its own, so the method decides which of the two Julia
        // records becomes current.
        if (r == kJuliaSet && m == kJuliaInverseIter)
          Par.CurRecord = kRecJuliaInverse;
      }
      break;
    }
    }
  }

  // Cancelled in the end: the record stays the one of the diagram in use,
  // also when a sub-menu's item had already named another.
  if (result == KEY_ESC)
    Par.CurRecord = entryRecord;
  // Linking comes before CalcBoundary, so that a boundary for a new record is computed with the
  // linked values in place.
  LinkWindows(old, result);
  // A new record gets a boundary proposed for it; a manual bound belonged
  // to the record left behind.
  if (Par.CurRecord != entryRecord) {
    Par.ManualBoundary = 0;
    Cur().Boundary = CalcBoundary();
  }
  return result;
}

int16_t SI_Menu(int16_t sub) {
  MenuItem items[4] = {
      Entry("Webdiagram                                     "),
      Entry("Iteratiewaarden                                "),
      Entry("Stappendiagram                                 "),
      Entry("Combinatie van webdiagram & stappendiagram     "),
  };
  clrscr();
  const int16_t r = ChooseEntry("TYPE DIAGRAM - MENU:", kMenuX, kMenuY, 34, 4, sub, items);
  if (r != sub && r != KEY_ESC)
    Par.Changed = 1;
  return r;
}

int16_t CA_Menu(int16_t &figure, int16_t &method) {
  MenuItem items[4] = {
      Entry("Punt      >"),
      Entry("Lijnstuk  >"),
      Entry("Rechthoek >"),
      Entry("Cirkel    >"),
  };
  clrscr();
  int16_t f = ChooseEntry("KIES BEGINFIGUUR:", kMenuX, kMenuY, 11, 4, figure, items);
  if (f == KEY_ESC)
    return KEY_ESC;
  // ESC in the colour menu goes back to the figure menu; a figure chosen
  // there replaces this one.
  if (CAC_Menu(method) == KEY_ESC)
    CA_Menu(f, method);
  // f may by now hold the figure from the repeated menu, which receives it by reference.
  figure = f;
  return 0;
}

int16_t CAC_Menu(int16_t &method) {
  MenuItem items[3] = {
      Entry("Kleur afhankelijk v. beginpunt   "),
      Entry("Kleur afhankelijk v. iteratiestap"),
      Entry("Alle iteratiestappen zelfde kleur"),
  };
  clrscr();
  const int16_t r = ChooseEntry("KIES KLEURMETHODE:", kMenuX, kMenuY, 33, 3, method, items);
  if (r != KEY_ESC)
    method = r;
  return r;
}

int16_t JB_Menu(int16_t set, int16_t method) {
  MenuItem items[4] = {
      Entry("Opgevulde verzameling      "),
      Entry("Verdwijnsnelheids-diagram  "),
      Entry("Randaftasting              "),
      Entry(set == kJuliaSet ? "Julia - Inverse iteratie   " : " "),
  };
  // The Mandelbrot set has no inverse iteration: its nearest method is the
  // boundary scan.
  int16_t start = method;
  if (set == kMandelbrotSet && method == kJuliaInverseIter)
    start = kJuliaScan;
  clrscr();
  const int16_t r = ChooseEntry("TYPE DIAGRAM - MENU:", kMenuX, kMenuY, 27, 4, start, items);
  // The comparison is with start, not method: accepting the scan proposed in place of inverse
  // iteration does not mark a change.
  if (r != start && r != KEY_ESC)
    Par.Changed = 1;
  return r;
}
