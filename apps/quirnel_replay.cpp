// Quirnel on the headless backend, driven by a script.
#include "core/program.h"
#include "platform/replay/replay.h"

int main(int argc, char **argv) {
  return pc::run_replay(argc, argv, quirnel_main);
}
