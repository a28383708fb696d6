// Quirnel in an SDL2 window.
#include "core/program.h"
#include "platform/sdl/sdl_backend.h"

int main(int argc, char **argv) {
  return pc::run_sdl(argc, argv, quirnel_main);
}
