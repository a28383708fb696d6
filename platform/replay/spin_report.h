// Names the program's functions on the way to the current call, for the
// warning about a loop that checks the keyboard without waiting.
#pragma once

#include <string>

namespace pc::replay {

// "f <- g <- h": the innermost functions outside the emulated PC and this
// backend; "an unnamed function" when the names are not available.
std::string describe_caller();

} // namespace pc::replay
