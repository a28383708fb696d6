// The keyboard: the BIOS buffer of (character, scan code) pairs and the conio
// and DOS reads on top of it.
#include "platform/machine.h"
#include "platform/snapshot.h"

using pc::detail::g;

namespace {

constexpr size_t kBufferKeys = 64;

bool key_available() {
  return g.pendingScan >= 0 || g.ungotChar >= 0 || !g.keys.empty();
}

// Waits until a key is available. Without a backend no key can arrive, so the
// program is ended as a replay run ends when its script is used up.
void wait_for_key() {
  while (!key_available()) {
    if (g.backend == nullptr)
      throw pc::ProgramExit{3};
    g.backend->wait();
    pc::detail::check_outside();
  }
}

int read_key() {
  wait_for_key();
  if (g.ungotChar >= 0) {
    int c = g.ungotChar;
    g.ungotChar = -1;
    return c;
  }
  if (g.pendingScan >= 0) {
    int c = g.pendingScan;
    g.pendingScan = -1;
    return c;
  }
  pc::detail::Key key = g.keys.front();
  g.keys.pop_front();
  if (key.ch == 0 || key.ch == 0xE0) {
    if (key.ch == 0xE0 && key.scan == 0)
      return 0xE0;
    g.pendingScan = key.scan;
    return 0;
  }
  return key.ch;
}

} // namespace

namespace pc::detail {
void reset_keyboard() {
  g.keys.clear();
  g.pendingScan = -1;
  g.ungotChar = -1;
}
} // namespace pc::detail

namespace pc {
void push_key(uint8_t ch, uint8_t scan) {
  if (ch == 0 && scan == SCAN_F12) {
    take_snapshot();
    return;
  }
  if (g.keys.size() < kBufferKeys)
    g.keys.push_back({ch, scan});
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
  if (g.ungotChar >= 0)
    return -1; // EOF: only one character can be pushed back
  g.ungotChar = ch & 0xFF;
  return g.ungotChar;
}

bool bios_key_waiting() {
  pc::detail::poll_backend();
  return key_available();
}

bool bios_key_write(uint8_t ch, uint8_t scan) {
  if (g.keys.size() >= kBufferKeys)
    return false;
  g.keys.push_back({ch, scan});
  return true;
}

bool bios_key_queued(uint8_t ch) {
  pc::detail::poll_backend();
  if (ch == 0)
    return false;
  if (g.ungotChar == ch)
    return true;
  for (const pc::detail::Key &key : g.keys)
    if (key.ch == ch)
      return true;
  return false;
}
