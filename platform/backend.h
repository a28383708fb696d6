// What a backend (window or scripted replay) sees of the emulated PC, and
// what the machine asks of its backend.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace pc {

// Thrown by dos_exit; the backend's run function catches it.
struct ProgramExit {
  int code;
};

class Backend {
public:
  virtual ~Backend() = default;
  // The program waits for the user (idle_wait, blocking getch): present the
  // screen and deliver input. May block for a short while.
  virtual void wait() = 0;
  // The program checks the keyboard or mouse without waiting (kbhit,
  // mouse status): deliver input that is due now; present at most ~60 Hz.
  virtual void poll() = 0;
  // Speaker on at a frequency (0: off).
  virtual void tone(unsigned hz) = 0;
  // delay(ms): real time in a window, virtual time in a replay.
  virtual void sleep_ms(unsigned ms) = 0;
  virtual uint32_t now_ms() = 0;
  // The calendar clock in seconds (pc::calendar_seconds).
  virtual long long calendar_seconds() { return static_cast<long long>(std::time(nullptr)); }
  // Whether a mouse is attached.
  virtual bool has_mouse() = 0;
  // True once a window exists (messages before it go to the terminal too).
  virtual bool has_window() = 0;
  // A short message for the user outside the emulated screen (title bar,
  // overlay), e.g. after a snapshot was saved.
  virtual void notice(const std::string &text) { (void)text; }
};

// The backend in use; the machine works without one (tests): waits then
// return at once, no input arrives beyond what tests push.
void set_backend(Backend *backend);
Backend *backend();

// The program's check for requests from outside it (the browser's back and
// forward buttons): the machine calls it after every wait for the user and
// every check of the keyboard or mouse, and it may throw to leave what the
// program is doing. nullptr: none.
void set_outside_check(void (*check)());

// Input from the backend.
// One key press into the BIOS buffer. F12 never reaches the buffer: it
// saves a snapshot of the screen (platform/snapshot.h) at once.
void push_key(uint8_t ch, uint8_t scan);
// Mouse positions are the driver's: screen pixels in graphics, 0..639 by
// 0..199 in text mode (8 by 8 per cell).
void mouse_moved_to(int x, int y);        // the user moved the pointer: counts motion
void mouse_button(int button, bool down); // 0 left, 1 right, 2 middle
void mouse_wheel(int notches);            // positive: forward (away from the user)
bool mouse_shown();                       // the driver's pointer is visible
void mouse_position(int *x, int *y);

// The screen as the monitor shows it: indices into a 16-colour table.
struct Frame {
  int width = 640;
  int height = 400;            // text mode renders 640x400 (8x16 cells)
  bool text = true;            // text mode or graphics
  std::vector<uint8_t> pixels; // width*height colour numbers 0..15
  uint32_t rgb[16];            // 0x00RRGGBB of each colour number, palette applied
};
// Renders the current screen; blink_on chooses the phase of the text cursor
// and blinking characters.
void render(Frame &frame, bool blink_on);
// What the blink phase changes on the current screen: nothing (graphics, or
// a text screen without cursor and blinking characters), only the cursor's
// cell, or more.
enum class BlinkEffect { None, CursorCell, Screen };
BlinkEffect blink_effect();
// Renders just the cursor's 8x16 cell into a text frame rendered before
// from the same screen; its top left pixel goes to *x, *y. False (nothing
// done) when there is no such cell.
bool render_cursor_cell(Frame &frame, bool blink_on, int *x, int *y);
// The text screen as 25 lines of UTF-8, trailing blanks removed.
std::vector<std::string> text_lines();
// Current BIOS video mode and graphics size.
uint8_t video_mode();
// Counts changes to the screen, so a backend presents only when needed.
uint64_t screen_generation();

// Draws the mouse pointer into a rendered frame when the driver shows it
// (graphics: the driver's arrow by its masks; text: the cell's colours
// inverted). The pointer is never part of the framebuffer itself.
void draw_mouse_pointer(Frame &frame);

// A headless screen for pictures of any size: every graphics mode set from
// now on is width x height pixels (each 1 .. kMaxScreenSide) instead of its
// own size; 0 x 0 gives the modes their own sizes again. False for a size
// out of range (nothing changes).
constexpr int kMaxScreenSide = 16384;
bool set_headless_screen(int width, int height);

// What is drawn on top of pictures grows by a whole factor (1 ..
// kMaxOverlayScale): line widths and the dashes of patterned lines, text in
// both fonts (textwidth and textheight with it). overlay_scale() (pc.h)
// tells the drawing code, which scales its own lengths by it. Pixels set one
// by one are not scaled. False for a factor out of range.
constexpr int kMaxOverlayScale = 64;
bool set_overlay_scale(int scale);

// Marking of the overlay: while on, every pixel drawn between
// set_overlay_drawing(true) and (false) is marked, and every pixel drawn
// otherwise (or cleared) unmarked; overlay_marks() gives one byte per pixel
// of the graphics screen (1 marked), nullptr while marking is off.
void set_overlay_marking(bool on);
const uint8_t *overlay_marks();

// Resets the whole machine to power-on state (text mode 3, empty buffers).
// The backend stays set.
void reset_machine();

// For tests and for runs without a backend:
// whether a mouse answers when no backend is set (default true);
void set_mouse_attached(bool attached);
// whether the graphics adapter is found (default true; false makes
// detectgraph and initgraph fail with grNotDetected, -2);
void set_graphics_adapter_present(bool present);
// empties the keyboard buffer, a half-read extended key and an ungetch.
void clear_keyboard();
// The speaker's current frequency (0 when silent).
unsigned speaker_frequency();
// The conio text attribute in force (textcolor/textbackground).
int text_attribute();

} // namespace pc
