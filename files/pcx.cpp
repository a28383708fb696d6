#include "files/files.h"

int16_t WritePCX(std::FILE *file) { return file ? 1 : 0; }
