// Helpers of the end-to-end tests of the real diagrams: menu keys, the
// colour numbers of a PNG snapshot, the diagram window and the orbits worked
// out from the formulas, and texts rendered on an emulated screen of the same
// mode for comparison.
#pragma once

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/pc.h"
#include "startup_replay.h"
#include "tests/support/test_backend.h"
#include "ui/message.h"

namespace real_e2e {

constexpr int kMaxX = 639, kMaxY = 479, kBar = 20;
// Colours of the start settings.
constexpr int kGraphColor = 4, kDiagonalColor = 7, kStart1Color = 6, kWhite = 15;

// Logo, then the main menu with the bar on its first item.
inline const std::string kStart = "key SPACE\n";
// From the start: "Type grafiek", the orbit diagram over c, "Grafiek
// tekenen", J in the overview.
inline const std::string kDrawOrbitOverC = kStart + "key DOWN\nkey ENTER\nkey DOWN\nkey DOWN\n"
                                                    "key ENTER\nkey DOWN\nkey DOWN\nkey ENTER\n"
                                                    "key j\n";
// From the start: "Grafiek tekenen" of the web diagram, J, the help box.
inline const std::string kDrawWeb =
    kStart + "key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey j\n";

// The colour numbers of an indexed PNG snapshot.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> px;
  int at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
      return -1;
    return px[static_cast<std::size_t>(y) * width + x];
  }
  bool operator==(const Picture &o) const {
    return width == o.width && height == o.height && px == o.px;
  }
};

inline Picture ReadPicture(const std::filesystem::path &path) {
  Picture p;
  // The file is read whole first, so nothing of it is open while libpng may
  // jump out of the decoding.
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return p;
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  struct Source {
    const std::string *bytes;
    std::size_t at;
  } source{&bytes, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return Picture{};
  }
  png_set_read_fn(png, &source, [](png_structp reader, png_bytep out, png_size_t length) {
    auto *src = static_cast<Source *>(png_get_io_ptr(reader));
    if (src->at + length > src->bytes->size())
      png_error(reader, "truncated PNG");
    std::memcpy(out, src->bytes->data() + src->at, length);
    src->at += length;
  });
  png_read_png(png, info, PNG_TRANSFORM_PACKING, nullptr);
  if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
      png_get_bit_depth(png, info) == 8) {
    p.width = static_cast<int>(png_get_image_width(png, info));
    p.height = static_cast<int>(png_get_image_height(png, info));
    png_bytepp rows = png_get_rows(png, info);
    for (int y = 0; y < p.height; ++y)
      p.px.insert(p.px.end(), rows[y], rows[y] + p.width);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return p;
}

inline Picture Snap(const e2e::ReplayDir &dir, const std::string &name) {
  return ReadPicture(dir.path() / name);
}

// The diagram window: the user's range with 4% margins on every side, over
// the plot area above the data bar.
struct Window {
  double XLow, YLow, XHigh, YHigh;
  int R, B;
  double XSpan() const { return XHigh - XLow; }
  double YSpan() const { return YHigh - YLow; }
  // Axes and stepwise diagrams.
  int col(double v) const { return static_cast<int>(R * (v - XLow) / XSpan()); }
  int row(double v) const { return static_cast<int>(B * (YHigh - v) / YSpan()); }
  double X(int i) const { return XLow + i * XSpan() / R; }
  // Orbit diagrams.
  double orbitValue(int k) const { return XLow + k * (XHigh - XLow) / (R + 1); }
  double orbitRow(double y) const { return (B + 1) * (YHigh - y) / (YHigh - YLow); }
};

inline Window WindowOf(double xMin, double xMax, double yMin, double yMax, bool dataBar = true) {
  return Window{xMin - 0.04 * (xMax - xMin),
                yMin - 0.04 * (yMax - yMin),
                xMax + 0.04 * (xMax - xMin),
                yMax + 0.04 * (yMax - yMin),
                kMaxX,
                kMaxY - (dataBar ? kBar : 0)};
}

// x*x + c: in floating point with the widest precision inside one step, or
// in 16.16 fixed point (the full product shifted right by 16, wrapping).
inline double Square(double x, double c, bool fixedPoint) {
  if (!fixedPoint)
    return static_cast<double>(static_cast<long double>(x) * x + c);
  const auto fixed = [](double v) { return static_cast<int32_t>(v * 65536.0); };
  const int32_t fx = fixed(x), fc = fixed(c);
  const int64_t product = static_cast<int64_t>(fx) * fx;
  const uint32_t raw = static_cast<uint32_t>(product >> 16) + static_cast<uint32_t>(fc);
  return static_cast<int32_t>(raw) / 65536.0;
}

// One column of an orbit diagram of x*x + c: the rows hit and the colour of
// its escape mark (-1 when the orbit stays inside the boundary).
struct Column {
  std::vector<bool> hit;
  int mark = -1;
};

inline Column OrbitColumn(const Window &w, double x, double c, int iterations, int skipped,
                          double boundary, bool fixedPoint, int colours = 15) {
  Column col;
  col.hit.assign(w.B + 1, false);
  for (int n = 0; n < iterations; ++n) {
    if (n >= skipped) {
      const double r = w.orbitRow(x);
      if (r > -1 && r < w.B + 1)
        col.hit[static_cast<int>(r)] = true;
    }
    x = Square(x, c, fixedPoint);
    if (std::fabs(x) > boundary) {
      if (n == 0)
        col.mark = 15;
      else if (n == iterations - 1)
        col.mark = 0;
      else {
        int m = colours - n % colours;
        col.mark = m == colours ? colours - 1 : m == 0 ? 1 : m;
      }
      break;
    }
  }
  return col;
}

// Checks the plot area column by column against the orbits: every pixel in
// the point colour is a point of the orbit and every point is there, and the
// escape marks sit on the row of 0 in their colours. The corner message at
// the top left and the status box are left out, and so is the plot area's
// bottom row: it is the top row of the data bar's copy, put back after the
// drawing.
inline void ExpectOrbitDiagram(const Picture &p, const Window &w,
                               const std::function<Column(int)> &column) {
  const int r0 = static_cast<int>((w.B + 1) * w.YHigh / (w.YHigh - w.YLow));
  int wrong = 0;
  for (int k = 0; k <= w.R; ++k) {
    const Column c = column(k);
    for (int r = 0; r < w.B; ++r) {
      if (k <= 150 && r <= 22)
        continue; // the corner message
      if (k >= kMaxX - 282 && k <= kMaxX - 205 && r >= w.B - 4)
        continue; // the top of the status box text
      const bool onMark = c.mark >= 0 && r >= r0 - 3 && r <= r0 + 3;
      const int expected = onMark ? c.mark : c.hit[r] ? kGraphColor : -1;
      const int got = p.at(k, r);
      const bool ok = expected >= 0 ? got == expected : got != kGraphColor;
      if (!ok && ++wrong <= 5)
        ADD_FAILURE() << "column " << k << " row " << r << ": colour " << got << ", expected "
                      << (expected >= 0 ? std::to_string(expected) : "not the point colour");
    }
  }
  EXPECT_EQ(wrong, 0);
}

// An emulated PC of its own in 640x480 graphics, to render the texts that a
// snapshot should show with the same fonts.
class Canvas : private testsupport::QuietBackend {
public:
  Canvas() {
    pc::reset_machine();
    pc::set_backend(this);
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
  }
  ~Canvas() override { pc::set_backend(nullptr); }
  Canvas(const Canvas &) = delete;
  Canvas &operator=(const Canvas &) = delete;

  int at(int x, int y) const { return getpixel(x, y); }

private:
  void wait() override { throw std::runtime_error("nothing to wait for"); }
};

// Compares a rectangle of a snapshot with the canvas, pixel by pixel.
inline void ExpectSameRegion(const Picture &p, const Canvas &canvas, int left, int top, int right,
                             int bottom, const char *what) {
  int wrong = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (p.at(x, y) != canvas.at(x, y) && ++wrong <= 3)
        ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << p.at(x, y)
                      << ", expected " << canvas.at(x, y);
  EXPECT_EQ(wrong, 0) << what;
}

// The data bar of a diagram: the title right-aligned by its letter count
// (further left if its letters are wider), the sixteen swatches with the
// crossed ones, and the status box with its text (none for nullptr).
inline void DrawDataBar(const char *title, const std::vector<int> &crossed, const char *status) {
  settextstyle(SMALL_FONT, HORIZ_DIR, 0);
  setusercharsize(1, 1, 2, 1);
  const int cw = textwidth("A"), ch = textheight("A");
  setfillstyle(SOLID_FILL, 0);
  bar(kMaxX - 30 * cw, kMaxY - ch - 4, kMaxX, kMaxY);
  int width = static_cast<int>(std::strlen(title)) * cw;
  if (textwidth(title) + 2 > width)
    width = textwidth(title) + 2;
  setcolor(15);
  outtextxy(kMaxX - width, kMaxY - ch - 4, title);
  for (int i = 0; i <= 15; ++i) {
    const int left = cw * (50 + i) - 45, top = kMaxY - ch + 1, right = cw * (51 + i) - 47;
    setfillstyle(SOLID_FILL, i);
    bar(left, top, right, kMaxY);
    for (int c : crossed)
      if (c == i) {
        setcolor(i == 15 ? 0 : 15);
        line(left, top, right, kMaxY);
        line(left, kMaxY, right, top);
      }
  }
  if (status == nullptr)
    return;
  setfillstyle(SOLID_FILL, 15);
  bar(kMaxX - 282, kMaxY - 17, kMaxX - 205, kMaxY);
  setcolor(0);
  outtextxy(kMaxX - 280, kMaxY - 22, status);
}

// The web diagram's read-out "n=%-4ld x=%.*f" with six decimals.
inline std::string ReadOut(long n, double x) {
  char text[64];
  std::snprintf(text, sizeof text, "n=%-4ld x=%.*f", n, 6, x);
  return text;
}

// A rectangle of pixels all in one colour (lines of the diagrams).
inline void ExpectLine(const Picture &p, int x1, int y1, int x2, int y2, int colour,
                       const char *what) {
  int wrong = 0;
  for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
      if (p.at(x, y) != colour && ++wrong <= 3)
        ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << p.at(x, y)
                      << ", expected " << colour;
  EXPECT_EQ(wrong, 0) << what;
}

inline int CountColour(const Picture &p, int colour, int left, int top, int right, int bottom) {
  int count = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      count += p.at(x, y) == colour;
  return count;
}

// A parameter file (.PRM, 1057 bytes) laid out field by field, so that a
// test can load values the forms do not offer (such as the skipped steps of
// a stepwise diagram) with -f. It starts as the start-up state of the
// program with x*x + c: the records of that function, the start palette and
// the start settings (fixed point as the processor test leaves it).
class PrmImage {
public:
  static constexpr int kSize = 1057;
  // Field offsets inside a parameter record.
  enum RecordField : int {
    kC = 0,
    kStart1 = 8,
    kStart2 = 16,
    kXMin = 24,
    kXMax = 32,
    kYMin = 40,
    kYMax = 48,
    kBoundary = 56,
    kIterations = 64,
    kSkipped = 68,
    kStepsPerIter = 72,
    kNthIterate = 76
  };
  // Header fields of the parameter block and fields of the settings.
  static constexpr int kRealDiagram = 782, kCurRecord = 796, kChanged = 798, kFormula = 802,
                       kSettings = 1019, kDataBarSetting = kSettings + 6,
                       kIterCoordsSetting = kSettings + 20;

  PrmImage() : bytes_(kSize, '\0') {
    struct Row {
      double c, start1, start2, xMin, xMax, yMin, yMax;
      int32_t iterations, skipped;
    };
    const Row rows[8] = {
        {-0.7, 1.4, 1.4, -2, 2, -2, 2, 250, 0},   {-1.41, -2.5, 0, -2.5, 2.5, -2, 2, 250, 0},
        {-2.5, 0, 0, -2.5, 0.5, -2, 2, 250, 50},  {0, 0, 0, -3, 3, -2.1875, 2.1875, 0, 0},
        {0, 0, 0, -3, 3, -2.1875, 2.1875, 0, 0},  {0, -1, 0, -2, 2, -1.4375, 1.4375, 50, 0},
        {0, 0, 0, -2, 2, -1.4375, 1.4375, 50, 0}, {0, -1, 0, -2, 2, -1.4375, 1.4375, 50000, 0}};
    for (int rec = 0; rec < 8; ++rec) {
      const Row &r = rows[rec];
      setDouble(rec, kC, r.c);
      setDouble(rec, kStart1, r.start1);
      setDouble(rec, kStart2, r.start2);
      setDouble(rec, kXMin, r.xMin);
      setDouble(rec, kXMax, r.xMax);
      setDouble(rec, kYMin, r.yMin);
      setDouble(rec, kYMax, r.yMax);
      setDouble(rec, kBoundary, 2); // recomputed by every drawing
      setInt32(rec, kIterations, r.iterations);
      setInt32(rec, kSkipped, r.skipped);
      setInt32(rec, kStepsPerIter, 1);
      setInt16(rec * 78 + kNthIterate, 1);
    }
    setInt16(kChanged, 1);
    std::memcpy(&bytes_[kFormula], "x*x+c", 6);
    std::memcpy(&bytes_[kFormula + 100], "0", 2);
    const signed char palette[16] = {0, 4, 60, 5, 61, 20, 62, 2, 58, 3, 57, 59, 1, 7, 56, 63};
    bytes_[1002] = 16;
    for (int i = 0; i < 16; ++i)
      bytes_[1003 + i] = static_cast<char>(palette[i]);
    const int16_t settings[19] = {1, 1, 1, 1, 1, 0, 1, 0, 1, 4, 1, 2, 15, 4, 7, 6, 2, 15, 15};
    for (int i = 0; i < 19; ++i)
      setInt16(kSettings + 2 * i, settings[i]);
  }

  void setInt16(int offset, int16_t value) {
    const auto bits = static_cast<uint16_t>(value);
    bytes_[offset] = static_cast<char>(bits & 0xFF);
    bytes_[offset + 1] = static_cast<char>(bits >> 8);
  }
  void setInt32(int rec, RecordField field, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
      bytes_[rec * 78 + field + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  }
  void setDouble(int rec, RecordField field, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
      bytes_[rec * 78 + field + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  }
  const std::string &bytes() const { return bytes_; }

private:
  std::string bytes_;
};

// The value shown after a label of the parameter form, "" when absent.
inline std::string FormValue(const std::vector<std::string> &lines, const std::string &label) {
  for (const std::string &line : lines) {
    const auto at = line.find(label);
    if (at != std::string::npos) {
      std::string value = line.substr(at + label.size());
      value.erase(0, value.find_first_not_of(' '));
      return value;
    }
  }
  return "";
}

// A number as the form prints it (%g).
inline std::string G(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

} // namespace real_e2e
