// The keyboard: the BIOS buffer of (character, scan code) pairs and the conio
// and DOS reads on top of it.
#include "platform/machine.h"
#include "platform/snapshot.h"

using pc::detail::machine_state;

namespace {

constexpr size_t kBufferKeys = 64;

bool key_available() {
  return machine_state.pendingScan >= 0 || machine_state.ungotChar >= 0 ||
         !machine_state.keys.empty();
}

// Waits until a key is available. Without a backend no key can arrive, so the
// program is ended as a replay run ends when its script is used up.
void wait_for_key() {
  while (!key_available()) {
    if (machine_state.backend == nullptr)
      throw pc::ProgramExit{3};
    machine_state.backend->wait();
    pc::detail::check_outside();
  }
}

int read_key() {
  wait_for_key();
  if (machine_state.ungotChar >= 0) {
    int c = machine_state.ungotChar;
    machine_state.ungotChar = -1;
    return c;
  }
  if (machine_state.pendingScan >= 0) {
    int c = machine_state.pendingScan;
    machine_state.pendingScan = -1;
    return c;
  }
  pc::detail::Key key = machine_state.keys.front();
  machine_state.keys.pop_front();
  if (key.ch == 0 || key.ch == 0xE0) {
    if (key.ch == 0xE0 && key.scan == 0)
      return 0xE0;
    machine_state.pendingScan = key.scan;
    return 0;
  }
  return key.ch;
}

} // namespace

namespace pc::detail {
void reset_keyboard() {
  machine_state.keys.clear();
  machine_state.pendingScan = -1;
  machine_state.ungotChar = -1;
}
} // namespace pc::detail

namespace pc {
void push_key(uint8_t ch, uint8_t scan) {
  if (ch == 0 && scan == SCAN_F12) {
    take_snapshot();
    return;
  }
  if (machine_state.keys.size() < kBufferKeys)
    machine_state.keys.push_back({ch, scan});
}

void clear_keyboard() {
  detail::reset_keyboard();
}
} // namespace pc

int getch() {
  return read_key();
}

int dos_read_char() {
  return read_key();
}

int kbhit() {
  pc::detail::poll_backend();
  return key_available() ? 1 : 0;
}

int ungetch(int ch) {
  if (machine_state.ungotChar >= 0)
    return -1; // EOF: only one character can be pushed back
  machine_state.ungotChar = ch & 0xFF;
  return machine_state.ungotChar;
}

bool bios_key_waiting() {
  pc::detail::poll_backend();
  return key_available();
}

bool bios_key_write(uint8_t ch, uint8_t scan) {
  if (machine_state.keys.size() >= kBufferKeys)
    return false;
  machine_state.keys.push_back({ch, scan});
  return true;
}

bool bios_key_queued(uint8_t ch) {
  pc::detail::poll_backend();
  if (ch == 0)
    return false;
  if (machine_state.ungotChar == ch)
    return true;
  for (const pc::detail::Key &key : machine_state.keys)
    if (key.ch == ch)
      return true;
  return false;
}
