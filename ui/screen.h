// Choice of the graphics adapter and mode at start-up.
#pragma once

// flag 0: the user picks from the mode menu; otherwise mode -1 detects the
// adapter and 0..7 selects the menu entry of that number. Leaves graphics
// active, or ends the program with a report (exit code 4 for an unknown
// mode, the graphics library's code when it cannot start).
void InitScreen(int flag, int mode);
