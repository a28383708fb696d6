// Quirnel in a browser page: the emulated screen in a canvas, keyboard and
// mouse from DOM events, the speaker through Web Audio.
// Implements: keyboard (platform/keymap.cpp), mouse with the pointer drawn
// into the frame, the speaker (after the first gesture), the cursor's blink,
// the snapshot key F12 (into the page's files); worker threads only in the
// threaded build of a cross-origin isolated page.
#pragma once

namespace pc {
// Runs program(argc, argv) on the emulated PC in the page (the page's script,
// web/, has set up the canvas and the working directory); returns the
// program's exit code.
int run_web(int argc, char **argv, int (*program)(int, char **));
} // namespace pc
