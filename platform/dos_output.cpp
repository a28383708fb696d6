// printf/puts of the C library on DOS, and exit(): the text goes through the
// BIOS teletype onto the current screen; while no window is open it also
// reaches the terminal the program was started from.
#include "platform/machine.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

using pc::detail::machine_state;

namespace {

// The terminal's line is left open by text that did not end in a line end;
// dos_exit closes it, so that the shell's prompt starts on a line of its own
// (on DOS the command interpreter does so itself).
bool terminalLineOpen = false;

void write_out(const std::string &text) {
  for (char c : text) {
    const auto ch = static_cast<uint8_t>(c);
    if (ch == '\n')
      pc::detail::teletype('\r'); // text-mode streams end a line with CR LF
    if (ch == '\t') {
      // The console expands a tab to the next multiple of eight columns.
      do
        pc::detail::teletype(' ');
      while ((wherex() - 1) % 8 != 0);
      continue;
    }
    pc::detail::teletype(ch);
  }
  if (machine_state.backend == nullptr || !machine_state.backend->has_window()) {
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
    if (!text.empty())
      terminalLineOpen = text.back() != '\n';
  }
}

} // namespace

namespace pc::detail {
std::string vformat(const char *format, va_list args) {
  char buffer[1024];
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  std::string text;
  if (n > 0 && static_cast<size_t>(n) < sizeof buffer) {
    text.assign(buffer, static_cast<size_t>(n));
  } else if (n > 0) {
    text.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<size_t>(n));
  }
  va_end(again);
  return text;
}
} // namespace pc::detail

int dos_printf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = pc::detail::vformat(format, args);
  va_end(args);
  const int n = static_cast<int>(text.size());
  write_out(text);
  return n;
}

int dos_puts(const char *str) {
  write_out(std::string(str) + "\n");
  return 0;
}

void dos_exit(int code) {
  // On DOS an error report stays on the screen after the program; a window
  // closes with the program, so the text screen goes to the terminal.
  if (code != 0 && machine_state.backend != nullptr && machine_state.backend->has_window() &&
      !machine_state.graphics) {
    std::vector<std::string> lines = pc::text_lines();
    while (!lines.empty() && lines.back().empty())
      lines.pop_back();
    for (const std::string &line : lines) {
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fputc('\n', stdout);
    }
    std::fflush(stdout);
  } else if (terminalLineOpen) {
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  terminalLineOpen = false;
  throw pc::ProgramExit{code};
}
