// The program's entry point, run by either backend.
#pragma once

int quirnel_main(int argc, char **argv);
