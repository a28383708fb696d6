// The colours of a picture printed on white paper, made from the screen's
// own colour table: the background (colour 0) white, the ink of axes,
// ticks, numbers and texts black, and every other colour as on the screen,
// darkened only where it is so light that it would vanish on white.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

// The colour number of the ink in a paper colour table (after the sixteen
// colours of the screen).
constexpr int kPaperInk = 16;

// A screen colour (0x00RRGGBB) as printed: unchanged while its brightness
// (luma) is below a limit, else darkened, the lighter the less, so that
// light colours stay apart from each other and visible on white.
uint32_t paper_colour(uint32_t screen);

// The seventeen colours of a picture on paper: 0 white, 1 .. 15 the screen's
// colours through paper_colour, kPaperInk black.
std::vector<uint32_t> paper_palette(const uint32_t (&screen)[16]);

} // namespace pc
