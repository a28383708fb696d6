// getkey and the one-line field editor.
#include "ui/input.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/pc.h"
#include "ui/pointer.h"

int getkey() {
  int ch = getch();
  if (ch == 0)
    return 256 + getch();
  return ch;
}

namespace {

bool is_digit(int ch) {
  return ch >= '0' && ch <= '9';
}
bool is_letter(int ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

bool accepted(int ch, int charClass) {
  switch (charClass) {
  case CHARS_DIGITS:
    return is_digit(ch);
  case CHARS_LETTERS:
    return is_letter(ch);
  case CHARS_ALNUM:
    return is_digit(ch) || is_letter(ch);
  case CHARS_ANY:
    return ch >= 32 && ch <= 127;
  case CHARS_NUMBER:
    return is_digit(ch) || ch == '.' || ch == '-' || ch == '+';
  default:
    return false;
  }
}

bool ends_editing(int key) {
  return key == KEY_ENTER || key == KEY_ESC || key == KEY_UP || key == KEY_DOWN ||
         (key >= KEY_F1 && key <= KEY_F4);
}

void set_colours(int fore, int back) {
  textcolor(fore);
  textbackground(back);
}

// The field's cells; an empty cell (0) ends the text. One cell more than the
// field (or the initial text) so that the cell past the last always stays empty.
class Field {
public:
  Field(const char *text, int width) : width_(width) {
    size_t length = text ? std::strlen(text) : 0;
    cells_.assign(std::max<size_t>(length, width) + 1, 0);
    if (length)
      std::memcpy(cells_.data(), text, length);
  }
  int text_length() const { return static_cast<int>(std::strlen(cells_.data())); }
  const char *text() const { return cells_.data(); }
  char &cell(int i) { return cells_[i]; }

  // Removes cell q, moving the cells after it one to the left.
  void remove(int q) {
    std::copy(cells_.begin() + q + 1, cells_.end(), cells_.begin() + q);
    cells_.back() = 0;
  }
  // Opens a blank at cell p inside the text (the text is shorter than the field).
  void open_blank(int p) {
    int length = text_length();
    std::copy_backward(cells_.begin() + p, cells_.begin() + length, cells_.begin() + length + 1);
    cells_[p] = ' ';
  }
  int width() const { return width_; }

private:
  int width_;
  std::vector<char> cells_;
};

void print_repeated(char ch, int n) {
  for (int i = 0; i < n; ++i)
    putch(ch);
}

// The text as the field shows it, with '*' for each character when masked.
void print_text(const Field &field, int masked, int cells) {
  if (masked)
    print_repeated('*', cells);
  else
    cputs(field.text());
}

} // namespace

int input(const char *text, int x, int y, int width, int back, int fore, int charClass, int masked,
          char *result) {
  width = std::clamp(width, 0, 255);
  // The field at the cursor means where the caller left it, before the help
  // line below moves it.
  if (x == -1 && y == -1) {
    x = wherex();
    y = wherey();
  }

  set_colours(BLACK, WHITE);
  gotoxy(1, 24);
  cputs("  ESC  |  ENTER  |  CRSR-LEFT  |  CRSR-RIGHT  |");
  gotoxy(48, 24);
  cputs("  DEL  |  INS  |   BS   |        ");
  set_colours(WHITE, BLACK);

  Field field(text, width);
  set_colours(fore, back);
  gotoxy(x, y);
  if (masked) {
    print_repeated(' ', width);
  } else {
    cputs(field.text());
    print_repeated(' ', width - field.text_length());
  }
  // A field of a form takes clicks on the form's other rows and the wheel.
  int formFirst = 0, formLast = 0;
  const bool form = TakeFormRows(&formFirst, &formLast);
  int p = 0;
  auto cell_under = [&](int column) {
    return std::clamp(column - x, 0, std::min(field.text_length(), width));
  };
  int column = 0;
  if (TakeClickedColumn(y, &column))
    p = cell_under(column);
  gotoxy(x + p, y);
  _setcursortype(_NORMALCURSOR);

  int key;
  for (;;) {
    const PointerEvent event = WaitForKeyOrPointer(form);
    if (event.kind == PointerEvent::LeftClick) {
      if (event.row() == y && event.column() >= x && event.column() <= x + width) {
        p = cell_under(event.column());
        gotoxy(x + p, y);
        continue;
      }
      if (!form || event.row() < formFirst || event.row() > formLast)
        continue;
      SetClickedCell(event.row(), event.column());
      key = KEY_CLICKED_ROW + event.row();
      break;
    }
    if (event.kind == PointerEvent::RightClick)
      key = KEY_ESC;
    else if (event.kind == PointerEvent::Wheel)
      key = event.notches > 0 ? KEY_UP : KEY_DOWN;
    else
      key = getkey();
    if (ends_editing(key))
      break;
    switch (key) {
    case KEY_RIGHT:
      if (p < width)
        ++p;
      break;
    case KEY_LEFT:
      if (p > 0)
        --p;
      break;
    case KEY_HOME:
      p = 0;
      break;
    case KEY_END:
      p = std::min(field.text_length(), width);
      break;
    case KEY_INS: {
      int length = field.text_length();
      if (length > 0 && p < length && length < width) {
        field.open_blank(p);
        gotoxy(x, y);
        print_text(field, masked, field.text_length());
        print_repeated(' ', width - field.text_length());
      }
      break;
    }
    case KEY_BS:
    case KEY_DEL:
      if (p > 0 && p <= width) {
        int q = key == KEY_BS ? p - 1 : p;
        field.remove(q);
        gotoxy(x, y);
        print_repeated(' ', width);
        gotoxy(x, y);
        print_text(field, masked, q);
        p = q;
      }
      break;
    default:
      if (key < 256 && p < width && accepted(key, charClass)) {
        gotoxy(x + p, y);
        putch(masked ? '*' : key);
        field.cell(p) = static_cast<char>(key);
        ++p;
      }
      break;
    }
    gotoxy(x + p, y);
  }

  set_colours(WHITE, BLACK);
  _setcursortype(_NOCURSOR);
  std::strcpy(result, field.text());
  return key;
}
