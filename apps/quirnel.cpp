// Quirnel in an SDL2 window.
#include <cstdlib>

#include "core/program.h"
#include "platform/sdl/sdl_backend.h"
#include "text/catalogue.h"

int main(int argc, char **argv) {
  // The window speaks the user's language; -len or -lnl on the command line
  // overrides it. The replay and render programs never read the locale.
  SetLanguage(
      LanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")));
  return pc::run_sdl(argc, argv, quirnel_main);
}
