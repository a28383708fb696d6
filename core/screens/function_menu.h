// The function menu "FUNCTIE-KEUZE:" and the help page of the formula.
#pragma once

#include <cstdint>

// current: the function in use (RealFunction or ComplexFunction). Returns
// the function chosen, or current when the menu is left with ESC.
int16_t SelecteerFunctie(int16_t current);

// Clears the screen and prints the rules for typing a formula.
void ShowFormulaHelpText();
