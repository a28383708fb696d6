// Placeholder entry point until start-up lands.
#include "core/program.h"

int quirnel_main(int, char **) { return 0; }
