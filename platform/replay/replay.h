// Quirnel driven by a script, without a window: the end-to-end tests.
// Implements: scripted keys and mouse (no pointer drawn), the speaker as a
// log of tones (--sound-log), a virtual clock (so the blink and every delay
// are deterministic), snapshots (the script's snap and F12), a watchdog for
// hung runs; the program's worker threads.
#pragma once

namespace pc {
// quirnel-replay [--no-mouse] [--timeout SECONDS] [--sound-log FILE] SCRIPT [-- PROGRAM-OPTIONS...]
// Runs program on the headless backend driven by SCRIPT; returns the exit
// status (the program's code, 2 bad script, 3 script ended, 124 timeout).
int run_replay(int argc, char **argv, int (*program)(int, char **));
} // namespace pc
