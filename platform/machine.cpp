// The machine's state as a whole: power-on reset, the backend hook, the
// clock, the idle wait and the screen generation counter.
#include "platform/machine.h"

#include <ctime>

namespace pc::detail {
Machine machine_state;

namespace {
void (*outsideCheck)() = nullptr;
}

void check_outside() {
  if (outsideCheck)
    outsideCheck();
}

void poll_backend() {
  if (machine_state.backend)
    machine_state.backend->poll();
  check_outside();
}
} // namespace pc::detail

using pc::detail::machine_state;

namespace {
// The machine is switched on before the program starts.
struct PowerOn {
  PowerOn() { pc::reset_machine(); }
} powerOn;
} // namespace

namespace pc {

void set_backend(Backend *backend) {
  machine_state.backend = backend;
}
Backend *backend() {
  return machine_state.backend;
}

void set_outside_check(void (*check)()) {
  detail::outsideCheck = check;
}

uint64_t screen_generation() {
  return machine_state.generation;
}

void reset_machine() {
  Backend *keep = machine_state.backend;
  machine_state = detail::Machine{};
  machine_state.backend = keep;
  detail::set_video_mode(3);
  detail::reset_drawing_state();
  detail::reset_keyboard();
  detail::reset_mouse_driver();
}

} // namespace pc

void idle_wait() {
  if (machine_state.backend)
    machine_state.backend->wait();
  pc::detail::check_outside();
}

void delay(unsigned milliseconds) {
  if (machine_state.backend)
    machine_state.backend->sleep_ms(milliseconds);
  else
    machine_state.virtualMs += milliseconds;
}

uint32_t clock_ms() {
  return machine_state.backend ? machine_state.backend->now_ms() : machine_state.virtualMs;
}

long long calendar_seconds() {
  return machine_state.backend ? machine_state.backend->calendar_seconds()
                               : static_cast<long long>(std::time(nullptr));
}
