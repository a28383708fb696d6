#include "ui/input.h"

int getkey() { return 0; }

int input(const char *, int, int, int, int, int, int, int, char *result) {
  result[0] = 0;
  return KEY_ENTER;
}
