#pragma once

namespace pc {
// Opens the window and runs program(argc, argv) on the emulated PC; returns
// the program's exit code (0 when the window is closed).
int run_sdl(int argc, char **argv, int (*program)(int, char **));
} // namespace pc
