// The Lyapunov exponent and period of each column of an orbit diagram, for
// teaching: L in the key box draws λ of every column as a curve over the
// picture, with a line at λ = 0 and the scale in the data bar; after that
// the pointing read-out names the period and λ of the column pointed at.
#pragma once

#include <string>

#include "draw/coordrecord.h"

// The key box line of L (Dutch and English side by side, for the text
// catalogue); the Dutch one is shown.
struct OverlayTexts {
  const char *keyLine; // 30 characters, as the other lines of the box
  const char *scale;   // printf format of the scale: lowest and highest λ
  const char *period;  // printf format of the period read-out
  const char *noPeriod;
  const char *escaped;
};
constexpr OverlayTexts kOverlayDutch{"<L>      - Ljapoenov-exponent ", "L: %.2f .. %.2f",
                                     "p=%d L=%.3f", "p=- L=%.3f", "ontsnapt"};
constexpr OverlayTexts kOverlayEnglish{"<L>      - Lyapunov exponent  ", "L: %.2f .. %.2f",
                                       "p=%d L=%.3f", "p=- L=%.3f", "escapes"};

// Computes λ for every column of the orbit diagram in window w (the current
// record, the settings the picture was drawn with) and draws the curve, the
// zero line and the scale. ESC stops it after a column; false then.
bool DrawLyapunovOverlay(const CoordRecord &w);

// The period and λ of the orbit of the picture's column under mouse column
// mouseX, for the pointing read-out.
std::string ColumnMeasureText(const CoordRecord &w, int mouseX);
