#include "ui/mover.h"

int mover(const char *, int, int, int, int, int, int, int, int, int, int, int,
          const MenuItem *) {
  return 27;
}
