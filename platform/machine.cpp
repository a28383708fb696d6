// The machine's state as a whole: power-on reset, the backend hook, the
// clock, the idle wait and the screen generation counter.
#include "platform/machine.h"

namespace pc::detail {
Machine g;

namespace {
void (*outsideCheck)() = nullptr;
}

void check_outside() {
  if (outsideCheck)
    outsideCheck();
}

void poll_backend() {
  if (g.backend)
    g.backend->poll();
  check_outside();
}
} // namespace pc::detail

using pc::detail::g;

namespace {
// The machine is switched on before the program starts.
struct PowerOn {
  PowerOn() { pc::reset_machine(); }
} powerOn;
} // namespace

namespace pc {

void set_backend(Backend *backend) {
  g.backend = backend;
}
Backend *backend() {
  return g.backend;
}

void set_outside_check(void (*check)()) {
  detail::outsideCheck = check;
}

uint64_t screen_generation() {
  return g.generation;
}

void reset_machine() {
  Backend *keep = g.backend;
  g = detail::Machine{};
  g.backend = keep;
  detail::set_video_mode(3);
  detail::reset_drawing_state();
  detail::reset_keyboard();
  detail::reset_mouse_driver();
}

} // namespace pc

void idle_wait() {
  if (g.backend)
    g.backend->wait();
  pc::detail::check_outside();
}

void delay(unsigned milliseconds) {
  if (g.backend)
    g.backend->sleep_ms(milliseconds);
  else
    g.virtualMs += milliseconds;
}

uint32_t clock_ms() {
  return g.backend ? g.backend->now_ms() : g.virtualMs;
}
