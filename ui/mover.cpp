// The menu selector behind every text-mode menu and form.
#include "ui/mover.h"

#include <cstring>

#include "platform/pc.h"
#include "text/catalogue.h"
#include "ui/input.h"

namespace {

bool is_blank(const MenuItem &item) {
  return std::strcmp(item.Text, " ") == 0;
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
  cputs(Tx(Txt::MoverKeys));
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

  for (;;) {
    if (items[current].Marker == MENU_ENTRY) {
      key = getkey();
      if (key == KEY_ENTER)
        return done(current);
      if (key == KEY_ESC)
        return done(KEY_ESC);
    }
    if (key == KEY_UP || key == KEY_DOWN) {
      print_item(items[current], x, y + current, loText, loBack);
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
      if (next >= 0)
        current = next;
      print_item(items[current], x, y + current, hiText, hiBack);
    } else if (key == KEY_PGUP || key == KEY_PGDN) {
      return done(key);
    }
    if (items[current].Marker != MENU_ENTRY) {
      _setcursortype(_NORMALCURSOR);
      return done(current);
    }
  }
}
