#include "ui/logo.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "platform/pc.h"
#include "text/catalogue.h"
#include "ui/pointer.h"

namespace {

// ------------------------------------------------------------- the texts --

// Key of the graphic logo's texts: five bytes and a NUL.
constexpr char kTextKey[6] = "Qu1rN";

// A text of the graphic logo as stored: each byte plus the key byte of its
// position mod 5, NUL-terminated.
template <std::size_t N> struct Enciphered { char bytes[N]; };

template <std::size_t N> constexpr Enciphered<N> Encipher(const char (&text)[N]) {
  Enciphered<N> out{};
  for (std::size_t i = 0; i + 1 < N; ++i)
    out.bytes[i] = static_cast<char>(static_cast<unsigned char>(text[i]) +
                                     static_cast<unsigned char>(kTextKey[i % 5]));
  out.bytes[N - 1] = '\0';
  return out;
}

// Title and the eight lines under it, deciphered in place once by Glogo.
auto gTitle = Encipher("QUIRNEL");
auto gLine1 = Encipher("Itereren van functies van R naar R en van C naar C");
auto gLine2 = Encipher("Webdiagram, iteratiewaarden en stappendiagram,");
auto gLine3 = Encipher("stap voor stap met de toetsen");
auto gLine4 = Encipher("Banendiagrammen over de beginwaarde en over de parameter c");
auto gLine5 = Encipher("Julia- en Mandelbrotverzamelingen van z*z + c");
auto gLine6 = Encipher("Eigen functievoorschriften, inzoomen en wegschrijven");
auto gLine7 = Encipher("Druk op een toets om te beginnen");
auto gLine8 = Encipher("Versie 1.0");
bool gDeciphered = false;

void DecipherTexts() {
  if (gDeciphered)
    return;
  gDeciphered = true;
  for (char *text : {gTitle.bytes, gLine1.bytes, gLine2.bytes, gLine3.bytes, gLine4.bytes,
                     gLine5.bytes, gLine6.bytes, gLine7.bytes, gLine8.bytes})
    decode(text, text);
}

// ---------------------------------------------------------- the pictures --

constexpr int kPictureSize = 140;
constexpr int kPlaneBytes = (kPictureSize + 7) / 8; // 18
// Two header words, then every row as four planes; two spare bytes follow.
constexpr std::size_t kImageBytes = 4 + std::size_t{kPictureSize} * 4 * kPlaneBytes + 2;
using Image = std::array<unsigned char, kImageBytes>;

// The pictures are computed by the compiler: the page would otherwise spend
// its first frame's time on them, in code not yet optimised.

// Colour numbers of the logo palette from the outside of a set inwards:
// blues, greens, yellow, reds, magentas, white at the edge of the set.
constexpr unsigned char kBands[] = {12, 10, 9, 11, 7, 8, 6, 5, 1, 2, 3, 4, 15};
constexpr int kBandCount = sizeof kBands;
constexpr int kMaxIterations = 120;

// Colour of a point after `escaped` steps (kMaxIterations: it stayed).
constexpr unsigned char BandColour(int steps) {
  if (steps >= kMaxIterations)
    return 0; // the set itself: black
  if (steps < 3)
    return 0; // far outside: the black of the screen
  // Bands widen outward so the filaments near the set stay visible.
  int band = 0;
  for (int limit = 4; steps >= limit && band < kBandCount - 1; limit += band / 3 + 1)
    ++band;
  return kBands[band];
}

// Steps until z_{n+1} = z_n^2 + c leaves the disc of radius 2.
constexpr int EscapeSteps(double zr, double zi, double cr, double ci) {
  for (int n = 0; n < kMaxIterations; ++n) {
    const double zr2 = zr * zr;
    const double zi2 = zi * zi;
    if (zr2 + zi2 > 4.0)
      return n;
    zi = 2.0 * zr * zi + ci;
    zr = zr2 - zi2 + cr;
  }
  return kMaxIterations;
}

constexpr void SetPixel(Image &image, int x, int y, unsigned char colour) {
  const std::size_t row = 4 + std::size_t(y) * 4 * kPlaneBytes;
  const unsigned char bit = static_cast<unsigned char>(0x80u >> (x % 8));
  for (int plane = 0; plane < 4; ++plane)
    if (colour & (1u << plane))
      image[row + std::size_t(plane) * kPlaneBytes + std::size_t(x / 8)] |= bit;
}

// Renders 140x140 pixels of the plane around (centreRe, 0) (a Julia set:
// around 0), span units wide.
// julia: iterate every point with c fixed, else the point is c. The pixel
// centres lie symmetrically around 0, so the lower half is the upper one
// mirrored exactly: the Mandelbrot set's orbits of conjugate points are
// conjugate, and a Julia set's point and its negative have the same first
// step (the picture turned half a turn).
constexpr Image Render(double centreRe, double span, bool julia, double cr, double ci) {
  Image image{};
  image[0] = kPictureSize - 1;
  image[2] = kPictureSize - 1;
  const double step = span / kPictureSize;
  for (int y = 0; y < kPictureSize / 2; ++y) {
    const double im = (kPictureSize / 2 - y - 0.5) * step;
    for (int x = 0; x < kPictureSize; ++x) {
      const double re = centreRe + (x - kPictureSize / 2 + 0.5) * step;
      const int steps = julia ? EscapeSteps(re, im, cr, ci) : EscapeSteps(0.0, 0.0, re, im);
      const unsigned char colour = BandColour(steps);
      SetPixel(image, x, y, colour);
      SetPixel(image, julia ? kPictureSize - 1 - x : x, kPictureSize - 1 - y, colour);
    }
  }
  return image;
}

constexpr Image kMandelbrotPicture = Render(-0.65, 2.9, false, 0.0, 0.0);
constexpr Image kJuliaPicture = Render(0.0, 3.1, true, -0.123, 0.745);

// --------------------------------------------------------- the text logo --

constexpr int kCols = 80;
constexpr int kRows = 25;

// Attributes: background in the high nibble, text colour in the low one.
constexpr unsigned char kBox = 0x1B;    // light cyan on blue
constexpr unsigned char kInside = 0x1F; // white on blue
constexpr unsigned char kTitle = 0x1E;  // yellow on blue
constexpr unsigned char kTopic = 0x1A;  // light green on blue
constexpr unsigned char kNote = 0x17;   // light grey on blue
constexpr unsigned char kPlain = 0x07;  // light grey on black

// The title in letters of 5x7 blocks; two block rows share a text row
// through the half-block characters.
constexpr const char *kBigLetters[7][7] = {
    // Q        U        I        R        N        E        L
    {".###.", "#...#", ".###.", "####.", "#...#", "#####", "#...."},
    {"#...#", "#...#", "..#..", "#...#", "##..#", "#....", "#...."},
    {"#...#", "#...#", "..#..", "#...#", "#.#.#", "#....", "#...."},
    {"#...#", "#...#", "..#..", "####.", "#..##", "####.", "#...."},
    {"#.#.#", "#...#", "..#..", "#.#..", "#...#", "#....", "#...."},
    {"#..#.", "#...#", "..#..", "#..#.", "#...#", "#....", "#...."},
    {".##.#", ".###.", ".###.", "#...#", "#...#", "#####", "#####"},
};

class TextScreen {
public:
  TextScreen() {
    for (int i = 0; i < kCols * kRows; ++i) {
      cells_[2 * i] = ' ';
      cells_[2 * i + 1] = kPlain;
    }
  }

  void Put(int col, int row, unsigned char ch, unsigned char attr) {
    if (col < 0 || col >= kCols || row < 0 || row >= kRows)
      return;
    cells_[2 * (row * kCols + col)] = ch;
    cells_[2 * (row * kCols + col) + 1] = attr;
  }

  void Write(int col, int row, const char *text, unsigned char attr) {
    for (; *text; ++text, ++col)
      Put(col, row, static_cast<unsigned char>(*text), attr);
  }

  void Centre(int row, const char *text, unsigned char attr) {
    Write((kCols - static_cast<int>(std::strlen(text))) / 2, row, text, attr);
  }

  // A double-lined box from (left, top) to (right, bottom), filled.
  void Box(int left, int top, int right, int bottom) {
    for (int row = top; row <= bottom; ++row)
      for (int col = left; col <= right; ++col) {
        unsigned char ch = ' ';
        const bool edgeRow = row == top || row == bottom;
        const bool edgeCol = col == left || col == right;
        if (edgeRow && edgeCol)
          ch = row == top ? (col == left ? 0xC9 : 0xBB) : (col == left ? 0xC8 : 0xBC);
        else if (edgeRow)
          ch = 0xCD;
        else if (edgeCol)
          ch = 0xBA;
        Put(col, row, ch, edgeRow || edgeCol ? kBox : kInside);
      }
  }

  // A single line across the box at row, joined to its double sides.
  void Rule(int left, int right, int row) {
    Put(left, row, 0xC7, kBox);
    for (int col = left + 1; col < right; ++col)
      Put(col, row, 0xC4, kBox);
    Put(right, row, 0xB6, kBox);
  }

  void BigTitle(int top) {
    constexpr int kLetterWidth = 5;
    constexpr int kGap = 2;
    constexpr int kWidth = 7 * kLetterWidth + 6 * kGap;
    const int left = (kCols - kWidth) / 2;
    for (int pair = 0; pair < 4; ++pair)
      for (int letter = 0; letter < 7; ++letter)
        for (int x = 0; x < kLetterWidth; ++x) {
          const bool upper = kBigLetters[2 * pair][letter][x] == '#';
          const bool lower = 2 * pair + 1 < 7 && kBigLetters[2 * pair + 1][letter][x] == '#';
          const unsigned char ch = upper && lower ? 0xDB : upper ? 0xDF : lower ? 0xDC : ' ';
          Put(left + letter * (kLetterWidth + kGap) + x, top + pair, ch, kTitle);
        }
  }

  const unsigned char *Data() const { return cells_.data(); }

private:
  std::array<unsigned char, kCols * kRows * 2> cells_{};
};

TextScreen BuildTextLogo() {
  TextScreen screen;
  // Rows 23 to 25 stay free: start-up writes "Druk op een toets..." on row
  // 23, and after quitting the DOS prompt follows on row 24.
  constexpr int kLeft = 1, kRight = 78, kTop = 0, kBottom = 21;
  screen.Box(kLeft, kTop, kRight, kBottom);
  screen.BigTitle(2);
  screen.Centre(7, Tx(Txt::TextLogoTitle), kInside);
  screen.Rule(kLeft, kRight, 9);
  screen.Centre(11, Tx(Txt::TextLogoReal1), kTopic);
  screen.Centre(12, Tx(Txt::TextLogoReal2), kTopic);
  screen.Centre(14, Tx(Txt::TextLogoComplex1), kTopic);
  screen.Centre(15, Tx(Txt::TextLogoComplex2), kTopic);
  screen.Centre(17, Tx(Txt::TextLogoNote), kNote);
  screen.Rule(kLeft, kRight, 19);
  const char *version = Tx(Txt::LogoVersion);
  screen.Write(kRight - 2 - static_cast<int>(std::strlen(version)), 20, version, kInside);
  return screen;
}

} // namespace

char *decode(char *destination, const char *source) {
  const std::size_t length = std::strlen(source);
  for (std::size_t i = 0; i < length; ++i)
    destination[i] = static_cast<char>(static_cast<unsigned char>(source[i]) -
                                       static_cast<unsigned char>(kTextKey[i % 5]));
  destination[length] = '\0';
  return destination;
}

char *encode(char *destination, const char *source) {
  const std::size_t length = std::strlen(source);
  for (std::size_t i = 0; i < length; ++i)
    destination[i] = static_cast<char>(static_cast<unsigned char>(source[i]) +
                                       static_cast<unsigned char>(kTextKey[i % 5]));
  destination[length] = '\0';
  return destination;
}

const unsigned char *LogoPicture(char which) {
  return which == 'A' ? kJuliaPicture.data() : kMandelbrotPicture.data();
}

namespace {

// A line of the graphic logo: the deciphered Dutch line, or the English one.
const char *LogoLine(const char *dutch, Txt english) {
  return CurrentLanguage() == Language::English ? Tx(english) : dutch;
}

} // namespace

void Glogo() {
  DecipherTexts();
  const int mode = getgraphmode();
  static const palettetype kLogoPalette = {
      16, {0, 4, 60, 5, 61, 20, 62, 2, 58, 3, 57, 59, 1, 7, 56, 63}};
  setallpalette(&kLogoPalette);

  const int width = getmaxx() + 1;
  const int height = getmaxy() + 1;
  const int base = height == 200 ? 30 : 160;
  const int step = height == 480 ? 2 : 1;
  const bool tall = height == 480 || height == 350;
  auto centred = [width](int y, const char *text) {
    outtextxy((width - textwidth(text)) / 2, y, text);
  };

  if (tall) {
    putimage(37, 10, LogoPicture('B'), COPY_PUT);
    putimage(452, 10, LogoPicture('A'), COPY_PUT);
  }

  settextstyle(DEFAULT_FONT, HORIZ_DIR, 3);
  setcolor(1);
  if (tall) {
    setusercharsize(4, 1, 4, 1);
    centred(70, gTitle.bytes);
  } else {
    setusercharsize(4, 1, 2, 1);
    centred(0, gTitle.bytes);
  }

  settextstyle(SMALL_FONT, HORIZ_DIR, 0);
  setusercharsize(3, 2, 2, 1);
  setcolor(6);
  centred(base, LogoLine(gLine1.bytes, Txt::LogoLine1));
  centred(base + 20 * step, LogoLine(gLine2.bytes, Txt::LogoLine2));
  centred(base + 40 * step, LogoLine(gLine3.bytes, Txt::LogoLine3));
  setcolor(9);
  centred(base + 70 * step, LogoLine(gLine4.bytes, Txt::LogoLine4));
  centred(base + 90 * step, LogoLine(gLine5.bytes, Txt::LogoLine5));
  setcolor(7);
  centred(base + 120 * step, LogoLine(gLine6.bytes, Txt::LogoLine6));
  centred(base + 140 * step, LogoLine(gLine7.bytes, Txt::LogoLine7));

  setusercharsize(1, 1, 1, 1);
  setcolor(15);
  const char *version = LogoLine(gLine8.bytes, Txt::LogoVersion);
  outtextxy(width - textwidth(version), height - 12, version);

  AwaitKeyOrClick(); // a click or a tap on the screen continues too
  // An extended key comes as 0 and its scan code: take both.
  if (getch() == 0)
    getch();
  setgraphmode(mode);
}

void Tlogo() {
  static const TextScreen screen = BuildTextLogo();
  std::memcpy(text_memory(), screen.Data(), kCols * kRows * 2);
}
