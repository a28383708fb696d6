// The main menu "HOOFD MENU:", where the program lives between drawings, and
// the quit dialogue that ends the program.
#pragma once

// Runs the main menu for the rest of the program; never returns. A
// floating-point fault in anything started from the menu (FloatFault) is
// reported by Catch_Error, and the menu starts afresh; so does the menu
// after the quit question is answered with no.
[[noreturn]] void Hoofdmenu();

// "Stoppen met programma? (j/N):". Returns on any answer but j or J; on
// those it frees the screen copy, closes graphics, leaves the text logo on
// the screen and ends the program with exit code 0.
void StopDialogue();
