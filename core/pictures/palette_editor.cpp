// The palette editor: the colours as squares on the graphics screen, one
// entry selected with the cursor keys or the mouse, its hardware value
// changed with + and -, entries swapped, black and white exchanged, and the
// palette read from or written to "DEFAULT.PAL".
#include "core/pictures/palette_editor.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

#include "core/model/prmfile.h"
#include "core/model/safefile.h"
#include "platform/pc.h"
#include "ui/input.h"
#include "ui/message.h"
#include "ui/mxmouse.h"

namespace {

// Edits happen in one static record, working, which ChangeColorsMenu fills from the caller's
// palette and whose address it returns. Each change of an entry goes through set_entry, or through
// setallpalette after a load, so the screen shows it at once. The squares are painted once with
// their own index as colour, so later edits need no repainting. A polling loop reads mouse and
// keyboard: value keys act on the selected entry, while selection keys and clicks share a second
// step that moves the frame. ESC returns the original colours at once; X leads to a question
// whether to keep the edits.
const char *const kPaletteFile = "DEFAULT.PAL";

PaletteRecord working;

struct Geometry {
  int cell;
  int perRow;
  int y0; // separating line
  int y1; // text base
};

// With 16 colours a cell is 26 pixels and a row holds 20, so the squares fill a single row. The
// line then lies at 2 * 26 + 10 = 62, below the frames, which end at 55; a palette size under 42
// adds nothing to that.
Geometry geometry_for(int maxColour, const PaletteRecord &palette) {
  Geometry g{};
  g.cell = maxColour >= 63 ? 20 : 26;
  g.perRow = maxColour >= 63 ? 24 : 20;
  g.y0 = 2 * g.cell + 10 + palette.size / (g.cell + 16);
  g.y1 = g.y0 + 10;
  return g;
}

void square(const Geometry &g, int i) {
  const int c = i % g.perRow;
  const int r = i / g.perRow + 1;
  setfillstyle(SOLID_FILL, i);
  bar(c * g.cell + 6, r * g.cell + 6, c * g.cell + g.cell, r * g.cell + g.cell);
}

// Lies 3 pixels outside the square: in column 0 the square covers x 6 to 26 and the frame 3 to 29,
// while the next square starts at 32. Drawing it in colour 0 therefore erases it without touching
// any square.
void frame(const Geometry &g, int i, int colour) {
  const int c = i % g.perRow;
  const int r = i / g.perRow + 1;
  setcolor(colour);
  rectangle(c * g.cell + 3, r * g.cell + 3, c * g.cell + g.cell + 3, r * g.cell + g.cell + 3);
}

void show_status(const Geometry &g, int selection, int maxColour) {
  char text[32];
  std::snprintf(text, sizeof text, "%3d - %3d.", selection, working.colors[selection]);
  print_message(130, g.y1 + 10, text, maxColour, 0);
}

// A one-line notice under the key help, wiping a longer earlier one.
void show_notice(const Geometry &g, const char *text, int maxColour) {
  print_message(50, g.y1 + 130, text, maxColour, 60);
}

// Record and hardware change together here. Callers pass values from 0 to 63, which fit the signed
// char.
void set_entry(int entry, int value) {
  working.colors[entry] = static_cast<signed char>(value);
  setpalette(entry, value);
}

// Both values are read first, because the first set_entry overwrites entry a.
void swap_entries(int a, int b) {
  const int va = working.colors[a];
  const int vb = working.colors[b];
  set_entry(a, vb);
  set_entry(b, va);
}

// A missing or short file returns false before working is touched, so the current edits survive a
// failed load.
bool read_palette_file() {
  std::FILE *file = std::fopen(kPaletteFile, "rb");
  if (!file)
    return false;
  PaletteImage image{};
  const bool complete = std::fread(image.data(), 1, image.size(), file) == image.size();
  std::fclose(file);
  if (!complete)
    return false;
  PaletteRecord loaded{};
  FromImage(image, loaded);
  RepairPalette(loaded);
  // Brings values into the range that + and - keep: 70 becomes 63 and -5 becomes 0.
  for (signed char &value : loaded.colors)
    value = static_cast<signed char>(std::clamp<int>(value, 0, 63));
  // The entry count stays that of the palette being edited, whatever the file says.
  loaded.size = working.size;
  working = loaded;
  setallpalette(&working);
  return true;
}

// Writes the edits as they stand now; a later ESC or N does not take them back out of the file.
bool write_palette_file() {
  const PaletteImage image = ToImage(working);
  return WriteFileSafely(kPaletteFile, [&](std::FILE *file) {
    return std::fwrite(image.data(), 1, image.size(), file) == image.size();
  });
}

void draw_screen(const Geometry &g, int maxColour, bool mouse) {
  if (mouse)
    ShowMouse();
  for (int i = 0; i <= maxColour; ++i)
    square(g, i);
  setcolor(15);
  line(0, g.y0, getmaxx(), g.y0);
  HideMouse();

  // Character size 0 makes the stroked font use the factors of setusercharsize, here normal width
  // and double height.
  settextstyle(SMALL_FONT, HORIZ_DIR, 0);
  setusercharsize(1, 1, 2, 1);
  outtextxy(50, g.y1 + 10, "Kleur-nummer: ");
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  outtextxy(50, g.y1 + 60, "CRSR-L / CRSR-R      - Selecteer een kleur.");
  outtextxy(50, g.y1 + 70, "F1 / F2              - Verwissel kleuren.");
  outtextxy(50, g.y1 + 80, "[ + ] / [ - ]        - Verander RGB-waarde voor huidige kleur.");
  outtextxy(50, g.y1 + 90, "[ I ]                - Zwart en Wit Inverteren");
  outtextxy(50, g.y1 + 100,
            "[ L ] / [ S ]        - Lees / Schrijf kleuren-palette van/naar schijf.");
  outtextxy(50, g.y1 + 110,
            "[ X ] / [ ESC ]      - Beeindig met / zonder bewaren van wijzigingen.");
}

} // namespace

// palette must not be the address an earlier call returned: it would be working itself, and ESC or
// N would have no original to restore.
PaletteRecord *ChangeColorsMenu(const PaletteRecord *palette) {
  working = *palette;
  // Setting the mode clears the screen and resets the palette to its defaults, so the palette has
  // to be loaded after it.
  setgraphmode(getgraphmode());
  setallpalette(&working);
  const int maxColour = std::min(getmaxcolor(), 15);
  const Geometry g = geometry_for(maxColour, working);

  MouseStatus mouse{};
  DetectMouse(&mouse);
  const bool hasMouse = mouse.Present != 0;
  draw_screen(g, maxColour, hasMouse);

  int selection = 1;
  show_status(g, selection, maxColour);
  if (hasMouse)
    ShowMouse();

  const int lastKeyEntry = maxColour - 1; // keys reach entries 1 .. 14
  int key = 0;
  // toupper is defined only for unsigned char values and EOF, so key codes from 256 up are
  // replaced by 0.
  while (std::toupper(key < 256 ? key : 0) != 'X') {
    idle_wait();
    if (hasMouse)
      GetMouseStatus(&mouse);
    if (kbhit()) {
      key = getkey();
      const int value = working.colors[selection];
      if (key == '+') {
        set_entry(selection, std::min(value + 1, 63));
        show_status(g, selection, maxColour);
      } else if (key == '-') {
        set_entry(selection, std::max(value - 1, 0));
        show_status(g, selection, maxColour);
      } else if (key == 'I' || key == 'i') {
        swap_entries(0, maxColour);
        show_status(g, selection, maxColour);
      } else if (key == 'L' || key == 'l') {
        HideMouse();
        if (read_palette_file())
          show_notice(g, "Kleuren-palette gelezen van DEFAULT.PAL.", maxColour);
        else
          show_notice(g, "Fout: DEFAULT.PAL kan niet gelezen worden.", maxColour);
        // The load may have changed the value of the selected entry.
        show_status(g, selection, maxColour);
      } else if (key == 'S' || key == 's') {
        HideMouse();
        if (write_palette_file())
          show_notice(g, "Kleuren-palette geschreven naar DEFAULT.PAL.", maxColour);
        else
          show_notice(g, "Fout: DEFAULT.PAL kan niet geschreven worden.", maxColour);
      } else if (key == KEY_ESC) {
        working = *palette;
        HideMouse();
        return &working;
      }
    }

    // Only the area above the separating line counts, so the help text cannot be picked as a
    // colour.
    const bool clicked = hasMouse && (mouse.Button == MOUSE_LEFT || mouse.Button == MOUSE_RIGHT) &&
                         mouse.MouseY < g.y0;
    // Tested on every pass, also when no new key came in, which is why key is cleared after use. A
    // click in the same pass takes precedence and the key is dropped.
    const bool selectKey = key == KEY_LEFT || key == KEY_RIGHT || key == KEY_F1 || key == KEY_F2;
    if (clicked || selectKey) {
      HideMouse();
      frame(g, selection, 0);
      if (clicked) {
        // The pixel's colour is the entry number. Pointer and old frame are removed first so that
        // neither is read instead; a click on the background gives 0.
        selection =
            std::clamp<int>(static_cast<int>(getpixel(mouse.MouseX, mouse.MouseY)), 0, maxColour);
      } else if (key == KEY_LEFT) {
        // Wraps within 1 to 14; from 0 or 15, chosen with the mouse, it also goes to 14.
        selection = selection <= 1 ? lastKeyEntry : selection - 1;
      } else if (key == KEY_RIGHT) {
        selection = selection >= lastKeyEntry ? 1 : selection + 1;
      } else if (key == KEY_F1) {
        // From 15 (chosen with the mouse) too: the value moves into 14.
        if (selection > 1) {
          // The selection follows the value: F1 on 5 exchanges 5 and 4 and selects 4, so repeated
          // presses carry one colour down until it reaches 1.
          swap_entries(selection, selection - 1);
          --selection;
        }
      } else if (selection < lastKeyEntry) { // from 0 too: the value moves into 1
        swap_entries(selection, selection + 1);
        ++selection;
      }
      if (selectKey)
        key = 0; // each of these keys acts once
      show_status(g, selection, maxColour);
      if (selection != 0 && selection != maxColour) {
        frame(g, selection, 15);
        if (hasMouse)
          ShowMouse();
      }
    } else if (hasMouse) {
      ShowMouse();
    }
  }

  HideMouse();
  cleardevice();
  gotoxy(10, 10);
  dos_printf("Er zijn veranderingen aangebracht in het");
  gotoxy(10, 11);
  dos_printf("kleuren-palette, wil je deze bewaren? (J/n):");
  const int answer = getch();
  if (answer == 0)
    getch(); // the scan code of an extended key
  // Any other key, ENTER and ESC included, keeps the changes.
  if (answer == 'n' || answer == 'N')
    working = *palette;
  return &working;
}
