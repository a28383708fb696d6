/*
 * Throttles the look for ESC: work units add up to a clock read, and the key queue is examined
 * only once 50 ms have passed on either clock.
 */
#include "draw/escwatch.h"

#include "platform/pc.h"
#include "ui/input.h"

EscapeWatch::EscapeWatch()
    : lastCheck_(std::chrono::steady_clock::now()), lastMachineMs_(clock_ms()) {}

bool EscapeWatch::pressed(uint32_t work) {
  work_ += work;
  if (work_ < kWorkBetweenClockReads)
    return false;
  work_ = 0;
  const auto now = std::chrono::steady_clock::now();
  const uint32_t machineMs = clock_ms();
  // Unsigned subtraction survives a counter wrap: from 4294967290 to 50 gives 56.
  if (now - lastCheck_ < std::chrono::milliseconds(kCheckIntervalMs) &&
      machineMs - lastMachineMs_ < kCheckIntervalMs)
    return false;
  lastCheck_ = now;
  lastMachineMs_ = machineMs;
  // Without this test the loop below would swallow keys meant for later reads.
  if (!bios_key_queued(KEY_ESC))
    return false;
  // The keys typed before the ESC belong to the screen it leaves.
  while (getkey() != KEY_ESC) {
  }
  return true;
}
