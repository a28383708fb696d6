#pragma once

namespace pc {
// quirnel-replay [--no-mouse] [--timeout SECONDS] [--sound-log FILE] SCRIPT [-- PROGRAM-OPTIONS...]
// Runs program on the headless backend driven by SCRIPT; returns the exit
// status (the program's code, 2 bad script, 3 script ended, 124 timeout).
int run_replay(int argc, char **argv, int (*program)(int, char **));
} // namespace pc
