// The function menu "FUNCTIE-KEUZE:": a catalogue function or the user's own
// formula for R to R, the single function z^2 + c for C to C.
#include "core/screens/function_menu.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "core/model/records.h"
#include "platform/pc.h"
#include "ui/input.h"
#include "ui/mover.h"

namespace {

constexpr int kFormulaChoice = 6;
constexpr int kEditBufferSize = 80;

// Each text opens with line feeds, so the functions stand two screen lines
// apart with their exponents on the line above (cputs moves one line down in
// the same column on a line feed, one column left on a backspace).
const char *const kRealItems[] = {
    "      2    \n\b\b\b\b\b\b\b\b\b\b\bx -> x  + c\n",
    "\n\nx -> frac(cx)\n",
    "\n\n\nx -> c * cos(x)\n",
    "\n\n\n\nx -> cx(1 - x)\n",
    "\n\n\n\n\n        3           2\n"
    "\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b"
    "x -> -cx + (c + 1) x \n",
    "\n\n\n\n\n\n\nx -> c(1 - |2x - 1|)\n",
    ("\n\n\n\n\n\n\n\nZelf defini\x89"
     "ren"),
    " ",
};
const char *const kComplexItem = "      2    \n\b\b\b\b\b\b\b\b\b\b\bz -> z  + c";

void set_item(MenuItem &item, const char *text) {
  std::strncpy(item.Text, text, sizeof item.Text - 1);
  item.Text[sizeof item.Text - 1] = '\0';
  item.Marker = MENU_ENTRY;
}

void to_lower(char *text) {
  for (; *text; ++text)
    *text = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
}

void to_upper(char *text) {
  for (; *text; ++text)
    *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

std::string without_blanks(const char *text) {
  std::string result;
  for (; *text; ++text)
    if (*text != ' ' && *text != '\t')
      result += *text;
  return result;
}

// Lets the user edit Formula on row 11 of the help page. Returns the text as
// typed; Formula becomes it without blanks, in upper case. A formula longer
// than the field (possible only from a file) is edited whole.
std::string edit_formula() {
  to_lower(Par.Formula);
  const std::size_t length = std::strlen(Par.Formula);
  std::vector<char> edited(std::max<std::size_t>(kEditBufferSize, length + 1), '\0');
  input(Par.Formula, 2, 11, 77, WHITE, BLACK, CHARS_ANY, 0, edited.data());
  const std::string typed(edited.data());
  const std::string stripped = without_blanks(edited.data());
  const std::size_t kept = std::min(stripped.size(), sizeof Par.Formula - 1);
  stripped.copy(Par.Formula, kept);
  Par.Formula[kept] = '\0';
  to_upper(Par.Formula);
  return typed;
}

} // namespace

int16_t SelecteerFunctie(int16_t current) {
  MenuItem items[8];
  for (int i = 0; i < 8; ++i)
    set_item(items[i], kRealItems[i]);
  const bool complex = Par.ComplexMode != 0;
  if (complex)
    set_item(items[0], kComplexItem);

  clrscr();
  const int chosen =
      mover("FUNCTIE-KEUZE:", 27, 5, 25, 0, 15, 15, 0, 0, complex ? 1 : 7, current, 0, items);
  if (chosen == KEY_ESC)
    return current;

  std::string typed;
  const bool formula = chosen == kFormulaChoice && !complex;
  if (formula) {
    ShowFormulaHelpText();
    typed = edit_formula();
  }
  Par.ManualBoundary = chosen == kFormulaChoice ? 1 : 0;
  if (chosen == current && chosen != kFormulaChoice)
    return static_cast<int16_t>(chosen);
  if (chosen == kFormulaChoice && current == kFormulaChoice && typed == Par.Formula)
    return static_cast<int16_t>(chosen);
  Par.Changed = 1;
  ResetPar(static_cast<int16_t>(chosen));
  return static_cast<int16_t>(chosen);
}

void ShowFormulaHelpText() {
  clrscr();
  dos_printf("\n");
  dos_printf("  Het is nu mogelijk een formule (functie-voorschrift) ");
  dos_printf("te defini\x89"
             "ren.\n");
  dos_printf("  Er zijn een paar regels waar rekening mee moet ");
  dos_printf("worden gehouden bij\n");
  dos_printf("  het invullen van de formule:\n\n");
  dos_printf("  - Alleen het rechter-deel dus achter de x -> mag worden ");
  dos_printf("ingevuld.\n");
  dos_printf("  - Letters (x, c of van een van de functies) mogen zowel ");
  dos_printf("in hoofdletters \n    als in kleine letters.\n");
  dos_printf("  - Van sin(), cos() en tan() zijn de argumenten in ");
  dos_printf("radialen\n\n\n\n");
  dos_printf("    + optellen  - aftrekken  * vermenigvuldigen  / delen  ");
  dos_printf("^ machtsverheffen\n\n");
  dos_printf("    sin  cos  tan  asn (arcsin)  atn (arctan)\n\n");
  dos_printf("    exp  log (de natuurlijke logaritmen)  sqr (de vierkantswortel)\n\n");
  dos_printf("    abs (absolute waarde)  entier  en  frac, waarbij gedefinieerd is:\n\n");
  // The tabs of these two lines, expanded to the console's tab stop.
  dos_printf("        entier(x) = [x] = het grootste getal kleiner ");
  dos_printf("dan of gelijk aan x\n");
  dos_printf("        frac(x) = x - [x]");
}
