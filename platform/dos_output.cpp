// printf/puts of the C library on DOS, and exit(): the text goes through the
// BIOS teletype onto the current screen; while no window is open it also
// reaches the terminal the program was started from.
#include "platform/machine.h"

#include <cstdarg>
#include <cstdio>
#include <string>

using pc::detail::g;

namespace {

void write_out(const std::string &text) {
  for (char c : text) {
    const auto ch = static_cast<uint8_t>(c);
    if (ch == '\n')
      pc::detail::teletype('\r'); // text-mode streams end a line with CR LF
    pc::detail::teletype(ch);
  }
  if (g.backend == nullptr || !g.backend->has_window()) {
    std::string utf8;
    for (char c : text) {
      const auto ch = static_cast<uint8_t>(c);
      if (ch < 32)
        utf8 += c;
      else
        pc::detail::append_utf8_of_cp437(utf8, ch);
    }
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
  }
}

} // namespace

int dos_printf(const char *format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0)
    return n;
  std::string text;
  if (static_cast<size_t>(n) < sizeof buffer) {
    text = buffer;
  } else {
    text.resize(static_cast<size_t>(n) + 1);
    va_start(args, format);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    text.resize(static_cast<size_t>(n));
  }
  write_out(text);
  return n;
}

int dos_puts(const char *str) {
  write_out(std::string(str) + "\n");
  return 0;
}

void dos_exit(int code) {
  throw pc::ProgramExit{code};
}
