#include "files/files.h"

int16_t WriteEPS(std::FILE *, int16_t) { return 0; }
