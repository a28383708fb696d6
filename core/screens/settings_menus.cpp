// The settings menus "INSTELLINGEN - MENU:" (Instellingen). Every change goes
// straight into Sets; each menu reopens on the entry chosen last.
#include "core/screens/settings_menus.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/model/globals.h"
#include "core/model/records.h"
#include "core/pictures/palette_editor.h"
#include "platform/pc.h"
#include "ui/input.h"
#include "ui/mover.h"

namespace {

// Draws the settings menus and changes Sets, the flag Par.Changed and the palette Pal as soon as
// an entry is chosen; there is no confirm step, so ESC only leaves. Each menu is a loop that
// clears the screen, prints the current values, lets the user pick an entry through run_menu and
// acts on it, so a change shows on the next round. Instellingen opens Layout, which opens the
// axes, iteration and colour menus. The remembered positions travel down as pointers or values and
// come back the same way, so the caller has to keep them.
struct Entry {
  const char *text;
  int marker;
};

// N is deduced from both arrays, so a table and an item array of different lengths do not compile
// together.
template <int N> void build(MenuItem (&items)[N], const Entry (&entries)[N]) {
  for (int i = 0; i < N; ++i) {
    std::strncpy(items[i].Text, entries[i].text, sizeof items[i].Text - 1);
    // strncpy adds no terminator when the text fills the space it was given, so the last byte is
    // set by hand.
    items[i].Text[sizeof items[i].Text - 1] = '\0';
    items[i].Marker = static_cast<int16_t>(entries[i].marker);
  }
}

// count may be smaller than N, to offer only the leading entries. key passes on the key that ended
// a field edit and is 0 when there was none.
template <int N>
int run_menu(const char *title, int x, int y, int width, int count, int current, int key,
             const MenuItem (&items)[N]) {
  return mover(title, x, y, width, 0, 15, 15, 0, 0, count, current, key, items);
}

// Any nonzero value turns into 0, so the field holds exactly 0 or 1 afterwards; LinkWindows tests
// LinkSets against 1.
void toggle(int16_t &field) {
  field = field ? 0 : 1;
}

void print_at(int x, int y, const char *text) {
  gotoxy(x, y);
  cputs(text);
}

const char *on_off(int16_t field) {
  return field ? "AAN" : "UIT";
}

void print_number(int x, int y, int16_t value) {
  gotoxy(x, y);
  cprintf("%d", value);
}

// Edits a number field in place: whatever key ends the edit, the text is
// stored as read (an empty field stores 0). Returns that key.
int edit_number(int x, int y, int16_t &field) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", field);
  char edited[16];
  const int key = input(text, x, y, 2, 15, 0, CHARS_DIGITS, 0, edited);
  field = static_cast<int16_t>(std::strtol(edited, nullptr, 10));
  return key;
}

void restore_colours() {
  textcolor(WHITE);
  textbackground(BLACK);
}

} // namespace

int16_t Instellingen(int16_t *result, int16_t *layoutPos, int16_t *coordsPos, int16_t *siPos,
                     int16_t *colorsPos) {
  static const Entry entries[5] = {{"Schermopmaak-menu               >", MENU_ENTRY},
                                   {" ", MENU_ENTRY},
                                   {" ", MENU_ENTRY},
                                   {"Integer / Floatingpoint (386+)  :", MENU_ENTRY},
                                   {"Koppelingen voor parameter-sets :", MENU_ENTRY}};
  MenuItem items[5];
  build(items, entries);
  for (;;) {
    clrscr();
    // Values go on the screen before the menu runs, each on the row of its entry: the menu starts
    // at row 12, so entry 3 belongs to row 15 and entry 4 to row 16.
    print_at(57, 15, Sets.UseInteger ? "INT  " : "FLOAT");
    print_at(57, 16, on_off(Sets.LinkSets));
    const int choice = run_menu("INSTELLINGEN - MENU:", 23, 12, 33, 5, *result, 0, items);
    if (choice == KEY_ESC)
      return KEY_ESC;
    // A result outside 0 to 4 is a key, not an entry: the remembered position stays and the menu
    // is drawn again.
    if (choice >= 0 && choice < 5)
      *result = static_cast<int16_t>(choice);
    if (choice == 0) {
      Layout(layoutPos, coordsPos, siPos, colorsPos);
    } else if (choice == 3) {
      toggle(Sets.UseInteger);
      // The same flag the parameter form sets for a real change. Nothing here clears it, so
      // switching twice restores the setting but leaves the block marked.
      Par.Changed = 1;
    } else if (choice == 4) {
      toggle(Sets.LinkSets);
      Par.Changed = 1;
    }
    restore_colours();
  }
}

// The three sub-menus take their position by value and return it, so each result is stored back
// through its pointer. The data bar is the one setting changed here directly.
int16_t Layout(int16_t *result, int16_t *coordsPos, int16_t *siPos, int16_t *colorsPos) {
  static const Entry entries[5] = {{"Coordinaat-assen      >", MENU_ENTRY},
                                   {"Stapsgewijze iteratie >", MENU_ENTRY},
                                   {"Kleuren               >", MENU_ENTRY},
                                   {" ", MENU_ENTRY},
                                   {"Gegevensbalk          :", MENU_ENTRY}};
  MenuItem items[5];
  build(items, entries);
  for (;;) {
    clrscr();
    print_at(47, 14, on_off(Sets.DataBar));
    const int choice = run_menu("SCHERMOPMAAK - MENU:", 23, 10, 28, 5, *result, 0, items);
    if (choice == KEY_ESC)
      return KEY_ESC;
    if (choice >= 0 && choice < 5)
      *result = static_cast<int16_t>(choice);
    if (choice == 0) {
      *coordsPos = InstCoords(*coordsPos);
    } else if (choice == 1) {
      *siPos = InstSI(*siPos);
    } else if (choice == 2) {
      *colorsPos = InstKleuren(*colorsPos);
    } else if (choice == 4) {
      toggle(Sets.DataBar);
      Par.Changed = 1;
    }
    restore_colours();
  }
}

int16_t InstCoords(int16_t current) {
  static const Entry entries[4] = {{"Coordinaten               :", MENU_ENTRY},
                                   {"Raster                    :", MENU_ENTRY},
                                   {"Getallen bij X en Y as    :", MENU_ENTRY},
                                   {"Tussen-streepjes          :", MENU_ENTRY}};
  MenuItem items[4];
  build(items, entries);
  for (;;) {
    clrscr();
    print_at(51, 10, on_off(Sets.ShowAxes));
    if (Sets.ShowAxes) {
      print_at(51, 11, on_off(Sets.ShowGrid));
      print_at(51, 12, on_off(Sets.AxisNumbers));
      print_at(51, 13, on_off(Sets.TickMarks));
    }
    // Without axes the other three settings are neither shown nor offered, but keep their values
    // in Sets. Switching the axes off goes through entry 0, so current is already 0 when count
    // drops from 4 to 1.
    const int count = Sets.ShowAxes ? 4 : 1;
    const int choice =
        run_menu("INSTELLINGEN VOOR COORDINAAT-ASSEN:", 23, 10, 28, count, current, 0, items);
    if (choice == KEY_ESC)
      return current;
    if (choice < 0 || choice >= count) {
      restore_colours();
      continue;
    }
    current = static_cast<int16_t>(choice);
    // Same order as the entries, because the choice is the index: choice 2 switches AxisNumbers.
    int16_t *const fields[4] = {&Sets.ShowAxes, &Sets.ShowGrid, &Sets.AxisNumbers, &Sets.TickMarks};
    toggle(*fields[choice]);
    restore_colours();
  }
}

int16_t InstSI(int16_t current) {
  static const Entry entries[4] = {{"Coords bij de iter-punten :", MENU_ENTRY},
                                   {"Grootte van de tekst      :", MENU_FIELD},
                                   {"Verbinding-lijnen         :", MENU_ENTRY},
                                   {"Breedte van de lijnen     :", MENU_FIELD}};
  MenuItem items[4];
  build(items, entries);
  int key = 0;
  for (;;) {
    clrscr();
    print_at(51, 10, on_off(Sets.IterCoords));
    print_number(51, 11, Sets.TextSize);
    print_at(51, 12, on_off(Sets.ConnectLines));
    print_number(51, 13, Sets.LineWidth);
    const int choice =
        run_menu("INSTELLINGEN VOOR STAPSGEWIJZE ITERATIE:", 23, 10, 27, 4, current, key, items);
    // A key that ended an edit is handed to one menu call only; unless another edit follows, the
    // next round gets 0.
    key = 0;
    if (choice == KEY_ESC)
      return current;
    if (choice < 0 || choice >= 4) {
      restore_colours();
      continue;
    }
    current = static_cast<int16_t>(choice);
    switch (choice) {
    case 0:
      toggle(Sets.IterCoords);
      break;
    case 1:
      key = edit_number(51, 11, Sets.TextSize);
      break;
    case 2:
      toggle(Sets.ConnectLines);
      break;
    default:
      key = edit_number(51, 13, Sets.LineWidth);
      break;
    }
    restore_colours();
    // ESC inside a number field leaves the whole menu, and edit_number has by then stored the
    // text.
    if (key == KEY_ESC)
      return current;
  }
}

int16_t InstKleuren(int16_t current) {
  static const Entry entries[7] = {
      {"Raster                  :", MENU_FIELD}, {"Grafiek van functie     :", MENU_FIELD},
      {"Diagonale x=y lijn      :", MENU_FIELD}, {"1e startwaarde          :", MENU_FIELD},
      {"2e startwaarde          :", MENU_FIELD}, {" ", MENU_ENTRY},
      {"Kleuren-palet bewerken  >", MENU_ENTRY}};
  MenuItem items[7];
  build(items, entries);
  // Same order as the first five entries, so entry i is printed and edited on row 10 + i: choice 3
  // edits Start1Color on row 13.
  int16_t *const fields[5] = {&Sets.GridColor, &Sets.GraphColor, &Sets.DiagonalColor,
                              &Sets.Start1Color, &Sets.Start2Color};
  setallpalette(&Pal);
  int key = 0;
  for (;;) {
    clrscr();
    print_at(23, 8, "INSTELLEN VAN DE KLEUREN:");
    for (int i = 0; i < 5; ++i)
      print_number(49, 10 + i, *fields[i]);
    gotoxy(19, 20);
    for (int i = 0; i < Sets.MaxColor; ++i) {
      textcolor(i);
      // Number 0 is written in black, so it gets a white background to stay readable.
      textbackground(i == 0 ? WHITE : BLACK);
      cprintf(" %d", i);
    }
    // The loop stops one short of MaxColor; the last number of the bar is taken from getmaxcolor.
    textcolor(getmaxcolor());
    textbackground(BLACK);
    cprintf(" %d", getmaxcolor());
    restore_colours();

    const int choice = run_menu("INSTELLEN VAN DE KLEUREN:", 23, 10, 28, 7, current, key, items);
    key = 0;
    if (choice == KEY_ESC)
      return current;
    if (choice < 0 || choice >= 7) {
      restore_colours();
      continue;
    }
    current = static_cast<int16_t>(choice);
    if (choice < 5) {
      key = edit_number(49, 10 + choice, *fields[choice]);
    } else if (choice == 6) {
      // The editor returns a pointer, and the palette it points to is copied into Pal. Pal is then
      // loaded again after TextModeCrt, so that the colour bar is drawn with the edited colours.
      Pal = *ChangeColorsMenu(&Pal);
      TextModeCrt();
      setallpalette(&Pal);
    }
    restore_colours();
    if (key == KEY_ESC)
      return current;
  }
}
