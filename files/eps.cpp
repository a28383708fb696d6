// The picture on the graphics screen as an Encapsulated PostScript line
// drawing: every horizontal run of one colour is one stroked line whose gray
// follows the colour number; black (the background) is left out.
#include "files/files.h"

#include "platform/pc.h"

namespace {

const char *const kHeaderStart = "%!PS-Adobe-3.0 EPSF\n"
                                 "%%Creator: Quirnel by Tamsveld\n"
                                 "%%Pages: 1\n";

const char *const kHeaderCommon = "%%EndComments\n"
                                  "gsave\n"
                                  "20 dict begin\n"
                                  "gsave\n"
                                  "2 setlinewidth\n"
                                  "/l { setgray moveto lineto stroke } bind def\n";

// Black becomes white paper (15, never written), white becomes black ink.
int gray_number(unsigned colour) {
  if (colour == 0)
    return 15;
  if (colour == 15)
    return 0;
  return static_cast<int>(colour);
}

} // namespace

int16_t WriteEPS(std::FILE *file, int16_t landscape) {
  std::fputs(kHeaderStart, file);
  if (landscape) {
    std::fputs("%%BoundingBox: 36 78 521 720\n", file);
    std::fputs(kHeaderCommon, file);
    std::fputs("40 80 translate\n", file);
  } else {
    std::fputs("%%BoundingBox: 32 64 570 472\n", file);
    std::fputs(kHeaderCommon, file);
    std::fputs("0.84 0.84 scale\n"
               "-90 rotate\n"
               "-560 40 translate\n",
               file);
  }

  const int maxX = getmaxx();
  for (int y = getmaxy(); y >= 0; --y) {
    int x = maxX;
    int xEnd = x;
    unsigned colour = getpixel(x, y);
    for (;;) {
      // Walk left over the run; x ends on the first differing pixel, or 0.
      unsigned next = colour;
      do {
        --x;
        next = getpixel(x, y);
      } while (next == colour && x > 0);
      const int gray = gray_number(colour);
      if (gray < 15)
        std::fprintf(file, "\n%d %d %d %d %g l", y, x, y, xEnd, gray / 15.0);
      if (x == 0)
        break;
      xEnd = x;
      colour = next; // the differing pixel starts the next run
    }
  }

  std::fputs("\nshowpage\n"
             "grestore\n"
             "end\n"
             "%%Trailer",
             file);
  return 0;
}
