// Quirnel in a browser tab.
#include "core/program.h"
#include "platform/web/web_backend.h"

int main(int argc, char **argv) {
  return pc::run_web(argc, argv, quirnel_main);
}
