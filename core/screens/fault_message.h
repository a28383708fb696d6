// Recovery from a floating-point fault (overflow, division by zero, invalid
// operation, fixed-point division fault) during a computation.
//
// The computing code throws FloatFault (eval/fpfault.h); it unwinds every
// frame of the drawing and reaches the main menu loop (Hoofdmenu), which
// calls Catch_Error and then starts the main menu afresh. The parameter
// block, the settings and the history are globals and keep their contents.
#pragma once

#include <string>

// Tells the user that a value went out of range, waits for a key and goes
// back to text mode Crt. Called by the main menu loop after catching
// FloatFault; the interrupted computation is never resumed.
void Catch_Error();

// The message's text without the request for a key, as one line (for
// quirnel-render, which ends after a fault).
std::string FaultText();
