// Settings handed by the drawing dispatcher to the stepwise diagrams.
#pragma once

#include <cstdint>

// Colours of the stepwise real diagrams.
struct StepColors {
  int16_t DiagonalColor = 7;
  int16_t GraphColor = 4;
  int16_t Start1Color = 6;
  int16_t Start2Color = 2;
  int16_t MaxColor = 15;
};

// Look of the stepwise real diagrams.
struct StepStyle {
  int16_t Kind = 0;      // 0 web, 1 iteration values, 2 step diagram, 3 web and step diagram
  int16_t ColorMode = 0; // 0 from the dispatcher
  int16_t TextSize = 2;
  int16_t IterCoords = 1;
  int16_t Decimals = 7; // placeholder; the diagram computes its own from the window
  int16_t LineWidth = 4;
};

// Look of the stepwise complex iteration: seven int16 entries, of which
// entries 0, 2, 3 and 6 are read.
struct IpdStyle {
  int16_t ColorMethod = 0;  // entry 0: 0 by start figure, 1 by step, 2 one colour
  int16_t Entry1 = 0;       // not read
  int16_t TextSize = 2;     // entry 2
  int16_t IterCoords = 1;   // entry 3
  int16_t Entry4 = 0;       // not read
  int16_t Entry5 = 0;       // not read
  int16_t ConnectLines = 1; // entry 6
};
