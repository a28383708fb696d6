// The emulated PC: the graphics library, text console, keyboard, BIOS, mouse
// driver and speaker that the program's modules call, under their DOS names.
// One machine state, shared by every module; a backend (window or scripted
// replay) shows it and feeds it input. Nothing here knows about SDL.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------- graphics --

// Driver and mode numbers as the graphics library numbers them.
enum {
  DETECT = 0,
  EGA = 3,
  VGA = 9,
  EGALO = 0,  // 640x200
  EGAHI = 1,  // 640x350
  VGALO = 0,  // 640x200
  VGAMED = 1, // 640x350
  VGAHI = 2,  // 640x480
};

// graphresult codes.
enum {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grFileNotFound = -3,
  grInvalidDriver = -4,
  grNoLoadMem = -5,
  grInvalidMode = -10,
  grError = -11,
};

enum { COPY_PUT = 0, XOR_PUT = 1, OR_PUT = 2, AND_PUT = 3, NOT_PUT = 4 };
enum { SOLID_LINE = 0, DOTTED_LINE = 1, CENTER_LINE = 2, DASHED_LINE = 3, USERBIT_LINE = 4 };
enum { NORM_WIDTH = 1, THICK_WIDTH = 3 };
enum { EMPTY_FILL = 0, SOLID_FILL = 1 };
enum { DEFAULT_FONT = 0, TRIPLEX_FONT = 1, SMALL_FONT = 2 };
enum { HORIZ_DIR = 0, VERT_DIR = 1 };
enum { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2 };
enum { BOTTOM_TEXT = 0, TOP_TEXT = 2 };
enum { MAXCOLORS = 15 };

enum COLORS {
  BLACK,
  BLUE,
  GREEN,
  CYAN,
  RED,
  MAGENTA,
  BROWN,
  LIGHTGRAY,
  DARKGRAY,
  LIGHTBLUE,
  LIGHTGREEN,
  LIGHTCYAN,
  LIGHTRED,
  LIGHTMAGENTA,
  YELLOW,
  WHITE
};
constexpr int BLINK = 128; // textcolor: blinking characters

struct palettetype {
  unsigned char size;
  signed char colors[MAXCOLORS + 1];
};

struct textsettingstype {
  int font;
  int direction;
  int charsize;
  int horiz;
  int vert;
};

struct fillsettingstype {
  int pattern;
  int color;
};

struct linesettingstype {
  int linestyle;
  unsigned upattern;
  int thickness;
};

void detectgraph(int *graphdriver, int *graphmode);
void initgraph(int *graphdriver, int *graphmode, const char *pathtodriver);
int graphresult();
const char *grapherrormsg(int errorcode);
void setgraphmode(int mode);
int getgraphmode();
void restorecrtmode();
void closegraph();
void setvisualpage(int page);
void cleardevice();
int registerbgidriver(void (*driver)());
int registerbgifont(void (*font)());
// Stand-ins for the linked-in driver and font that start-up registers.
void EGAVGA_driver();
void small_font();

int getmaxx();
int getmaxy();
int getmaxcolor();

// What is drawn on top of a picture (axes, ticks, numbers, texts, lines,
// marks) is drawn this many times larger than on the 640 x 480 screen: 1
// except on a headless screen scaled for a large picture. Lines and text
// scale by themselves; lengths the drawing code chooses it multiplies.
int overlay_scale();
// The axes, ticks and numbers of a picture are drawn between true and false
// (quirnel-render prints them in ink on paper).
void set_overlay_drawing(bool on);

void putpixel(int x, int y, int color);
unsigned getpixel(int x, int y);
void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
void bar(int left, int top, int right, int bottom);
void fillellipse(int x, int y, int xradius, int yradius);
void setcolor(int color);
int getcolor();
void setlinestyle(int linestyle, unsigned upattern, int thickness);
void getlinesettings(linesettingstype *lineinfo);
void setwritemode(int mode);
void setfillstyle(int pattern, int color);
void getfillsettings(fillsettingstype *fillinfo);

void settextstyle(int font, int direction, int charsize);
void setusercharsize(int multx, int divx, int multy, int divy);
void settextjustify(int horiz, int vert);
void gettextsettings(textsettingstype *texttypeinfo);
void outtextxy(int x, int y, const char *textstring);
int textwidth(const char *textstring);
int textheight(const char *textstring);

// Image layout: uint16 width-1, uint16 height-1, then per row four bit planes
// of ceil(width/8) bytes (plane 0 first, most significant bit leftmost).
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void *bitmap);
void putimage(int left, int top, const void *bitmap, int op);

void setallpalette(const palettetype *palette);
void setpalette(int colornum, int color);
void getpalette(palettetype *palette);
void getdefaultpalette(palettetype *palette);

// ------------------------------------------------------------ text console --

enum { _NOCURSOR = 0, _SOLIDCURSOR = 1, _NORMALCURSOR = 2 };

extern int directvideo;

void clrscr();
void gotoxy(int x, int y);
int wherex();
int wherey();
int cputs(const char *str);
int cprintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
int putch(int c);
void delline();
void textcolor(int newcolor);
void textbackground(int newcolor);
void textattr(int newattr);
void _setcursortype(int cur_t);

// printf/puts of the C library on DOS: through the BIOS teletype onto the
// current screen (text, or the graphics screen at the text cursor). Texts
// written while no window has been opened also reach the terminal, so that
// start-up messages before an exit are seen.
int dos_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
int dos_puts(const char *str);

// Ends the program with an exit code (DOS exit()). Unwinds to the backend.
[[noreturn]] void dos_exit(int code);

// ---------------------------------------------------------------- keyboard --

int getch(); // waits; an extended key gives 0, then its scan code
int kbhit(); // nonzero when a key waits; never blocks
int ungetch(int ch);

// BIOS keyboard buffer: head != tail while a key waits (0040:001A/001C).
bool bios_key_waiting();
// The BIOS keyboard buffer read in place: true when a key with character
// code ch waits anywhere in it, also behind other keys.
bool bios_key_queued(uint8_t ch);
// BIOS function 05h: puts a key at the end of the keyboard buffer as if it
// had been typed; false when the buffer is full.
bool bios_key_write(uint8_t ch, uint8_t scan);
// DOS function 08h: one character without echo (waits).
int dos_read_char();

// Key codes of the extended keys' scan codes, as DOS gives them.
enum {
  SCAN_F1 = 59,
  SCAN_F2 = 60,
  SCAN_F3 = 61,
  SCAN_F4 = 62,
  SCAN_F5 = 63,
  SCAN_F6 = 64,
  SCAN_F7 = 65,
  SCAN_F8 = 66,
  SCAN_F9 = 67,
  SCAN_F10 = 68,
  SCAN_HOME = 71,
  SCAN_UP = 72,
  SCAN_PGUP = 73,
  SCAN_LEFT = 75,
  SCAN_RIGHT = 77,
  SCAN_END = 79,
  SCAN_DOWN = 80,
  SCAN_PGDN = 81,
  SCAN_INS = 82,
  SCAN_DEL = 83,
  SCAN_F11 = 133, // as the enhanced keyboard's BIOS gives them
  SCAN_F12 = 134,
};

// ------------------------------------------------------------- video BIOS --

// Interrupt 10h function 00h: sets a BIOS video mode (3 text, 0Eh, 10h, 12h),
// clearing the screen and resetting the palette.
void bios_set_mode(uint8_t mode);
// Interrupt 10h function 0Fh.
uint8_t bios_get_mode();
// Interrupt 10h function 1015h: one VGA colour register, 6-bit components.
void bios_read_dac(int reg, uint8_t *red, uint8_t *green, uint8_t *blue);

// Graphics screen as EGA/VGA bit planes: planeSize bytes per plane, 80 bytes a
// row, plane k holds bit k of each pixel's colour number.
void vga_read_planes(uint8_t *buffer, unsigned planeSize);
void vga_write_planes(const uint8_t *buffer, unsigned planeSize);

// Colour text memory (segment B800h): 80x25 cells of character and attribute.
uint8_t *text_memory();

// ------------------------------------------------------- sound and time --

void sound(unsigned frequency);
void nosound();
void delay(unsigned milliseconds);

// Milliseconds on the machine's clock (virtual in replay runs).
uint32_t clock_ms();

// The calendar clock in seconds, as the C library's time() gives it; a
// replay gives the seconds of its virtual clock, so that a scripted run
// (the random generator seeded from it) is the same every time.
long long calendar_seconds();

// Every loop that waits for the user calls this once per turn. It presents
// the screen and gives the backend the chance to deliver input; it may block
// briefly. A blocking getch does it internally.
void idle_wait();

// ------------------------------------------------- mouse driver (int 33h) --

// Function 0: reset; true when a driver and mouse answer.
bool mouse_driver_reset();
// Functions 1 and 2: the driver's show counter (shown while it is 0).
void mouse_driver_show();
void mouse_driver_hide();
// Function 3: button bits (bit 0 left, 1 right, 2 middle) and position.
void mouse_driver_status(int *buttons, int *x, int *y);
// Functions 5 and 6: presses (releases) of one button (0 left, 1 right,
// 2 middle) since the previous call of the same function for it, which
// clears the count; the pointer where the last one happened goes to *x, *y
// and the current button bits to *buttons. A press and release between two
// status reads so still count.
int mouse_driver_presses(int button, int *buttons, int *x, int *y);
int mouse_driver_releases(int button, int *buttons, int *x, int *y);
// The wheel's notches since the previous call, which clears them: positive
// turned forward (away from the user), negative back.
int mouse_driver_wheel();
// Function 0Bh: motion counted since the previous call, which clears it.
void mouse_driver_motion(int *mickeysX, int *mickeysY);
// Function 4: moves the pointer; the move is not counted as motion.
void mouse_driver_set_position(int x, int y);
// Functions 7 and 8.
void mouse_driver_set_range(int xMin, int xMax, int yMin, int yMax);
// Function 9: graphics pointer shape, 16 words screen mask then 16 words
// cursor mask (AND, then XOR), hot spot relative to the top left.
void mouse_driver_set_graphics_cursor(const uint16_t *masks, int hotX, int hotY);
// Function 0Ah: text pointer (accepted; the text pointer always inverts).
void mouse_driver_set_text_cursor(int kind, int startLine, int endLine, int screenMask,
                                  int cursorMask);
// Functions 0Dh/0Eh: light-pen emulation (accepted, no effect).
void mouse_driver_lightpen(bool on);
// Function 0Fh: mickeys per 8 pixels (default 8 and 8: one mickey a pixel).
void mouse_driver_set_mickey_ratio(int horizontal, int vertical);
