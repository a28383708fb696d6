// The main menu "HOOFD MENU:", where the program lives between drawings, and
// the quit dialogue that ends the program.
#pragma once

// Runs the main menu for the rest of the program; never returns. A
// floating-point fault in anything started from the menu (FloatFault) is
// reported by Catch_Error, and the menu starts afresh; so does the menu
// after the quit question is answered with no. drawFirst (start-up option
// -d): the current record is drawn at once, and the menu goes on as after
// "Grafiek tekenen". A picture requested from outside (PictureRequest,
// core/pictures/picture_requests.h) is loaded and drawn the same way.
[[noreturn]] void Hoofdmenu(bool drawFirst = false);

// "Stoppen met programma? (j/N):". Returns on any answer but j or J; on
// those it frees the screen copy, closes graphics, leaves the text logo on
// the screen and ends the program with exit code 0.
void StopDialogue();
