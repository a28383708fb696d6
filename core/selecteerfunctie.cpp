/*
 * Hands the number it is given straight back, so the selection never changes.
 */
#include "core/selecteerfunctie.h"

int16_t SelecteerFunctie(int16_t current) { return current; }

void ShowFormulaHelpText() {}
