// Quirnel in a desktop window (SDL2).
// Implements: keyboard (platform/keymap.cpp), mouse with the pointer drawn
// over the frame, the speaker as a square wave, the cursor's blink, the
// snapshot key F12, the title bar as notice; the program's worker threads.
// Window: opened at the first wait, scaled to 4:3, Alt+Enter full screen.
#pragma once

namespace pc {
// Opens the window and runs program(argc, argv) on the emulated PC; returns
// the program's exit code (0 when the window is closed).
int run_sdl(int argc, char **argv, int (*program)(int, char **));
} // namespace pc
