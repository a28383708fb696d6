// The save menu reached with S from a drawn picture: PCX and EPS (portrait
// and landscape) files of the picture itself, and the picture shown again
// afterwards.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "real_support.h"
#include "startup_replay.h"

namespace {

using e2e::At;
using e2e::ReplayDir;
using e2e::Row;
using real_e2e::Picture;

// Orbit diagram over c; two ESC presses bring the key box, whose S opens
// the save menu on "Parameter-bestand".
const std::string kDrawOrbitC = "key SPACE\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\n"
                                "key DOWN\nkey DOWN\nkey ENTER\nkey j\n";

unsigned Word(const std::string &bytes, std::size_t at) {
  return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
}

// The colour numbers of a run-length PCX of one byte per pixel.
Picture DecodePcx(const std::string &bytes) {
  Picture p;
  if (bytes.size() < 128)
    return p;
  p.width = static_cast<int>(Word(bytes, 8) + 1);
  p.height = static_cast<int>(Word(bytes, 10) + 1);
  std::size_t at = 128;
  const std::size_t end = bytes.size() >= 769 ? bytes.size() - 769 : 0;
  for (int y = 0; y < p.height; ++y) {
    int x = 0;
    while (x < p.width && at < end) {
      const auto byte = static_cast<uint8_t>(bytes[at++]);
      int count = 1;
      uint8_t colour = byte;
      if (byte >= 0xC0 && at < end) {
        count = byte - 0xC0;
        colour = static_cast<uint8_t>(bytes[at++]);
      }
      for (int i = 0; i < count && x < p.width; ++i, ++x)
        p.px.push_back(colour);
    }
    if (x < p.width)
      return Picture{};
  }
  return p;
}

// The pixels that differ between two pictures of the same size, outside the
// corner (0, 0) to (140, 20) where the interaction writes its notices and
// the status box of the data bar, which it clears once the picture is done;
// pixels of a in the colour axes (drawn again over the picture) also count
// as equal.
int DifferencesOutsideNotices(const Picture &a, const Picture &b, int axes = -1) {
  int count = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const bool corner = x <= 140 && y <= 20;
      const bool status = x >= 639 - 282 && x <= 639 - 205 && y >= 479 - 20;
      if (!corner && !status && a.at(x, y) != b.at(x, y) && a.at(x, y) != axes)
        ++count;
    }
  return count;
}

// The runs of equal colour per row, right to left, as PostScript records: the
// record of a run also covers the first pixel to its left, and the run that
// reaches the left edge covers pixel 0; black is left out.
std::string EpsBody(const Picture &p) {
  std::string body;
  char record[96];
  for (int y = p.height - 1; y >= 0; --y) {
    int xEnd = p.width - 1;
    for (;;) {
      const int c = p.at(xEnd, y);
      int x = xEnd;
      do
        --x;
      while (x > 0 && p.at(x, y) == c);
      const int gray = c == 0 ? 15 : c == 15 ? 0 : c;
      if (gray < 15) {
        std::snprintf(record, sizeof record, "\n%d %d %d %d %g l", y, x, y, xEnd, gray / 15.0);
        body += record;
      }
      if (x == 0)
        break;
      xEnd = x;
    }
  }
  return body;
}

std::string Header(bool landscape) {
  std::string text = "%!PS-Adobe-3.0 EPSF\n%%Creator: Quirnel by Tamsveld\n%%Pages: 1\n";
  text += landscape ? "%%BoundingBox: 36 78 521 720\n" : "%%BoundingBox: 32 64 570 472\n";
  text += "%%EndComments\ngsave\n20 dict begin\ngsave\n2 setlinewidth\n"
          "/l { setgray moveto lineto stroke } bind def\n";
  text += landscape ? "40 80 translate\n" : "0.84 0.84 scale\n-90 rotate\n-560 40 translate\n";
  return text;
}

const char kTrailer[] = "\nshowpage\ngrestore\nend\n%%Trailer";

TEST(FormsPictures, SavingADrawnPictureInEveryKind) {
  ReplayDir dir;
  EXPECT_EQ(
      dir.run(kDrawOrbitC +
              "snap drawn.png\nkey ESC\nkey ESC\n"
              // PCX: one up from "Parameter-bestand".
              "key s\nsnap menu.txt\nkey UP\nkey ENTER\nsnap pcxname.txt\nkey ENTER\nsnap box.png\n"
              // EPS portrait: the menu opens on "Parameter-bestand" again.
              "key s\nkey UP\nkey UP\nkey UP\nkey ENTER\nsnap epsname.txt\nkey ENTER\n"
              // EPS landscape over the portrait file, after the question.
              "key s\nkey UP\nkey UP\nkey ENTER\nsnap landname.txt\nkey ENTER\nsnap question.txt\n"
              "key j\nsnap after.png\nkey ESC\nsnap form.txt\nkey ESC\n")
          .status,
      3);
  const auto menu = dir.lines("menu.txt");
  EXPECT_EQ(At(menu, 10, 23), "WEGSCHRIJF - MENU:");
  EXPECT_EQ(At(menu, 12, 23), "EPS (Portrait)");
  EXPECT_EQ(At(menu, 15, 23), "Parameter-bestand");
  EXPECT_EQ(At(dir.lines("pcxname.txt"), 10, 10), "Wegschrijven als ZSoft .PCX plaatje.");
  EXPECT_EQ(At(dir.lines("pcxname.txt"), 15, 10), "DEFAULT.PCX");
  EXPECT_EQ(At(dir.lines("epsname.txt"), 10, 10),
            "Wegschrijven als PostScript (.PS) Portrait bestand.");
  EXPECT_EQ(At(dir.lines("epsname.txt"), 15, 10), "DEFAULT.PS");
  EXPECT_EQ(At(dir.lines("landname.txt"), 10, 10),
            "Wegschrijven als PostScript (.PS) Landscape bestand.");
  EXPECT_EQ(At(dir.lines("question.txt"), 17, 10),
            "Dit bestand bestaat al, wilt U dit overschrijven? (j/N):");
  // Back in the form after the last ESC.
  EXPECT_EQ(At(dir.lines("form.txt"), 7, 23), "PARAMETER - MENU:");

  const Picture drawn = real_e2e::Snap(dir, "drawn.png");
  ASSERT_EQ(drawn.width, 640);
  ASSERT_EQ(drawn.height, 480);

  // The PCX holds the picture (with the axes drawn again over it), not the
  // text screen of the menu, nor the progress stripe.
  const std::string pcx = dir.read("DEFAULT.PCX");
  ASSERT_GT(pcx.size(), 128u + 769u);
  EXPECT_EQ(pcx.substr(0, 4), std::string("\x0A\x05\x01\x08", 4));
  EXPECT_EQ(Word(pcx, 12), 640u);
  EXPECT_EQ(Word(pcx, 14), 480u);
  EXPECT_EQ(Word(pcx, 66), 640u);
  EXPECT_EQ(static_cast<uint8_t>(pcx[pcx.size() - 769]), 12);
  const Picture written = DecodePcx(pcx);
  ASSERT_EQ(written.width, 640);
  ASSERT_EQ(written.height, 480);
  EXPECT_EQ(DifferencesOutsideNotices(written, drawn, 15), 0);

  // The picture comes back after each save, palette included.
  const Picture after = real_e2e::Snap(dir, "after.png");
  EXPECT_EQ(DifferencesOutsideNotices(after, real_e2e::Snap(dir, "box.png")), 0);
  EXPECT_EQ(dir.read("after.png"), dir.read("box.png")) << "palette or pixels differ";

  // The landscape file replaced the portrait one; its body is the picture's
  // runs. The corner holds no notice when the file is written.
  const std::string eps = dir.read("DEFAULT.PS");
  ASSERT_TRUE(eps.starts_with(Header(true))) << eps.substr(0, 400);
  ASSERT_TRUE(eps.ends_with(kTrailer));
  const std::string body =
      eps.substr(Header(true).size(), eps.size() - Header(true).size() - std::strlen(kTrailer));
  EXPECT_EQ(body, EpsBody(written));
}

TEST(FormsPictures, PortraitEpsOfADrawnPicture) {
  ReplayDir dir;
  EXPECT_EQ(dir.run(kDrawOrbitC + "key ESC\nkey ESC\nkey s\nkey UP\nkey UP\nkey UP\nkey ENTER\n"
                                  "type \"BAAN.PS\"\nkey DEL\nkey DEL\nkey DEL\nkey ENTER\n"
                                  "key s\nkey UP\nkey ENTER\nkey ENTER\nkey ESC\nkey ESC\n")
                .status,
            3);
  const std::string eps = dir.read("BAAN.PS");
  ASSERT_TRUE(eps.starts_with(Header(false))) << eps.substr(0, 400);
  ASSERT_TRUE(eps.ends_with(kTrailer));
  const std::string body =
      eps.substr(Header(false).size(), eps.size() - Header(false).size() - std::strlen(kTrailer));
  // The same picture as a PCX (saved next, with the name the last save left).
  const Picture picture = DecodePcx(dir.read("BAAN.PCX"));
  ASSERT_EQ(picture.width, 640);
  EXPECT_EQ(body, EpsBody(picture));
  EXPECT_GT(std::count(body.begin(), body.end(), '\n'), 400);
}

} // namespace
