#include "platform/paper_palette.h"

#include <algorithm>

namespace pc {

namespace {

// Luma (Rec. 601) from which a colour counts as too light for paper, and the
// range of lumas the light colours are pressed into, white at the top.
constexpr double kLightLuma = 150, kDarkest = 100, kLightest = 160;

double luma(uint32_t rgb) {
  return 0.299 * (rgb >> 16 & 255) + 0.587 * (rgb >> 8 & 255) + 0.114 * (rgb & 255);
}

} // namespace

uint32_t paper_colour(uint32_t screen) {
  const double y = luma(screen);
  if (y < kLightLuma)
    return screen & 0xFFFFFF;
  const double target = kDarkest + (y - kLightLuma) * (kLightest - kDarkest) / (255 - kLightLuma);
  const double factor = target / y;
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const double c = std::clamp((screen >> shift & 255) * factor + 0.5, 0.0, 255.0);
    out |= static_cast<uint32_t>(c) << shift;
  }
  return out;
}

std::vector<uint32_t> paper_palette(const uint32_t (&screen)[16]) {
  std::vector<uint32_t> table(kPaperInk + 1);
  table[0] = 0xFFFFFF;
  for (int i = 1; i < 16; ++i)
    table[static_cast<std::size_t>(i)] = paper_colour(screen[i]);
  table[kPaperInk] = 0x000000;
  return table;
}

} // namespace pc
