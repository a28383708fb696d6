// Video modes, the attribute palette, the VGA colour registers, the bit-plane
// view of the graphics screen and the colour text memory.
#include "platform/machine.h"

#include <algorithm>
#include <cstring>

namespace pc::detail {

namespace {
// Entry 6 is 20, not 6: its bits 4 and 2 give red 42, green 21, blue 0, the PC's brown, where 6
// would give a dark yellow.
constexpr uint8_t kDefaultPalette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// Two-thirds intensity from bits 2/1/0 (red/green/blue), one third from
// bits 5/4/3, in 6-bit DAC units.
void components_of(int value, uint8_t *r, uint8_t *gr, uint8_t *b) {
  *r = static_cast<uint8_t>(((value >> 2) & 1) * 42 + ((value >> 5) & 1) * 21);
  *gr = static_cast<uint8_t>(((value >> 1) & 1) * 42 + ((value >> 4) & 1) * 21);
  *b = static_cast<uint8_t>((value & 1) * 42 + ((value >> 3) & 1) * 21);
}

// The 0 for other modes also tells set_video_mode that the mode is not a graphics one.
int height_of_mode(uint8_t mode) {
  switch (mode) {
  case 0x0E:
    return 200;
  case 0x0F:
  case 0x10:
    return 350;
  case 0x11:
  case 0x12:
    return 480;
  default:
    return 0;
  }
}
} // namespace

void reset_palette() {
  std::memcpy(machine_state.palette, kDefaultPalette, sizeof machine_state.palette);
  touch();
}

// Only the low six bits count. Each part is stretched from 0..63 to 0..255, so 21 becomes 85 and
// 42 becomes 170: value 20 gives 0xAA5500.
uint32_t rgb_of_hardware_color(int value) {
  uint8_t r, gr, b;
  components_of(value & 63, &r, &gr, &b);
  auto eight = [](uint8_t six) { return static_cast<uint32_t>(six * 255 / 63); };
  return eight(r) << 16 | eight(gr) << 8 | eight(b);
}

// Starts the mode afresh: size, cleared pixels, blank text, cursor at the top left, default
// palette and mouse range. Setting the current mode again therefore wipes the screen too.
void set_video_mode(uint8_t mode) {
  int h = height_of_mode(mode);
  if (h == 0 && mode != 0 && mode != 1 && mode != 2 && mode != 3 && mode != 7)
    return; // the BIOS ignores modes it does not know
  machine_state.biosMode = mode;
  machine_state.graphics = h != 0;
  machine_state.width = kScreenWidth;
  machine_state.height = h != 0 ? h : 400;
  // A headless size replaces the mode's own only here, so it takes effect at the next graphics
  // mode set and leaves text modes alone.
  if (machine_state.graphics && machine_state.headlessWidth > 0) {
    machine_state.width = machine_state.headlessWidth;
    machine_state.height = machine_state.headlessHeight;
  }
  machine_state.fb.assign(
      static_cast<size_t>(machine_state.width) * static_cast<size_t>(machine_state.height), 0);
  clear_overlay();
  for (int i = 0; i < kTextColumns * kTextRows; ++i) {
    machine_state.text[2 * i] = ' ';
    machine_state.text[2 * i + 1] = 0x07;
  }
  machine_state.cursorX = machine_state.cursorY = 0;
  machine_state.cursorType = _NORMALCURSOR;
  reset_palette();
  // The mouse driver follows the mode: pixels in graphics, 8x8 cells in text.
  machine_state.rangeXMin = 0;
  machine_state.rangeXMax = (machine_state.graphics ? machine_state.width : kScreenWidth) - 1;
  machine_state.rangeYMin = 0;
  machine_state.rangeYMax = machine_state.graphics ? machine_state.height - 1 : 199;
  // Must follow the new ranges: a pointer at y 400 in a 480-line mode lies outside text mode's
  // 0..199 and is moved to 199.
  machine_state.mouseX =
      std::clamp(machine_state.mouseX, machine_state.rangeXMin, machine_state.rangeXMax);
  machine_state.mouseY =
      std::clamp(machine_state.mouseY, machine_state.rangeYMin, machine_state.rangeYMax);
  touch();
}

} // namespace pc::detail

using pc::detail::machine_state;

void bios_set_mode(uint8_t mode) {
  pc::detail::set_video_mode(mode);
}

uint8_t bios_get_mode() {
  return machine_state.biosMode;
}

void bios_read_dac(int reg, uint8_t *red, uint8_t *green, uint8_t *blue) {
  uint8_t r = 0, gr = 0, b = 0;
  if (reg >= 0 && reg < 64)
    pc::detail::components_of(reg, &r, &gr, &b);
  *red = r;
  *green = gr;
  *blue = b;
}

// Splits the one-byte pixels into four planes laid end to end, so buffer must hold 4 * planeSize
// bytes. Bytes beyond the screen, and the whole buffer in text mode, are set to 0.
void vga_read_planes(uint8_t *buffer, unsigned planeSize) {
  const unsigned bytesOnScreen = machine_state.graphics
                                     ? static_cast<unsigned>(machine_state.height) *
                                           static_cast<unsigned>(machine_state.width / 8)
                                     : 0;
  for (int p = 0; p < 4; ++p) {
    uint8_t *plane = buffer + static_cast<size_t>(p) * planeSize;
    for (unsigned i = 0; i < planeSize; ++i) {
      uint8_t byte = 0;
      if (i < bytesOnScreen) {
        const uint8_t *px = machine_state.fb.data() + static_cast<size_t>(i) * 8;
        // The leftmost pixel lands in bit 7. A first pixel of colour 5 (binary 0101) sets 0x80 in
        // planes 0 and 2 and nothing in planes 1 and 3.
        for (int bit = 0; bit < 8; ++bit)
          byte = static_cast<uint8_t>(byte | ((px[bit] >> p) & 1) << (7 - bit));
      }
      plane[i] = byte;
    }
  }
}

void vga_write_planes(const uint8_t *buffer, unsigned planeSize) {
  if (!machine_state.graphics)
    return;
  // The smaller count keeps the loop inside both the caller's planes and the frame buffer; pixels
  // past a short plane keep their colour.
  const unsigned bytes = std::min(planeSize, static_cast<unsigned>(machine_state.height) *
                                                 static_cast<unsigned>(machine_state.width / 8));
  for (unsigned i = 0; i < bytes; ++i) {
    uint8_t *px = machine_state.fb.data() + static_cast<size_t>(i) * 8;
    for (int bit = 0; bit < 8; ++bit) {
      uint8_t color = 0;
      for (int p = 0; p < 4; ++p)
        color = static_cast<uint8_t>(
            color | ((buffer[static_cast<size_t>(p) * planeSize + i] >> (7 - bit)) & 1) << p);
      px[bit] = color;
    }
  }
  pc::detail::touch();
}

// Writes through a kept pointer are not counted, so fetch it again before each round of changes.
uint8_t *text_memory() {
  // The caller is about to write into the cells: count it as a change.
  pc::detail::touch();
  return machine_state.text;
}

namespace pc {
// 0 x 0 switches the override off. A single zero side is refused, which is why set_video_mode need
// only test the width.
bool set_headless_screen(int width, int height) {
  const bool off = width == 0 && height == 0;
  if (!off && (width < 1 || height < 1 || width > kMaxScreenSide || height > kMaxScreenSide))
    return false;
  machine_state.headlessWidth = width;
  machine_state.headlessHeight = height;
  return true;
}

} // namespace pc

int overlay_scale() {
  return machine_state.overlayScale;
}

void set_overlay_drawing(bool on) {
  machine_state.overlayDrawing = on;
}

namespace pc {

bool set_overlay_scale(int scale) {
  if (scale < 1 || scale > kMaxOverlayScale)
    return false;
  machine_state.overlayScale = scale;
  return true;
}

void set_overlay_marking(bool on) {
  machine_state.markOverlay = on;
  detail::clear_overlay();
}

// Gives nullptr while the overlay buffer is empty, so test the result before reading marks.
const uint8_t *overlay_marks() {
  return machine_state.overlay.empty() ? nullptr : machine_state.overlay.data();
}

uint8_t video_mode() {
  return machine_state.biosMode;
}
} // namespace pc
