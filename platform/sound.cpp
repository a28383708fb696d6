// The PC speaker: a tone at a frequency until it is switched off.
#include "platform/machine.h"

using pc::detail::machine_state;

void sound(unsigned frequency) {
  machine_state.toneHz = frequency;
  if (machine_state.backend)
    machine_state.backend->tone(frequency);
}

void nosound() {
  machine_state.toneHz = 0;
  if (machine_state.backend)
    machine_state.backend->tone(0);
}

namespace pc {
unsigned speaker_frequency() {
  return machine_state.toneHz;
}
} // namespace pc
