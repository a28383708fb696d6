// A demonstration of the emulated PC: a text screen, then a graphics screen
// with a drawing that fills in row by row (ESC stops it), lines, bars, an
// ellipse and both fonts; keys are counted until ESC, then a text summary.
// Built as backend-demo (window) and backend-demo-replay (scripted), for the
// tests of the backends.
//
// Options, mostly for testing the backends:
//   -k   key log: every key press and mouse change as a line, until ESC
//   -r   the drawing repeats until a key is pressed
//   -s   a loop that checks the keyboard without waiting, until a key
//   -x   computes forever without checking the keyboard
//   -eN  exits with code N after the first key
#include "platform/pc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef QUIRNEL_DEMO_REPLAY_BACKEND
#include "platform/replay/replay.h"
#else
#include "platform/sdl/sdl_backend.h"
#endif

// The fault the replay backend's spin guard is there for: a loop that checks
// the keyboard without the idle wait and without drawing.
[[gnu::noinline]] void spin_until_key() {
  while (!kbhit()) {
  }
}

namespace {

struct DemoOptions {
  bool key_log = false;
  bool repeat = false;
  bool spin = false;
  bool compute = false;
  int exit_code = -1;
};

int read_key() {
  int ch = getch();
  return ch == 0 ? 256 + getch() : ch;
}

void title_bar(const char *text) {
  textbackground(LIGHTGRAY);
  textcolor(BLACK);
  gotoxy(1, 1);
  cprintf("%-80s", text);
  textbackground(BLACK);
  textcolor(LIGHTGRAY);
}

void text_screen() {
  clrscr();
  _setcursortype(_NORMALCURSOR);
  title_bar(" Quirnel - demonstratie van de ge\x89"
            "muleerde PC");
  gotoxy(3, 3);
  cputs("Tekstscherm: 80 kolommen, 25 regels, 16 kleuren.");
  for (int color = 1; color < 16; ++color) {
    gotoxy(3 + (color - 1) * 5, 5);
    textcolor(color);
    cprintf("kl%2d", color);
  }
  textcolor(LIGHTGRAY);
  gotoxy(3, 7);
  cputs("Co\x89"
        "ffici\x89"
        "nt, na\x8b"
        "ef: letters uit codetabel 437.");
  gotoxy(3, 8);
  cputs("\xC9\xCD\xCD\xCD\xBB  \xDA\xC4\xC4\xC4\xBF  \xB0\xB1\xB2\xDB");
  gotoxy(3, 9);
  cputs("\xC8\xCD\xCD\xCD\xBC  \xC0\xC4\xC4\xC4\xD9");
  textbackground(LIGHTGRAY);
  textcolor(BLACK);
  gotoxy(1, 24);
  cprintf("%-79s", " Druk op een toets voor het grafische scherm");
  textbackground(BLACK);
  textcolor(LIGHTGRAY);
  gotoxy(3, 12);
  cputs("Druk op een toets...");
}

// Each key press and each change of the mouse as one line, until ESC.
void key_log() {
  clrscr();
  bool mouse = mouse_driver_reset();
  cprintf("muis: %s\r\n", mouse ? "ja" : "nee");
  int last_buttons = 0, last_x = -1, last_y = -1;
  if (mouse)
    mouse_driver_status(&last_buttons, &last_x, &last_y);
  while (true) {
    if (kbhit()) {
      int key = read_key();
      cprintf("toets %d\r\n", key);
      if (key == 27)
        break;
      continue;
    }
    if (mouse) {
      int buttons, x, y, mx, my;
      mouse_driver_status(&buttons, &x, &y);
      if (buttons != last_buttons || x != last_x || y != last_y) {
        mouse_driver_motion(&mx, &my);
        cprintf("muis %d %d knoppen %d beweging %d %d\r\n", x, y, buttons, mx, my);
        last_buttons = buttons;
        last_x = x;
        last_y = y;
      }
    }
    idle_wait();
  }
  cputs("Einde. Druk op een toets...");
  read_key();
}

// A picture that fills in row by row, as the program's long drawings do;
// returns the row at which ESC stopped it, or -1 when it is complete.
int busy_drawing(int top, int bottom, bool repeat) {
  for (int pass = 0;; ++pass) {
    for (int y = top; y <= bottom; ++y) {
      for (int x = 0; x < 640; ++x)
        putpixel(x, y, 1 + ((x / 40 + y / 20 + pass) % 15));
      if (kbhit()) {
        int key = read_key();
        if (key == 27 || repeat)
          return y;
      }
    }
    if (!repeat)
      return -1;
  }
}

void showcase() {
  int maxx = getmaxx(), maxy = getmaxy();
  setcolor(WHITE);
  rectangle(0, 0, maxx, maxy);
  // A fan of lines.
  for (int i = 0; i <= 16; ++i) {
    setcolor(1 + i % 15);
    line(20, 150, 20 + i * 12, 340);
  }
  setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
  setcolor(LIGHTGRAY);
  line(20, 345, 230, 345);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  // Bars in all sixteen colours.
  for (int c = 0; c < 16; ++c) {
    setfillstyle(SOLID_FILL, c);
    bar(250 + c * 22, 150, 268 + c * 22, 250);
  }
  setcolor(WHITE);
  rectangle(248, 148, 250 + 15 * 22 + 20, 252);
  setfillstyle(SOLID_FILL, LIGHTRED);
  fillellipse(420, 310, 80, 40);
  // Exclusive-or: drawn twice, the second line erases the first.
  setwritemode(XOR_PUT);
  setcolor(YELLOW);
  line(250, 260, 600, 260);
  line(250, 260, 600, 260);
  line(250, 264, 600, 264);
  setwritemode(COPY_PUT);
  // Font 0, the 8x8 bitmap font, at sizes 1 and 2.
  setcolor(WHITE);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  settextjustify(LEFT_TEXT, TOP_TEXT);
  outtextxy(20, 370,
            "Lettertype 0, grootte 1: Co\x89"
            "ffici\x89"
            "nt");
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  outtextxy(20, 385, "Grootte 2");
  // Font 2, the small stroked font, scaled.
  settextstyle(SMALL_FONT, HORIZ_DIR, 0);
  setusercharsize(1, 1, 1, 1);
  setcolor(LIGHTCYAN);
  outtextxy(20, 410, "Lettertype 2, 1:1 - x^2 + c, Julia- en Mandelbrotverzameling");
  setusercharsize(1, 1, 2, 1);
  setcolor(LIGHTGREEN);
  outtextxy(20, 425, "Lettertype 2, hoogte 2:1 [ F1 ] = Help");
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
}

void status_line(const char *text) {
  int maxy = getmaxy();
  setfillstyle(SOLID_FILL, BLACK);
  bar(1, maxy - 20, getmaxx() - 1, maxy - 1);
  setcolor(WHITE);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  settextjustify(LEFT_TEXT, TOP_TEXT);
  outtextxy(8, maxy - 14, text);
}

int demo_main(int argc, char **argv) {
  DemoOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-k") == 0)
      options.key_log = true;
    else if (std::strcmp(argv[i], "-r") == 0)
      options.repeat = true;
    else if (std::strcmp(argv[i], "-s") == 0)
      options.spin = true;
    else if (std::strcmp(argv[i], "-x") == 0)
      options.compute = true;
    else if (std::strncmp(argv[i], "-e", 2) == 0 && argv[i][2] != '\0')
      options.exit_code = std::atoi(argv[i] + 2);
    else {
      dos_printf("Onbekende optie %s (-k, -r, -s, -x, -eN)\n", argv[i]);
      dos_exit(1);
    }
  }
  if (options.compute) {
    volatile unsigned long counter = 0;
    while (true)
      counter = counter + 1;
  }
  if (options.key_log) {
    key_log();
    return 0;
  }
  text_screen();
  if (options.spin)
    spin_until_key();
  read_key();
  if (options.exit_code >= 0)
    dos_exit(options.exit_code);

  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");
  if (graphresult() != grOk) {
    restorecrtmode();
    dos_printf("Grafische modus niet beschikbaar: %s\n", grapherrormsg(graphresult()));
    dos_exit(1);
  }
  status_line("Bezig... (ESC stopt de tekening)");
  int stopped_at = busy_drawing(20, 130, options.repeat);
  showcase();
  if (stopped_at < 0) {
    sound(880);
    delay(100);
    nosound();
  }
  status_line(stopped_at < 0 ? "Klaar. Toetsen tellen, ESC: terug naar tekst"
                             : "Onderbroken. Toetsen tellen, ESC: terug naar tekst");
  // The mouse pointer over the picture, put in the middle by the program.
  bool mouse = mouse_driver_reset();
  if (mouse) {
    mouse_driver_set_position(getmaxx() / 2, getmaxy() / 2);
    mouse_driver_show();
  }
  int keys = 0;
  char text[80];
  for (int key; (key = read_key()) != 27;) {
    ++keys;
    std::snprintf(text, sizeof text, "Toets %d (%d toetsen). ESC: terug naar tekst", key, keys);
    status_line(text);
  }
  if (mouse)
    mouse_driver_hide();
  restorecrtmode();
  clrscr();
  if (stopped_at < 0)
    cprintf("Tekening: klaar\r\n");
  else
    cprintf("Tekening: onderbroken bij rij %d\r\n", stopped_at);
  cprintf("Toetsen in de grafische modus: %d\r\n", keys);
  cputs("Druk op een toets om te stoppen.");
  read_key();
  return 0;
}

} // namespace

int main(int argc, char **argv) {
#ifdef QUIRNEL_DEMO_REPLAY_BACKEND
  return pc::run_replay(argc, argv, demo_main);
#else
  return pc::run_sdl(argc, argv, demo_main);
#endif
}
