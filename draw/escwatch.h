// Lets a long computation notice ESC between the points where it reads keys.
#pragma once

#include <chrono>
#include <cstdint>

class EscapeWatch {
public:
  EscapeWatch();

  // Counts the work done since the last call (one unit is about one
  // function value or one mapped point). About every 50 ms, on the wall
  // clock or on the machine's clock (which delays and beeps advance), it
  // looks whether an ESC waits among the typed keys. If one does, the keys
  // up to and including it are read and the result is true; otherwise every
  // waiting key stays where it is, for the reads that come later.
  bool pressed(uint32_t work = 1);

  // The work of a step that takes machine time (a beep, a delay), so that
  // the clocks are read after it.
  static constexpr uint32_t kWorkBetweenClockReads = 4096;

private:
  static constexpr uint32_t kCheckIntervalMs = 50;

  uint32_t work_ = 0;
  std::chrono::steady_clock::time_point lastCheck_;
  uint32_t lastMachineMs_;
};
