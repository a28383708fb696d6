// The program's title screens: the graphic logo shown at start-up and the
// text logo (start-up option -t, and the screen left behind on quitting).
#pragma once

// Shows the graphic logo in the current graphics mode until a key is
// pressed, then sets that mode again (cleared, default palette).
void Glogo();

// Writes the text logo, an 80x25 screen of characters and attributes, into
// the colour text memory. Expects an 80x25 colour text mode.
void Tlogo();

// Deciphers the NUL-terminated source into destination (which may be the
// same buffer) and NUL-terminates it. Returns destination.
char *decode(char *destination, const char *source);

// Enciphers the NUL-terminated source into destination (the inverse of
// decode), for texts kept enciphered in the program's data.
char *encode(char *destination, const char *source);

// The two logo pictures as getimage images of 140x140 pixels: 'A' the
// right one (a Julia set), 'B' the left one (the Mandelbrot set).
const unsigned char *LogoPicture(char which);
