// Graphics library: driver detection, mode switches, error codes, palette.
#include "platform/machine.h"

#include <algorithm>
#include <cstring>

namespace pc::detail {

void reset_drawing_state() {
  machine_state.color = 15;
  machine_state.writeMode = COPY_PUT;
  machine_state.lineStyle = SOLID_LINE;
  machine_state.linePattern = 0xFFFF;
  machine_state.userPattern = 0xFFFF;
  machine_state.thickness = NORM_WIDTH;
  machine_state.fillPattern = SOLID_FILL;
  machine_state.fillColor = 15;
  machine_state.font = DEFAULT_FONT;
  machine_state.direction = HORIZ_DIR;
  machine_state.charSize = 1;
  machine_state.horizJustify = LEFT_TEXT;
  machine_state.vertJustify = TOP_TEXT;
  machine_state.multX = machine_state.divX = machine_state.multY = machine_state.divY = 1;
}

namespace {
// BIOS mode of a driver and mode, 0 when the pair is not valid.
uint8_t bios_mode_of(int driver, int mode) {
  if (driver == EGA) {
    if (mode == EGALO)
      return 0x0E;
    if (mode == EGAHI)
      return 0x10;
  } else if (driver == VGA) {
    if (mode == VGALO)
      return 0x0E;
    if (mode == VGAMED)
      return 0x10;
    if (mode == VGAHI)
      return 0x12;
  }
  return 0;
}

void enter_mode(uint8_t biosMode) {
  set_video_mode(biosMode);
  reset_drawing_state();
}
} // namespace

} // namespace pc::detail

using pc::detail::machine_state;

namespace pc {
void set_graphics_adapter_present(bool present) {
  machine_state.adapterPresent = present;
}
} // namespace pc

void detectgraph(int *graphdriver, int *graphmode) {
  if (!machine_state.adapterPresent) {
    *graphdriver = grNotDetected;
    machine_state.graphError = grNotDetected;
    return;
  }
  *graphdriver = VGA;
  *graphmode = VGAHI;
}

void initgraph(int *graphdriver, int *graphmode, const char * /*pathtodriver*/) {
  int driver = *graphdriver;
  int mode = *graphmode;
  if (!machine_state.adapterPresent) {
    machine_state.graphError = grNotDetected;
    *graphdriver = grNotDetected;
    return;
  }
  if (driver == DETECT) {
    driver = VGA;
    mode = VGAHI;
  }
  if (driver != EGA && driver != VGA) {
    machine_state.graphError = grNotDetected;
    *graphdriver = grNotDetected;
    return;
  }
  uint8_t bios = pc::detail::bios_mode_of(driver, mode);
  if (bios == 0) {
    machine_state.graphError = grInvalidMode;
    *graphdriver = grInvalidMode;
    return;
  }
  if (!machine_state.graphInit)
    machine_state.modeBeforeGraph = machine_state.biosMode;
  machine_state.graphInit = true;
  machine_state.graphDriver = driver;
  machine_state.graphMode = mode;
  *graphdriver = driver;
  *graphmode = mode;
  pc::detail::enter_mode(bios);
  machine_state.graphError = grOk;
}

int graphresult() {
  int result = machine_state.graphError;
  machine_state.graphError = grOk;
  return result;
}

const char *grapherrormsg(int errorcode) {
  switch (errorcode) {
  case grOk:
    return "No error";
  case grNoInitGraph:
    return "(BGI) graphics not installed";
  case grNotDetected:
    return "Graphics hardware not detected";
  case grFileNotFound:
    return "Device driver file not found";
  case grInvalidDriver:
    return "Invalid device driver file";
  case grNoLoadMem:
    return "Not enough memory to load driver";
  case -6:
    return "Out of memory in scan fill";
  case -7:
    return "Out of memory in flood fill";
  case -8:
    return "Font file not found";
  case -9:
    return "Not enough memory to load font";
  case grInvalidMode:
    return "Invalid graphics mode for selected driver";
  case grError:
    return "Graphics error";
  case -12:
    return "Graphics I/O error";
  case -13:
    return "Invalid font file";
  case -14:
    return "Invalid font number";
  case -18:
    return "Invalid File Version Number";
  default:
    return "Graphics error";
  }
}

void setgraphmode(int mode) {
  if (!machine_state.graphInit) {
    machine_state.graphError = grNoInitGraph;
    return;
  }
  uint8_t bios = pc::detail::bios_mode_of(machine_state.graphDriver, mode);
  if (bios == 0) {
    machine_state.graphError = grInvalidMode;
    return;
  }
  machine_state.graphMode = mode;
  pc::detail::enter_mode(bios);
}

int getgraphmode() {
  return machine_state.graphMode;
}

void restorecrtmode() {
  if (machine_state.graphInit)
    pc::detail::set_video_mode(machine_state.modeBeforeGraph);
}

void closegraph() {
  restorecrtmode();
  machine_state.graphInit = false;
}

void setvisualpage(int /*page*/) {}

void cleardevice() {
  if (machine_state.graphics) {
    std::fill(machine_state.fb.begin(), machine_state.fb.end(), uint8_t{0});
    pc::detail::clear_overlay();
    pc::detail::touch();
  }
}

int registerbgidriver(void (*)()) {
  return VGA;
}
int registerbgifont(void (*)()) {
  return SMALL_FONT;
}
void EGAVGA_driver() {}
void small_font() {}

int getmaxx() {
  return (machine_state.graphics ? machine_state.width : pc::detail::kScreenWidth) - 1;
}
int getmaxy() {
  return (machine_state.graphics ? machine_state.height : 200) - 1;
}
int getmaxcolor() {
  return 15;
}

// Before initgraph the library has no driver to hand a palette to: the text
// screen keeps its colours and graphresult reports it.
namespace {
bool palette_driver_installed() {
  if (!machine_state.graphInit)
    machine_state.graphError = grNoInitGraph;
  return machine_state.graphInit;
}
} // namespace

void setallpalette(const palettetype *palette) {
  if (!palette_driver_installed())
    return;
  int n = std::min<int>(palette->size, 16);
  for (int i = 0; i < n; ++i)
    if (palette->colors[i] != -1)
      machine_state.palette[i] = static_cast<uint8_t>(palette->colors[i] & 63);
  pc::detail::touch();
}

void setpalette(int colornum, int color) {
  if (!palette_driver_installed())
    return;
  machine_state.palette[colornum & 15] = static_cast<uint8_t>(color & 63);
  pc::detail::touch();
}

void getpalette(palettetype *palette) {
  palette->size = 16;
  for (int i = 0; i < 16; ++i)
    palette->colors[i] = static_cast<signed char>(machine_state.palette[i]);
}

void getdefaultpalette(palettetype *palette) {
  static const signed char kDefault[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  palette->size = 16;
  std::memcpy(palette->colors, kDefault, 16);
}
