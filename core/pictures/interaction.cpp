// The interaction both picture loops share: the picture with and without
// axes, key boxes over a saved strip of the screen, the save menu.
#include "core/pictures/interaction.h"

#include <new>
#include <vector>

#include "core/model/globals.h"
#include "core/model/records.h"
#include "core/pictures/pointer_zoom.h"
#include "core/screens/file_menus.h"
#include "draw/coords.h"
#include "draw/zoombox.h"
#include "platform/pc.h"
#include "text/catalogue.h"
#include "ui/bgiext.h"
#include "ui/input.h"
#include "ui/message.h"

void WaitForEscape() {
  while (getkey() != KEY_ESC) {
  }
}

namespace {
// WaitForEscape on a finished picture, where the wheel and a drag zoom: a
// zoom ends the opening at once, and the key box reads the ENTER it left.
void wait_for_escape_or_zoom(const CoordRecord &window) {
  for (;;) {
    WaitForKeyOrMouseZoom(window);
    if (MouseZoomQueued() || getkey() == KEY_ESC)
      return;
  }
}
} // namespace

void LeaveToTextMode() {
  TextModeCrt();
  textcolor(15);
  textbackground(0);
}

PictureOutcome LeavePicture() {
  LeaveToTextMode();
  return {true, 0};
}

bool ShowOpeningScreens(CoordRecord &window, int cornerBottom, unsigned beepHz) {
  std::vector<uint8_t> corner;
  try {
    corner.resize(imagesize(0, 0, 140, cornerBottom));
  } catch (const std::bad_alloc &) {
    return false;
  }
  getimage(0, 0, 140, cornerBottom, corner.data());
  DropMouseZoom();
  sound(beepHz);
  delay(150);
  nosound();

  print_message(0, 0, Tx(Txt::CornerCoords), Sets.MaxColor, 0);
  wait_for_escape_or_zoom(window);
  if (Sets.ShowAxes)
    Stelsel(&window);
  putimage(0, 0, corner.data(), COPY_PUT);
  print_message(0, 0, Tx(Txt::CornerMenu), Sets.MaxColor, 0);
  wait_for_escape_or_zoom(window);
  putimage(0, 0, corner.data(), COPY_PUT);
  if (Sets.ShowAxes)
    Stelsel(&window);
  return true;
}

void SaveMenuFromPicture() {
  GetScreen(PlaneSize, Screen);
  const int mode = getgraphmode();
  TextModeCrt();
  Wegschrijven(3);
  setgraphmode(mode);
  setallpalette(&Pal);
  PutScreen(PlaneSize, Screen);
}
