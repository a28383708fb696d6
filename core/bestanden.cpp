/*
 * Fixed answers without file access: Wegschrijven returns its argument, Laden -1.
 */
#include "core/bestanden.h"

std::string hname = "DEFAULT.PRM";

void Bestanden(int16_t *, int16_t *) {}
int16_t Wegschrijven(int16_t initial) { return initial; }
int16_t Laden() { return -1; }
