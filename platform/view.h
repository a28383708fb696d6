// Where the emulated screen sits in a window or canvas: shown at 4:3, scaled by a
// whole number where the window allows it (or to fill it), centred with black
// borders.
#pragma once

namespace pc {

struct ViewRect {
  int x, y, w, h;
};

// How the screen is scaled into its output: by a whole number where the
// output allows it, or as large as the output allows (any factor).
enum class Scaling { WholeFactors, Fill };

// The screen's place in an output of out_w x out_h pixels.
ViewRect view_rect(int out_w, int out_h, Scaling scaling = Scaling::WholeFactors);

// An output pixel position as a screen pixel of a width x height screen,
// clamped to the screen.
void output_to_screen(const ViewRect &view, double out_x, double out_y, int width, int height,
                      int *x, int *y);

// The centre of a screen pixel in output coordinates.
void screen_to_output(const ViewRect &view, int x, int y, int width, int height, double *out_x,
                      double *out_y);

} // namespace pc
