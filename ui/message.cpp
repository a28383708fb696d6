// One-line notices and key boxes on the graphics screen.
#include "ui/message.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "platform/pc.h"
#include "ui/input.h"
#include "ui/pointer.h"

namespace {

// The caller's drawing colour, fill and text settings, put back on leaving.
struct GraphicsState {
  int color;
  fillsettingstype fill;
  textsettingstype text;

  // Captures the settings on construction, so it must be declared before the first change to them.
  // Nothing is put back automatically: each way out has to call the restores and setcolor itself.
  GraphicsState() {
    color = getcolor();
    getfillsettings(&fill);
    gettextsettings(&text);
  }
  void restore_font() const { settextstyle(text.font, text.direction, text.charsize); }
  void restore_fill() const { setfillstyle(fill.pattern, fill.color); }
};

} // namespace

void print_message(int x, int y, const char *text, int color, int clearChars) {
  GraphicsState saved;

  settextstyle(SMALL_FONT, HORIZ_DIR, 0);
  setusercharsize(1, 1, 2, 1);
  int w = textwidth("A");
  // At least 1, because y % h below divides by it.
  int h = std::max(textheight("A"), 1);
  int bandWidth = static_cast<int>(std::strlen(text) + 1) * w;

  setcolor(color);
  setfillstyle(SOLID_FILL, BLACK);
  // The band grows by y mod h rows below a line that is not on the grid of h.
  int bottom = y + y % h + h + 1;
  bar(x, y, x + bandWidth + 1, bottom);
  if (clearChars != 0)
    bar(x, y, clearChars * w, bottom);
  outtextxy(x, y, text);

  saved.restore_font();
  saved.restore_fill();
  settextjustify(saved.text.horiz, saved.text.vert);
  setcolor(saved.color);
}

int InfoBox(const char *const *lines, int widthChars, int lineCount) {
  GraphicsState saved;

  settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
  int lineHeight = textheight("A");
  int W = std::max(widthChars, 0) * textwidth("A");
  int H = std::max(lineCount, 0) * lineHeight;
  int left = (getmaxx() + 1 - W) / 2;
  int top = (getmaxy() + 1 - H) / 2;

  setfillstyle(SOLID_FILL, getmaxcolor());
  setcolor(getmaxcolor());

  // The saved area reaches one pixel beyond the white bar on each side, so putting it back covers
  // everything drawn here.
  int saveLeft = left - 6, saveTop = top - 6;
  int saveRight = left + W + 6, saveBottom = top + H + 6;
  // Both corners are included, so left - 6 to left + W + 6 is W + 13 pixels. The buffer takes the
  // larger of one byte per pixel and what imagesize asks for.
  size_t bufferSize = std::max<size_t>(static_cast<size_t>(W + 13) * (H + 13),
                                       imagesize(saveLeft, saveTop, saveRight, saveBottom));
  // Without memory this gives null instead of throwing, and the box is given up before anything is
  // drawn.
  std::unique_ptr<unsigned char[]> picture(new (std::nothrow) unsigned char[bufferSize]);
  if (!picture) {
    setcolor(saved.color);
    saved.restore_font();
    saved.restore_fill();
    return 0;
  }
  getimage(saveLeft, saveTop, saveRight, saveBottom, picture.get());

  bar(left - 5, top - 5, left + W + 5, top + H + 5);
  setcolor(BLACK);
  rectangle(left - 3, top - 3, left + W + 3, top + H + 3);
  for (int i = 0; i < lineCount; ++i)
    if (lines[i])
      outtextxy(left, top + i * lineHeight, lines[i]);

  // A click on a line presses that line's key, a click on a box without
  // keys (a notice) ENTER; a right click is ESC.
  const int charWidth = std::max(textwidth("A"), 1);
  bool keys = false;
  for (int i = 0; i < lineCount && !keys; ++i)
    keys = KeyOfBoxLine(lines[i], 0) != 0;
  const BoxPointerHandler handler = GetBoxPointerHandler();
  for (;;) {
    const PointerEvent event = WaitForKeyOrPointer(handler != nullptr);
    if (event.kind == PointerEvent::KeyWaiting)
      break;
    if (event.kind == PointerEvent::RightClick) {
      PressKey(KEY_ESC);
      break;
    }
    const int line = event.y >= top ? (event.y - top) / std::max(lineHeight, 1) : -1;
    const bool inside =
        event.x >= left - 5 && event.x <= left + W + 5 && line >= 0 && line < lineCount;
    if (event.kind == PointerEvent::Wheel || !inside) {
      // A handler that returns true ends the wait, and getch below then takes the key; otherwise
      // the box stays up.
      if (handler && handler(event))
        break;
      continue;
    }
    if (!keys) {
      PressKey(KEY_ENTER);
      break;
    }
    // A line that yields no key at the clicked column leaves the box waiting.
    if (const int lineKey = KeyOfBoxLine(lines[line], (event.x - left) / charWidth)) {
      PressKey(lineKey);
      break;
    }
  }
  // Keys and clicks both end here, as a click is turned into a key press first. For an extended
  // key this takes only the 0.
  int key = getch();

  setcolor(saved.color);
  saved.restore_font();
  saved.restore_fill();
  putimage(saveLeft, saveTop, picture.get(), COPY_PUT);
  return key;
}

int KeyBox(const char *const *lines, int widthChars, int lineCount) {
  const int key = InfoBox(lines, widthChars, lineCount);
  // InfoBox also returns 0 when it had no memory for the box. No scan code is waiting then, and
  // without the kbhit test getch would block until another key is pressed.
  if (key == 0 && kbhit())
    getch();
  return key;
}
