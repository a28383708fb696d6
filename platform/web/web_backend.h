// Quirnel in a browser page: the emulated screen in a canvas, keyboard and
// mouse from DOM events, the speaker through Web Audio.
#pragma once

namespace pc {
// Runs program(argc, argv) on the emulated PC in the page (the page's script,
// web/, has set up the canvas and the working directory); returns the
// program's exit code.
int run_web(int argc, char **argv, int (*program)(int, char **));
} // namespace pc
