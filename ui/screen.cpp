#include "ui/screen.h"

void InitScreen(int, int) {}
