// The text console (conio): 80x25 cells of a CP437 character and an
// attribute, the cursor, the text colours, and the BIOS teletype that printf
// and puts write through.
#include "platform/fonts.h"
#include "platform/machine.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

using pc::detail::kTextColumns;
using pc::detail::kTextRows;
using pc::detail::machine_state;

int directvideo = 1;

namespace {

// Cells lie row by row, two bytes each, the character first and then the attribute: cell(5, 2) is
// at 2 * (2 * 80 + 5) = 330. Nothing is checked here, so callers keep x and y on the screen.
uint8_t *cell(int x, int y) {
  return machine_state.text + 2 * (y * kTextColumns + x);
}

void blank_row(int y, uint8_t attr) {
  for (int x = 0; x < kTextColumns; ++x) {
    cell(x, y)[0] = ' ';
    cell(x, y)[1] = attr;
  }
}

// Moves the rows below `from` one up and blanks the last row.
void scroll_up_from(int from, uint8_t attr) {
  // Source and target overlap, hence memmove. With from 0 it moves 24 rows of 160 bytes; with from
  // on the last row the size is 0 and only the blanking remains.
  std::memmove(cell(0, from), cell(0, from + 1),
               static_cast<size_t>(kTextRows - 1 - from) * kTextColumns * 2);
  blank_row(kTextRows - 1, attr);
}

void next_row(uint8_t attr) {
  // The column stays as it is, so a line feed alone goes straight down. write_out sends a carriage
  // return before it for this reason; cputs does not.
  if (++machine_state.cursorY >= kTextRows) {
    machine_state.cursorY = kTextRows - 1;
    scroll_up_from(0, attr);
  }
}

// Line feed, carriage return, backspace and bell act alike on every screen:
// true when ch was one of them. A line feed calls newRow.
template <class NewRow> bool cursor_control(uint8_t ch, NewRow newRow) {
  switch (ch) {
  case '\n':
    newRow();
    return true;
  case '\r':
    machine_state.cursorX = 0;
    return true;
  case '\b':
    // Backspace only moves the cursor: it erases nothing and does not go back to the row above.
    if (machine_state.cursorX > 0)
      --machine_state.cursorX;
    return true;
  case '\a':
    return true; // the bell: no sound from the console
  default:
    return false;
  }
}

// One character of conio output at the cursor in the current colours.
void console_put(uint8_t ch) {
  if (!cursor_control(ch, [] { next_row(machine_state.textAttr); })) {
    cell(machine_state.cursorX, machine_state.cursorY)[0] = ch;
    cell(machine_state.cursorX, machine_state.cursorY)[1] = machine_state.textAttr;
    // The wrap comes at once, not with the next character, so writing into the last cell of the
    // bottom row already scrolls the screen.
    if (++machine_state.cursorX >= kTextColumns) {
      machine_state.cursorX = 0;
      next_row(machine_state.textAttr);
    }
  }
  pc::detail::touch();
}

// Graphics teletype: 8x8 cells over the whole screen.
void graphics_teletype(uint8_t ch) {
  // A height of 480 gives 60 rows, while the line width stays at kTextColumns cells.
  const int rows = machine_state.height / 8;
  auto advance_row = [&] {
    if (++machine_state.cursorY >= rows) {
      machine_state.cursorY = rows - 1;
      const size_t w = static_cast<size_t>(machine_state.width);
      // The frame buffer holds one byte per pixel, so 8 * w bytes are one row of text. The whole
      // picture moves up with the text, drawings included.
      std::memmove(machine_state.fb.data(), machine_state.fb.data() + 8 * w,
                   static_cast<size_t>(machine_state.height - 8) * w);
      std::memset(machine_state.fb.data() + static_cast<size_t>(machine_state.height - 8) * w, 0,
                  8 * w);
    }
  };
  // Text and graphics screens share the cursor, so it may stand below the last row of this one.
  if (machine_state.cursorY >= rows)
    machine_state.cursorY = rows - 1;
  if (!cursor_control(ch, advance_row)) {
    const int x0 = machine_state.cursorX * 8, y0 = machine_state.cursorY * 8;
    // The cell is cleared to colour 0 first, because draw_bitmap_glyph plots only the set bits and
    // the old character would show through.
    for (int r = 0; r < 8; ++r)
      std::memset(machine_state.fb.data() +
                      static_cast<size_t>(y0 + r) * static_cast<size_t>(machine_state.width) + x0,
                  0, 8);
    pc::detail::draw_bitmap_glyph(x0, y0, ch, 1, 15, false);
    if (++machine_state.cursorX >= kTextColumns) {
      machine_state.cursorX = 0;
      advance_row();
    }
  }
  pc::detail::touch();
}

} // namespace

namespace pc::detail {

void teletype(uint8_t ch) {
  if (machine_state.graphics) {
    graphics_teletype(ch);
    return;
  }
  // The text teletype keeps the attribute of the cell it writes.
  if (!cursor_control(ch, [] { next_row(0x07); })) {
    cell(machine_state.cursorX, machine_state.cursorY)[0] = ch;
    if (++machine_state.cursorX >= kTextColumns) {
      machine_state.cursorX = 0;
      // Rows that scroll in get attribute 0x07 here, whatever textAttr holds; conio output uses
      // textAttr instead.
      next_row(0x07);
    }
  }
  touch();
}

void append_utf8_of_cp437(std::string &out, uint8_t ch) {
  // Three bytes are enough, as the CP437 characters all lie below U+10000. For example U+00FC
  // becomes C3 BC and U+2588 becomes E2 96 88. A table entry of 0 gives a space, so the character
  // keeps its column.
  unsigned u = kCp437Unicode[ch];
  if (u == 0)
    u = ' ';
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | u >> 6);
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | u >> 12);
    out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

} // namespace pc::detail

void clrscr() {
  for (int y = 0; y < kTextRows; ++y)
    blank_row(y, machine_state.textAttr);
  machine_state.cursorX = machine_state.cursorY = 0;
  pc::detail::touch();
}

void gotoxy(int x, int y) {
  // Coordinates count from 1 here and from 0 in machine_state. If either one is off the screen the
  // call does nothing, so the cursor never takes just one of them.
  if (x < 1 || x > kTextColumns || y < 1 || y > kTextRows)
    return;
  machine_state.cursorX = x - 1;
  machine_state.cursorY = y - 1;
  pc::detail::touch();
}

int wherex() {
  return machine_state.cursorX + 1;
}
int wherey() {
  return machine_state.cursorY + 1;
}

// Returns the last character written, or 0 for an empty string.
int cputs(const char *str) {
  int last = 0;
  for (const char *p = str; *p; ++p) {
    console_put(static_cast<uint8_t>(*p));
    last = static_cast<uint8_t>(*p);
  }
  return last;
}

int cprintf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = pc::detail::vformat(format, args);
  va_end(args);
  const int n = static_cast<int>(text.size());
  cputs(text.c_str());
  return n;
}

int putch(int c) {
  console_put(static_cast<uint8_t>(c));
  return c & 0xFF;
}

void delline() {
  // Deletes the cursor's row by pulling up those below it; the cursor itself stays.
  scroll_up_from(machine_state.cursorY, machine_state.textAttr);
  pc::detail::touch();
}

void textcolor(int newcolor) {
  // Bit 7 comes from newcolor and only the background bits survive: 0x17 with newcolor 0x8E gives
  // 0x9E.
  machine_state.textAttr =
      static_cast<uint8_t>((machine_state.textAttr & 0x70) | (newcolor & 0x8F));
}

void textbackground(int newcolor) {
  // Keeps the foreground and bit 7, and takes three bits of newcolor: 0x9E with newcolor 4 gives
  // 0xCE.
  machine_state.textAttr =
      static_cast<uint8_t>((machine_state.textAttr & 0x8F) | ((newcolor & 7) << 4));
}

void textattr(int newattr) {
  machine_state.textAttr = static_cast<uint8_t>(newattr);
}

void _setcursortype(int cur_t) {
  machine_state.cursorType = cur_t == _NOCURSOR      ? _NOCURSOR
                             : cur_t == _SOLIDCURSOR ? _SOLIDCURSOR
                                                     : _NORMALCURSOR;
  pc::detail::touch();
}

namespace pc {
std::vector<std::string> text_lines() {
  std::vector<std::string> lines;
  for (int y = 0; y < kTextRows; ++y) {
    int end = kTextColumns;
    // Spaces and zero characters at the end of a row are cut. A blank row still gives an empty
    // string, so the index in the result is the screen row; dos_exit drops the empty ones at the
    // end.
    while (end > 0 && (cell(end - 1, y)[0] == ' ' || cell(end - 1, y)[0] == 0))
      --end;
    std::string line;
    for (int x = 0; x < end; ++x)
      detail::append_utf8_of_cp437(line, cell(x, y)[0]);
    lines.push_back(std::move(line));
  }
  return lines;
}

int text_attribute() {
  return machine_state.textAttr;
}
} // namespace pc
