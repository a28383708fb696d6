// Choice of the graphics adapter and mode at start-up.
#include "ui/screen.h"

#include <cstring>

#include "platform/pc.h"
#include "text/catalogue.h"
#include "ui/mover.h"

namespace {

const Txt modeTexts[8] = {
    Txt::VideoDetect,   Txt::VideoEga200, Txt::VideoEga350, Txt::VideoEga350x4,
    Txt::VideoEga350x2, Txt::VideoVga200, Txt::VideoVga350, Txt::VideoVga480,
};

[[noreturn]] void unknown_mode() {
  clrscr();
  dos_puts(Tx(Txt::UnknownMode));
  dos_exit(4);
}

} // namespace

void InitScreen(int flag, int mode) {
  MenuItem items[8];
  for (int i = 0; i < 8; ++i) {
    std::memset(items[i].Text, 0, sizeof items[i].Text);
    std::strncpy(items[i].Text, Tx(modeTexts[i]), sizeof items[i].Text - 1);
    items[i].Marker = MENU_ENTRY;
  }

  int choice;
  if (flag == 0) {
    clrscr();
    choice = mover(Tx(Txt::VideoTitle), 23, 10, 30, 0, 15, 15, 0, 0, 8, 0, 0, items);
  } else if (mode == -1) {
    choice = 0;
  } else {
    // A mode number on the command line picks the menu entry of that number.
    choice = mode >= 0 && mode <= 7 ? mode : 9;
  }

  int driver = DETECT, graphMode = 0;
  switch (choice) {
  case 0:
    detectgraph(&driver, &graphMode);
    break;
  case 1:
  case 4: // no 2-colour mode: the program draws with 16 colours throughout
    driver = EGA, graphMode = EGALO;
    break;
  case 2:
  case 3: // no 4-colour mode, likewise
    driver = EGA, graphMode = EGAHI;
    break;
  case 5:
    driver = VGA, graphMode = VGALO;
    break;
  case 6:
    driver = VGA, graphMode = VGAMED;
    break;
  case 7:
    driver = VGA, graphMode = VGAHI;
    break;
  default:
    unknown_mode();
  }

  initgraph(&driver, &graphMode, "");
  int error = graphresult();
  if (error != grOk) {
    dos_printf("BGI error.");
    dos_printf("Program terminated with Errorlevel %d.\n", error);
    dos_printf("The error is: %s", grapherrormsg(error));
    dos_exit(error);
  }
}
