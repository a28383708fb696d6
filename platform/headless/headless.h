// The backend of commands that draw pictures without a window or a user
// (quirnel-render): keys handed in beforehand are delivered one per wait,
// time is virtual, and the checks of a long drawing move a progress bar on
// standard error.
// Implements: queued keys, a screen of any size up to 16384 x 16384, the
// program's worker threads. No mouse, no sound, no blink, no snapshot key.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>

#include "platform/backend.h"

namespace pc {

class HeadlessBackend : public Backend {
public:
  // count presses of one key, after those queued before.
  void queue_keys(uint8_t ch, uint8_t scan, long count);
  // The waits and keyboard checks the drawing is expected to take: the bar
  // shows the larger share of either. 0: not counted.
  void expect(long waits, long checks);
  // A bar on stderr once the drawing has taken a second.
  void show_progress(bool on) { progress_ = on; }
  // Instead of the bar, from the start, a line "N%" on stderr at every
  // percent (for a program that runs quirnel-render and shows its own bar).
  void progress_lines(bool on) { progressLines_ = on; }
  // Completes a bar that was shown.
  void finish_progress();

  void wait() override;
  void poll() override;
  void tone(unsigned) override {}
  void sleep_ms(unsigned ms) override { virtual_ms_ += ms; }
  uint32_t now_ms() override { return static_cast<uint32_t>(virtual_ms_); }
  bool has_mouse() override { return true; }
  bool has_window() override { return false; }

private:
  struct Keys {
    uint8_t ch, scan;
    long count;
  };
  void update_progress();
  void draw_bar(int percent);

  std::deque<Keys> keys_;
  long empty_waits_ = 0;
  long waits_ = 0, checks_ = 0;
  long expected_waits_ = 0, expected_checks_ = 0;
  bool progress_ = false, progressLines_ = false, shown_ = false;
  int last_percent_ = -1;
  uint64_t virtual_ms_ = 0;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

// Runs program on a HeadlessBackend, which headless_backend() gives while
// it runs; returns the program's exit code.
int run_headless(int argc, char **argv, int (*program)(int, char **));
HeadlessBackend *headless_backend();

} // namespace pc
