// The menu selector behind every text-mode menu and form.
#include "ui/mover.h"

#include <cstring>

#include "platform/pc.h"
#include "ui/input.h"
#include "ui/pointer.h"

namespace {

bool is_blank(const MenuItem &item) {
  return std::strcmp(item.Text, " ") == 0;
}

// Whether line `line` (0 the first) of the item's text shows a character.
bool shows_on(const MenuItem &item, int line) {
  int at = 0;
  for (const char *c = item.Text; *c && at <= line; ++c) {
    if (*c == '\n')
      ++at;
    else if (at == line && *c != ' ' && *c != '\b' && *c != '\r')
      return true;
  }
  return false;
}

void print_item(const MenuItem &item, int x, int row, int fore, int back) {
  textcolor(fore);
  textbackground(back);
  gotoxy(x, row);
  cputs(item.Text);
}

// Leaves the console in white on black for the caller.
int done(int result) {
  textcolor(WHITE);
  textbackground(BLACK);
  return result;
}

} // namespace

int mover(const char *title, int x, int y, int, int hiText, int hiBack, int loText, int loBack,
          int first, int count, int current, int key, const MenuItem *items) {
  _setcursortype(_NOCURSOR);
  textcolor(WHITE);
  textbackground(BLACK);
  gotoxy(x, y - 2);
  cputs(title);
  textcolor(BLACK);
  textbackground(WHITE);
  gotoxy(1, 24);
  cputs(" ESC     |  ENTER  | CRSR-UP | CRSR-DN |");
  gotoxy(41, 24);
  cputs("                                        ");
  textcolor(WHITE);
  textbackground(BLACK);

  if (count <= 0)
    return KEY_ESC;
  if (first < 0 || first >= count)
    first = 0;
  if (current < first || current > count - 1 || is_blank(items[current]))
    current = first;

  for (int i = 0; i < count; ++i) {
    if (i == current)
      print_item(items[i], x, y + i, hiText, hiBack);
    else
      print_item(items[i], x, y + i, loText, loBack);
  }

  // The bar to item i, which is not blank.
  auto move_to = [&](int i) {
    print_item(items[current], x, y + current, loText, loBack);
    current = i;
    print_item(items[current], x, y + current, hiText, hiBack);
  };
  // The item shown on a row: item i is printed from row y + i on, and each
  // line feed in its text moves it a row down.
  auto clicked_item = [&](int row) {
    for (int i = first; i < count; ++i)
      if (!is_blank(items[i]) && shows_on(items[i], row - (y + i)))
        return i;
    return -1;
  };
  for (;;) {
    int repeats = 1;
    if (items[current].Marker == MENU_ENTRY) {
      const PointerEvent event = WaitForKeyOrPointer(true);
      if (event.kind == PointerEvent::LeftClick) {
        // A click on an item chooses it as the arrows and ENTER would.
        const int i = clicked_item(event.row());
        if (i < 0)
          continue;
        move_to(i);
        if (items[current].Marker == MENU_ENTRY)
          return done(current);
        SetClickedCell(event.row(), event.column());
        key = 0;
      } else if (event.kind == PointerEvent::RightClick) {
        key = KEY_ESC;
      } else if (event.kind == PointerEvent::Wheel) {
        key = event.notches > 0 ? KEY_UP : KEY_DOWN;
        repeats = event.notches > 0 ? event.notches : -event.notches;
      } else {
        key = getkey();
      }
      if (key == KEY_ENTER)
        return done(current);
      if (key == KEY_ESC)
        return done(KEY_ESC);
    }
    if (IsRowClick(key)) {
      // A form row clicked while its neighbour was being edited.
      const int i = clicked_item(key - KEY_CLICKED_ROW);
      if (i >= 0)
        move_to(i);
    }
    for (int r = 0; r < repeats && (key == KEY_UP || key == KEY_DOWN); ++r) {
      int next = -1;
      if (key == KEY_UP) {
        for (int i = current - 1; i >= first && next < 0; --i)
          if (!is_blank(items[i]))
            next = i;
        for (int i = count - 1; i > current && next < 0; --i)
          if (!is_blank(items[i]))
            next = i;
      } else {
        for (int i = current + 1; i < count && next < 0; ++i)
          if (!is_blank(items[i]))
            next = i;
        for (int i = first; i < current && next < 0; ++i)
          if (!is_blank(items[i]))
            next = i;
      }
      move_to(next >= 0 ? next : current);
      if (items[current].Marker != MENU_ENTRY)
        break;
    }
    if (key == KEY_PGUP || key == KEY_PGDN)
      return done(key);
    if (items[current].Marker != MENU_ENTRY) {
      OfferFormRows(y + first, y + count - 1);
      _setcursortype(_NORMALCURSOR);
      return done(current);
    }
  }
}
