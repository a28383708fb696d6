#include "platform/replay/spin_report.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <link.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace pc::replay {

namespace {

std::string demangled(const char *symbol) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(symbol, nullptr, nullptr, &status), &std::free);
  std::string text = status == 0 && name ? name.get() : symbol;
  // Only the function's name, without its parameter list.
  if (std::size_t paren = text.find('('); paren != std::string::npos && paren > 0)
    text.erase(paren);
  return text;
}

// Functions of the emulated PC and of the backend are not what the reader
// is looking for: the loop is in the program's code.
bool is_platform(const std::string &name) {
  static const char *const kPlatform[] = {
      "pc::", "kbhit", "bios_key_waiting", "mouse_driver_", "getch", "GetMouseStatus", "idle_wait"};
  for (const char *prefix : kPlatform)
    if (name.rfind(prefix, 0) == 0)
      return true;
  return false;
}

} // namespace

std::string describe_caller() {
  void *frames[32];
  int count = backtrace(frames, 32);
  std::string chain;
  int named = 0;
  std::string check; // the platform call the program made
  for (int i = 1; i < count && named < 3; ++i) {
    Dl_info info{};
    ElfW(Sym) *symbol = nullptr;
    // A return address may lie just past its function's end: look one byte back.
    void *inside = static_cast<char *>(frames[i]) - 1;
    if (!dladdr1(inside, &info, reinterpret_cast<void **>(&symbol), RTLD_DL_SYMENT) ||
        !info.dli_sname || !symbol)
      symbol = nullptr;
    // Functions of internal linkage have no exported name; the nearest one
    // before them is not theirs.
    auto address = reinterpret_cast<uintptr_t>(inside);
    auto start = symbol ? reinterpret_cast<uintptr_t>(info.dli_saddr) : 0;
    if (!symbol || address < start || address >= start + symbol->st_size) {
      if (named > 0) { // inside the program's code: a function without a name
        chain += " <- ?";
        ++named;
      }
      continue;
    }
    std::string name = demangled(info.dli_sname);
    if (name == "main" || name.rfind("__libc", 0) == 0)
      break;
    if (is_platform(name)) {
      if (named == 0)
        check = name;
      continue;
    }
    chain += (named ? " <- " : "") + name;
    ++named;
  }
  while (chain.size() >= 5 && chain.compare(chain.size() - 5, 5, " <- ?") == 0)
    chain.erase(chain.size() - 5);
  if (chain.empty())
    return "an unnamed function";
  if (!check.empty() && check.rfind("pc::", 0) != 0)
    chain = check + " called from " + chain;
  return chain;
}

} // namespace pc::replay
