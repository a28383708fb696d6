// The PC speaker: a tone at a frequency until it is switched off.
#include "platform/machine.h"

using pc::detail::g;

void sound(unsigned frequency) {
  g.toneHz = frequency;
  if (g.backend)
    g.backend->tone(frequency);
}

void nosound() {
  g.toneHz = 0;
  if (g.backend)
    g.backend->tone(0);
}

namespace pc {
unsigned speaker_frequency() {
  return g.toneHz;
}
} // namespace pc
