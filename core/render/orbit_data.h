// quirnel-render --data: the numbers behind a real picture instead of the
// picture itself.
#pragma once

#include <string>

// Writes, for the current record of the loaded parameters drawn on a screen
// of width x height pixels, a CSV file at path: for a web, step or
// iteration-value diagram the orbit the picture would draw ("n,x", with
// "x2" for a second start value); for an orbit diagram one row per pixel
// column ("value,period,lyapunov"). Returns the exit code (0 written, 1 the
// file could not be written or the formula not computed, 2 a diagram without
// such data) and sets message for codes other than 0.
int WriteOrbitData(const std::string &path, int width, int height, std::string &message);
