// The emulated PC's state, shared by the platform's own source files only.
// Modules above the platform use pc.h and backend.h.
#pragma once

#include <cstdarg>
#include <string>

#include "platform/backend.h"
#include "platform/pc.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace pc::detail {

constexpr int kScreenWidth = 640; // of every BIOS mode
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

struct Key {
  uint8_t ch;
  uint8_t scan;
};

struct Machine {
  // Video.
  uint8_t biosMode = 3;
  bool graphics = false; // a graphics mode is set
  int width = kScreenWidth;
  int height = 400;        // graphics height (text: 400, the rendered size)
  std::vector<uint8_t> fb; // width*height colour numbers
  // What is drawn on top of pictures (lines, text) at this many pixels per
  // pixel of the 640 x 480 screen (set_overlay_scale).
  int overlayScale = 1;
  // While marking is on, overlay holds 1 for every pixel last drawn between
  // begin and end of overlay drawing (set_overlay_drawing), 0 for the rest;
  // empty while marking is off.
  bool markOverlay = false;
  bool overlayDrawing = false;
  std::vector<uint8_t> overlay;
  // The size of every graphics mode while a headless screen is set (0: the
  // mode's own size).
  int headlessWidth = 0, headlessHeight = 0;
  uint8_t palette[16] = {};
  uint8_t text[kTextColumns * kTextRows * 2] = {};
  int cursorX = 0; // 0-based column
  int cursorY = 0; // 0-based row
  int cursorType = _NORMALCURSOR;
  uint8_t textAttr = 0x07;
  uint64_t generation = 0;

  // Graphics library.
  bool graphInit = false;
  int graphDriver = 0;
  int graphMode = 0;
  int graphError = grOk;
  uint8_t modeBeforeGraph = 3;
  bool adapterPresent = true;
  int color = 15;
  int writeMode = COPY_PUT;
  int lineStyle = SOLID_LINE;
  unsigned linePattern = 0xFFFF;
  unsigned userPattern = 0xFFFF;
  int thickness = NORM_WIDTH;
  int fillPattern = SOLID_FILL;
  int fillColor = 15;
  int font = DEFAULT_FONT;
  int direction = HORIZ_DIR;
  int charSize = 1;
  int horizJustify = LEFT_TEXT;
  int vertJustify = TOP_TEXT;
  int multX = 1, divX = 1, multY = 1, divY = 1;

  // Keyboard.
  std::deque<Key> keys; // the BIOS buffer
  int pendingScan = -1; // scan code of an extended key whose 0 was read
  int ungotChar = -1;

  // Mouse driver.
  bool mouseAttached = true; // used when no backend is set
  int mouseX = 320, mouseY = 100;
  int mouseButtons = 0;
  // Presses and releases of each button since function 5 / 6 last asked for
  // that button, with the pointer where the last one happened.
  int pressCount[3] = {}, releaseCount[3] = {};
  int pressX[3] = {}, pressY[3] = {}, releaseX[3] = {}, releaseY[3] = {};
  int wheelNotches = 0; // forward minus back since the last wheel reading
  int mickeysX = 0, mickeysY = 0;
  int mouseShowCounter = -1; // shown while 0
  int rangeXMin = 0, rangeXMax = 639, rangeYMin = 0, rangeYMax = 199;
  int mickeyRatioX = 8, mickeyRatioY = 8; // mickeys per 8 pixels
  uint16_t cursorMasks[32] = {};
  int cursorHotX = 0, cursorHotY = 0;

  // Speaker and clock.
  unsigned toneHz = 0;
  uint32_t virtualMs = 0;

  Backend *backend = nullptr;
};

extern Machine machine_state;

inline void touch() {
  ++machine_state.generation;
}

// Notes a pixel of the framebuffer as drawn now, overlay or not.
inline void mark(size_t at) {
  if (at < machine_state.overlay.size())
    machine_state.overlay[at] = machine_state.overlayDrawing;
}

// One pixel of the framebuffer, with clipping; colour numbers use 4 bits.
inline void plot(int x, int y, int color) {
  if (static_cast<unsigned>(x) < static_cast<unsigned>(machine_state.width) &&
      static_cast<unsigned>(y) < static_cast<unsigned>(machine_state.height) &&
      machine_state.graphics) {
    const size_t at =
        static_cast<size_t>(y) * static_cast<size_t>(machine_state.width) + static_cast<size_t>(x);
    machine_state.fb[at] = static_cast<uint8_t>(color & 15);
    mark(at);
    ++machine_state.generation;
  }
}

inline void plot_xor(int x, int y, int color) {
  if (static_cast<unsigned>(x) < static_cast<unsigned>(machine_state.width) &&
      static_cast<unsigned>(y) < static_cast<unsigned>(machine_state.height) &&
      machine_state.graphics) {
    const size_t at =
        static_cast<size_t>(y) * static_cast<size_t>(machine_state.width) + static_cast<size_t>(x);
    machine_state.fb[at] ^= static_cast<uint8_t>(color & 15);
    mark(at);
    ++machine_state.generation;
  }
}

// The overlay marks of the whole screen cleared (a new or cleared screen).
inline void clear_overlay() {
  if (machine_state.markOverlay)
    machine_state.overlay.assign(machine_state.fb.size(), 0);
  else
    machine_state.overlay.clear();
}

// Helpers shared between the source files.
void reset_palette();
void reset_drawing_state();
void set_video_mode(uint8_t mode);
void reset_keyboard();
void reset_mouse_driver();
void poll_backend();
// The program's check for requests from outside (set_outside_check), after
// every wait and poll.
void check_outside();
uint32_t rgb_of_hardware_color(int value);
// The BIOS teletype: one character at the cursor of the current screen.
void teletype(uint8_t ch);

// printf-style formatting into a string of any length.
std::string vformat(const char *format, va_list args);
// Draws one 8x8 glyph of the bitmap font scaled by `scale` at (x, y).
void draw_bitmap_glyph(int x, int y, uint8_t ch, int scale, int color, bool vertical);
// Converts CP437 text to UTF-8.
void append_utf8_of_cp437(std::string &out, uint8_t ch);

} // namespace pc::detail
