// Video modes, the attribute palette, the VGA colour registers, the bit-plane
// view of the graphics screen and the colour text memory.
#include "platform/machine.h"

#include <algorithm>
#include <cstring>

namespace pc::detail {

namespace {
constexpr uint8_t kDefaultPalette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// Two-thirds intensity from bits 2/1/0 (red/green/blue), one third from
// bits 5/4/3, in 6-bit DAC units.
void components_of(int value, uint8_t *r, uint8_t *gr, uint8_t *b) {
  *r = static_cast<uint8_t>(((value >> 2) & 1) * 42 + ((value >> 5) & 1) * 21);
  *gr = static_cast<uint8_t>(((value >> 1) & 1) * 42 + ((value >> 4) & 1) * 21);
  *b = static_cast<uint8_t>((value & 1) * 42 + ((value >> 3) & 1) * 21);
}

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
  std::memcpy(g.palette, kDefaultPalette, sizeof g.palette);
  touch();
}

uint32_t rgb_of_hardware_color(int value) {
  uint8_t r, gr, b;
  components_of(value & 63, &r, &gr, &b);
  auto eight = [](uint8_t six) { return static_cast<uint32_t>(six * 255 / 63); };
  return eight(r) << 16 | eight(gr) << 8 | eight(b);
}

void set_video_mode(uint8_t mode) {
  int h = height_of_mode(mode);
  if (h == 0 && mode != 0 && mode != 1 && mode != 2 && mode != 3 && mode != 7)
    return; // the BIOS ignores modes it does not know
  g.biosMode = mode;
  g.graphics = h != 0;
  g.width = kScreenWidth;
  g.height = h != 0 ? h : 400;
  if (g.graphics && g.headlessWidth > 0) {
    g.width = g.headlessWidth;
    g.height = g.headlessHeight;
  }
  g.fb.assign(static_cast<size_t>(g.width) * static_cast<size_t>(g.height), 0);
  clear_overlay();
  for (int i = 0; i < kTextColumns * kTextRows; ++i) {
    g.text[2 * i] = ' ';
    g.text[2 * i + 1] = 0x07;
  }
  g.cursorX = g.cursorY = 0;
  g.cursorType = _NORMALCURSOR;
  reset_palette();
  // The mouse driver follows the mode: pixels in graphics, 8x8 cells in text.
  g.rangeXMin = 0;
  g.rangeXMax = (g.graphics ? g.width : kScreenWidth) - 1;
  g.rangeYMin = 0;
  g.rangeYMax = g.graphics ? g.height - 1 : 199;
  g.mouseX = std::clamp(g.mouseX, g.rangeXMin, g.rangeXMax);
  g.mouseY = std::clamp(g.mouseY, g.rangeYMin, g.rangeYMax);
  touch();
}

} // namespace pc::detail

using pc::detail::g;

void bios_set_mode(uint8_t mode) {
  pc::detail::set_video_mode(mode);
}

uint8_t bios_get_mode() {
  return g.biosMode;
}

void bios_read_dac(int reg, uint8_t *red, uint8_t *green, uint8_t *blue) {
  uint8_t r = 0, gr = 0, b = 0;
  if (reg >= 0 && reg < 64)
    pc::detail::components_of(reg, &r, &gr, &b);
  *red = r;
  *green = gr;
  *blue = b;
}

void vga_read_planes(uint8_t *buffer, unsigned planeSize) {
  const unsigned bytesOnScreen =
      g.graphics ? static_cast<unsigned>(g.height) * static_cast<unsigned>(g.width / 8) : 0;
  for (int p = 0; p < 4; ++p) {
    uint8_t *plane = buffer + static_cast<size_t>(p) * planeSize;
    for (unsigned i = 0; i < planeSize; ++i) {
      uint8_t byte = 0;
      if (i < bytesOnScreen) {
        const uint8_t *px = g.fb.data() + static_cast<size_t>(i) * 8;
        for (int bit = 0; bit < 8; ++bit)
          byte = static_cast<uint8_t>(byte | ((px[bit] >> p) & 1) << (7 - bit));
      }
      plane[i] = byte;
    }
  }
}

void vga_write_planes(const uint8_t *buffer, unsigned planeSize) {
  if (!g.graphics)
    return;
  const unsigned bytes =
      std::min(planeSize, static_cast<unsigned>(g.height) * static_cast<unsigned>(g.width / 8));
  for (unsigned i = 0; i < bytes; ++i) {
    uint8_t *px = g.fb.data() + static_cast<size_t>(i) * 8;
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

uint8_t *text_memory() {
  // The caller is about to write into the cells: count it as a change.
  pc::detail::touch();
  return g.text;
}

namespace pc {
bool set_headless_screen(int width, int height) {
  const bool off = width == 0 && height == 0;
  if (!off && (width < 1 || height < 1 || width > kMaxScreenSide || height > kMaxScreenSide))
    return false;
  g.headlessWidth = width;
  g.headlessHeight = height;
  return true;
}

} // namespace pc

int overlay_scale() {
  return g.overlayScale;
}

void set_overlay_drawing(bool on) {
  g.overlayDrawing = on;
}

namespace pc {

bool set_overlay_scale(int scale) {
  if (scale < 1 || scale > kMaxOverlayScale)
    return false;
  g.overlayScale = scale;
  return true;
}

void set_overlay_marking(bool on) {
  g.markOverlay = on;
  detail::clear_overlay();
}

const uint8_t *overlay_marks() {
  return g.overlay.empty() ? nullptr : g.overlay.data();
}

uint8_t video_mode() {
  return g.biosMode;
}
} // namespace pc
