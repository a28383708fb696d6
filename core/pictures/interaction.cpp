#include "core/interaction.h"

#include <new>
#include <vector>

#include "core/bestanden.h"
#include "core/globals.h"
#include "core/records.h"
#include "draw/coords.h"
#include "platform/pc.h"
#include "ui/bgiext.h"
#include "ui/input.h"
#include "ui/message.h"

void WaitForEscape() {
  while (getkey() != KEY_ESC) {
  }
}

void LeaveToTextMode() {
  TextModeCrt();
  textcolor(15);
  textbackground(0);
}

bool ShowOpeningScreens(CoordRecord &window, int cornerBottom, unsigned beepHz) {
  std::vector<uint8_t> corner;
  try {
    corner.resize(imagesize(0, 0, 140, cornerBottom));
  } catch (const std::bad_alloc &) {
    return false;
  }
  getimage(0, 0, 140, cornerBottom, corner.data());
  sound(beepHz);
  delay(150);
  nosound();

  print_message(0, 0, "[ ESC ] = Coords.", Sets.MaxColor, 0);
  WaitForEscape();
  if (Sets.ShowAxes)
    Stelsel(&window);
  putimage(0, 0, corner.data(), COPY_PUT);
  print_message(0, 0, "[ ESC ] = Menu.", Sets.MaxColor, 0);
  WaitForEscape();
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
