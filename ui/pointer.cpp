// Clicks and the wheel in the waits for a key.
#include "ui/pointer.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "platform/pc.h"
#include "ui/input.h"
#include "ui/mxmouse.h"

namespace {

// Whether a mouse answers, asked once: the driver's reset would put the
// pointer back in the middle every time.
bool mouse_present() {
  // -1 means not asked yet; afterwards the 0 or 1 from DetectMouse is kept for the rest of the
  // run.
  static int present = -1;
  if (present < 0) {
    MouseStatus status{};
    present = DetectMouse(&status)->Present;
  }
  return present == 1;
}

// The rows offered to the next field editor. TakeFormRows clears open, so an offer serves one
// taker at most.
struct Offer {
  bool open = false;
  int first = 0, last = 0;
} formRows;

struct Cell {
  bool set = false;
  int row = 0, column = 0;
} clickedCell;

} // namespace

PointerEvent WaitForKeyOrPointer(bool wheel) {
  PointerEvent event;
  // A key already waiting wins over the mouse and returns before the pointer is touched; the
  // default event kind is KeyWaiting.
  if (kbhit())
    return event;
  const bool mouse = mouse_present();
  const bool wasShown = MouseCursorShown();
  if (mouse)
    ShowMouse();
  for (;;) {
    if (kbhit())
      break;
    if (mouse) {
      int buttons = 0, x = 0, y = 0;
      // The driver counts presses since it was last asked and clears the count, so a held button
      // is reported once. A left press returns before the right button is asked about.
      if (mouse_driver_presses(MOUSE_LEFT, &buttons, &x, &y) > 0) {
        event = {PointerEvent::LeftClick, x, y, 0};
        break;
      }
      if (mouse_driver_presses(MOUSE_RIGHT, &buttons, &x, &y) > 0) {
        event = {PointerEvent::RightClick, x, y, 0};
        break;
      }
      // The wheel is read even when the caller does not want it, so old notches are dropped
      // instead of reaching a later wait.
      const int notches = mouse_driver_wheel();
      if (wheel && notches != 0) {
        mouse_driver_status(&buttons, &x, &y);
        event = {PointerEvent::Wheel, x, y, notches};
        break;
      }
    }
    idle_wait();
  }
  if (!wasShown)
    HideMouse();
  return event;
}

namespace {
BoxPointerHandler boxHandler = nullptr;
} // namespace

void SetBoxPointerHandler(BoxPointerHandler handler) {
  boxHandler = handler;
}

BoxPointerHandler GetBoxPointerHandler() {
  return boxHandler;
}

// Codes 1 to 255 are written as a character, codes 257 to 511 as character 0 with a scan code: 337
// (PgDn) becomes scan code 81. Other values, such as the KEY_CLICKED_ROW codes, write nothing.
void PressKey(int key) {
  if (key > 0 && key < 256)
    bios_key_write(static_cast<uint8_t>(key), 0);
  else if (key > 256 && key < 512)
    bios_key_write(0, static_cast<uint8_t>(key - 256));
}

void AwaitKeyOrClick() {
  const PointerEvent event = WaitForKeyOrPointer(false);
  if (event.kind != PointerEvent::KeyWaiting)
    PressKey(KEY_ENTER);
}

namespace {

// The character of text cell (column, row), 1-based; 0 off the screen.
char text_cell(int column, int row) {
  // AwaitAnswer also asks for the neighbours of a clicked cell, which can be column 0 or 81.
  if (column < 1 || column > 80 || row < 1 || row > 25)
    return 0;
  // Each cell takes two bytes, the character first: column 3 of row 2 is at (80 + 2) * 2 = 164.
  return static_cast<char>(text_memory()[((row - 1) * 80 + column - 1) * 2]);
}

} // namespace

void AwaitAnswer() {
  for (;;) {
    const PointerEvent event = WaitForKeyOrPointer(false);
    if (event.kind == PointerEvent::KeyWaiting)
      return;
    if (event.kind != PointerEvent::LeftClick)
      continue;
    const int column = event.column(), row = event.row();
    const char letter = text_cell(column, row);
    const char before = text_cell(column - 1, row), after = text_cell(column + 1, row);
    // In "(J/n)" J has "(" before and "/" after, n has "/" before and ")" after. Other clicks
    // leave the loop waiting.
    if (std::isalpha(static_cast<unsigned char>(letter)) && (before == '(' || before == '/') &&
        (after == '/' || after == ')')) {
      PressKey(letter);
      return;
    }
  }
}

void OfferFormRows(int first, int last) {
  formRows = {true, first, last};
}

bool TakeFormRows(int *first, int *last) {
  if (!formRows.open)
    return false;
  formRows.open = false;
  *first = formRows.first;
  *last = formRows.last;
  return true;
}

void SetClickedCell(int row, int column) {
  clickedCell = {true, row, column};
}

bool TakeClickedColumn(int row, int *column) {
  const bool match = clickedCell.set && clickedCell.row == row;
  if (match)
    *column = clickedCell.column;
  // The click is dropped even when the row differs, so it cannot move the cursor in a later field.
  clickedCell.set = false;
  return match;
}

namespace {

// The key a key name at the start of a box line stands for.
int key_of_name(std::string_view word) {
  struct Named {
    std::string_view name;
    int key;
  };
  // The comparison is exact, so each spelling in use needs its own entry.
  static constexpr Named kNames[] = {
      {"ENTER", KEY_ENTER}, {"ESCAPE", KEY_ESC}, {"ESC", KEY_ESC}, {"Escape", KEY_ESC},
      {"Spatie", ' '},      {"Space", ' '},      {"BkSp", KEY_BS}, {"PGUP", KEY_PGUP},
      {"PGDN", KEY_PGDN},   {"F1", KEY_F1},      {"DEL", KEY_DEL}, {"Del", KEY_DEL},
      {"Ins", KEY_INS},     {"INS", KEY_INS},    {"BS", KEY_BS},
  };
  for (const Named &n : kNames)
    if (word == n.name)
      return n.key;
  return 0;
}

} // namespace

int KeyOfBoxLine(const char *line, int column) {
  if (!line)
    return 0;
  const std::string_view text = line;
  // A key is followed by blanks and the dash before its meaning.
  auto dash_after = [&](std::size_t at) {
    while (at < text.size() && text[at] == ' ')
      ++at;
    return at < text.size() && text[at] == '-';
  };
  // "<X>" keys, possibly two on a line: the one whose half holds the column.
  int found = 0;
  // In "<P> - Punt  <L> - Lijn" the keys start at 0 and 12: columns 0 to 11 give P, 12 and up give
  // L. The first key is accepted whatever the column.
  for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    if (at + 2 < text.size() && text[at + 2] == '>' &&
        std::isgraph(static_cast<unsigned char>(text[at + 1])) && dash_after(at + 3) &&
        (found == 0 || static_cast<int>(at) <= column))
      found = text[at + 1];
  }
  if (found)
    return found;
  std::size_t end = 0;
  while (end < text.size() && text[end] != ' ')
    ++end;
  // "L-knop" is a single word with no dash after it, so it gives 0.
  if (!dash_after(end))
    return 0;
  const std::string_view word = text.substr(0, end);
  if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0])))
    return word[0]; // "I       - Inverse Julia"
  return key_of_name(word);
}
