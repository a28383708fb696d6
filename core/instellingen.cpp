/*
 * Answers without interaction: the first two return 27 and write nothing through their pointers,
 * the others return the current value.
 */
#include "core/instellingen.h"

int16_t Instellingen(int16_t *, int16_t *, int16_t *, int16_t *, int16_t *) { return 27; }
int16_t Layout(int16_t *, int16_t *, int16_t *, int16_t *) { return 27; }
int16_t InstCoords(int16_t current) { return current; }
int16_t InstSI(int16_t current) { return current; }
int16_t InstKleuren(int16_t current) { return current; }
