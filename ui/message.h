// Messages on the graphics screen: a one-line notice and a key box.
#pragma once

// Writes text at pixel (x, y) in color on a black band, in the small font at
// double height. clearChars > 0 also blanks the line up to the absolute
// column clearChars character widths, wiping a longer earlier message.
// Restores the caller's colour, fill and text settings.
void print_message(int x, int y, const char *text, int color, int clearChars);

// Shows lineCount lines in a white box widthChars characters wide, centred on
// the screen, waits for one key, puts the picture back and returns the
// character as getch gives it (0 for an extended key, whose scan code stays
// waiting; 0 also when there is no memory for the box).
int InfoBox(const char *const *lines, int widthChars, int lineCount);

// InfoBox for the program's key boxes: the scan code that follows the 0 of an
// extended key is read too, so that it cannot act as a letter afterwards.
int KeyBox(const char *const *lines, int widthChars, int lineCount);
