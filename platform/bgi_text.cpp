// Graphics library: text in the 8x8 bitmap font (font 0) and in the small
// stroked font (font 2; the other stroked font numbers use it too).
//
// Metrics of the stroked font at 1:1: a capital A advances 6 pixels and the
// text is 8 pixels high. Within those 8 rows the capitals start a third of
// the way down, so that with double height (setusercharsize 1, 1, 2, 1) a
// line of 16 rows has room above the capitals and keeps the descenders.
#include "platform/fonts.h"
#include "platform/machine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using pc::detail::machine_state;

namespace {

constexpr double kUnitsPerPixelX = 3.0; // font units per pixel across at 1:1
constexpr int kCellTop = -23;           // font y at the top of the text
constexpr double kCellUnits = 36.0;     // font units in the 8 rows at 1:1
constexpr int kCellPixels = 8;

// Scale factors of the stroked font for sizes 1..10 (size 4 is 1:1).
constexpr double kStrokeSizes[11] = {1.0,     0.6, 2.0 / 3, 0.75, 1.0, 4.0 / 3,
                                     5.0 / 3, 2.0, 2.5,     3.0,  4.0};

bool stroked() {
  return machine_state.font != DEFAULT_FONT;
}

// Text grows with the overlay scale of the screen.
int bitmap_scale() {
  return std::clamp(machine_state.charSize, 1, 10) * machine_state.overlayScale;
}

double stroke_factor_x() {
  if (machine_state.charSize == 0)
    return (machine_state.divX != 0 ? static_cast<double>(machine_state.multX) / machine_state.divX
                                    : 1.0) *
           machine_state.overlayScale;
  return kStrokeSizes[std::clamp(machine_state.charSize, 1, 10)] * machine_state.overlayScale;
}

double stroke_factor_y() {
  if (machine_state.charSize == 0)
    return (machine_state.divY != 0 ? static_cast<double>(machine_state.multY) / machine_state.divY
                                    : 1.0) *
           machine_state.overlayScale;
  return kStrokeSizes[std::clamp(machine_state.charSize, 1, 10)] * machine_state.overlayScale;
}

int to_int(double v) {
  return static_cast<int>(std::lround(std::clamp(v, -1e6, 1e6)));
}

int stroke_advance(uint8_t ch, double fx) {
  const auto &glyph = pc::detail::kStrokeGlyphs[ch];
  return to_int((glyph.right - glyph.left) * fx / kUnitsPerPixelX);
}

// Draws the stroked glyph with its cell's left top at (x, y); in vertical
// direction the cell is turned a quarter left about that corner's place.
void draw_stroke_glyph(int x, int y, uint8_t ch, double fx, double fy, bool vertical) {
  const auto &glyph = pc::detail::kStrokeGlyphs[ch];
  const double sx = fx / kUnitsPerPixelX;
  const double sy = fy * kCellPixels / kCellUnits;
  bool penDown = false;
  int lastX = 0, lastY = 0;
  for (unsigned i = 0; i < glyph.count; ++i) {
    const int8_t *pt = pc::detail::kStrokePoints[glyph.first + i];
    if (pt[0] == pc::detail::kPenUp) {
      penDown = false;
      continue;
    }
    const int along = to_int((pt[0] - glyph.left) * sx);
    const int across = to_int((pt[1] - kCellTop) * sy);
    const int px = vertical ? x + across : x + along;
    const int py = vertical ? y - along : y + across;
    if (penDown)
      line(lastX, lastY, px, py);
    else if (i + 1 == glyph.count ||
             pc::detail::kStrokePoints[glyph.first + i + 1][0] == pc::detail::kPenUp)
      line(px, py, px, py); // a single point
    lastX = px;
    lastY = py;
    penDown = true;
  }
}

} // namespace

namespace pc::detail {
void draw_bitmap_glyph(int x, int y, uint8_t ch, int scale, int color, bool vertical) {
  const uint8_t *rows = kFont8x8[ch];
  for (int r = 0; r < 8; ++r) {
    const uint8_t bits = rows[r];
    if (bits == 0)
      continue;
    for (int c = 0; c < 8; ++c) {
      if (!(bits >> (7 - c) & 1))
        continue;
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) {
          const int gx = c * scale + dx, gy = r * scale + dy;
          if (vertical)
            plot(x + gy, y - gx, color);
          else
            plot(x + gx, y + gy, color);
        }
    }
  }
}
} // namespace pc::detail

void settextstyle(int font, int direction, int charsize) {
  machine_state.font = font >= 0 && font <= 10 ? font : DEFAULT_FONT;
  machine_state.direction = direction == VERT_DIR ? VERT_DIR : HORIZ_DIR;
  machine_state.charSize = std::clamp(charsize, 0, 10);
}

void setusercharsize(int multx, int divx, int multy, int divy) {
  if (divx == 0 || divy == 0)
    return;
  machine_state.multX = multx;
  machine_state.divX = divx;
  machine_state.multY = multy;
  machine_state.divY = divy;
}

void settextjustify(int horiz, int vert) {
  if (horiz < LEFT_TEXT || horiz > RIGHT_TEXT || vert < BOTTOM_TEXT || vert > TOP_TEXT) {
    machine_state.graphError = grError;
    return;
  }
  machine_state.horizJustify = horiz;
  machine_state.vertJustify = vert;
}

void gettextsettings(textsettingstype *texttypeinfo) {
  texttypeinfo->font = machine_state.font;
  texttypeinfo->direction = machine_state.direction;
  texttypeinfo->charsize = machine_state.charSize;
  texttypeinfo->horiz = machine_state.horizJustify;
  texttypeinfo->vert = machine_state.vertJustify;
}

int textwidth(const char *textstring) {
  const size_t n = std::strlen(textstring);
  if (!stroked())
    return static_cast<int>(n) * 8 * bitmap_scale();
  const double fx = stroke_factor_x();
  int width = 0;
  for (size_t i = 0; i < n; ++i)
    width += stroke_advance(static_cast<uint8_t>(textstring[i]), fx);
  return width;
}

int textheight(const char * /*textstring*/) {
  if (!stroked())
    return 8 * bitmap_scale();
  return to_int(kCellPixels * stroke_factor_y());
}

void outtextxy(int x, int y, const char *textstring) {
  const int w = textwidth(textstring), h = textheight(textstring);
  const bool vertical = machine_state.direction == VERT_DIR;
  // Extent along the text and across it, justified around (x, y).
  int left, top;
  if (!vertical) {
    left = machine_state.horizJustify == CENTER_TEXT  ? x - w / 2
           : machine_state.horizJustify == RIGHT_TEXT ? x - w
                                                      : x;
    top = machine_state.vertJustify == CENTER_TEXT   ? y - h / 2
          : machine_state.vertJustify == BOTTOM_TEXT ? y - h
                                                     : y;
  } else {
    // Turned text runs upwards from the bottom of a box h wide and w high.
    left = machine_state.horizJustify == CENTER_TEXT  ? x - h / 2
           : machine_state.horizJustify == RIGHT_TEXT ? x - h
                                                      : x;
    const int boxTop = machine_state.vertJustify == CENTER_TEXT   ? y - w / 2
                       : machine_state.vertJustify == BOTTOM_TEXT ? y - w
                                                                  : y;
    top = boxTop + w; // the baseline end where the text starts
  }
  const int color = machine_state.color & 15;
  if (!stroked()) {
    const int scale = bitmap_scale();
    int pos = 0;
    for (const char *p = textstring; *p; ++p, pos += 8 * scale) {
      if (vertical)
        pc::detail::draw_bitmap_glyph(left, top - 1 - pos, static_cast<uint8_t>(*p), scale, color,
                                      true);
      else
        pc::detail::draw_bitmap_glyph(left + pos, top, static_cast<uint8_t>(*p), scale, color,
                                      false);
    }
    return;
  }
  // Strokes are drawn as plain thin lines in copy mode, whatever the line
  // settings are.
  const int savedMode = machine_state.writeMode, savedThickness = machine_state.thickness;
  const unsigned savedPattern = machine_state.linePattern;
  machine_state.writeMode = COPY_PUT;
  machine_state.thickness = NORM_WIDTH;
  machine_state.linePattern = 0xFFFF;
  const double fx = stroke_factor_x(), fy = stroke_factor_y();
  int pos = 0;
  for (const char *p = textstring; *p; ++p) {
    const auto ch = static_cast<uint8_t>(*p);
    if (vertical)
      draw_stroke_glyph(left, top - 1 - pos, ch, fx, fy, true);
    else
      draw_stroke_glyph(left + pos, top, ch, fx, fy, false);
    pos += stroke_advance(ch, fx);
  }
  machine_state.writeMode = savedMode;
  machine_state.thickness = savedThickness;
  machine_state.linePattern = savedPattern;
}
