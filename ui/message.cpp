#include "ui/message.h"

void print_message(int, int, const char *, int, int) {}
int InfoBox(const char *const *, int, int) { return 0; }
