// The snapshot key: the screen as it is shown, saved as a PNG image with
// what the program puts in it (its parameters), under the first free name
// quirnel-0001.png, quirnel-0002.png, ... in the working directory.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/png_image.h"

namespace pc {

// Gives the text chunks of a snapshot at the moment it is taken; the
// program registers it at start-up (none: the image alone).
using SnapshotProvider = std::function<std::vector<PngText>()>;
void set_snapshot_provider(SnapshotProvider provider);

// Renders the screen (palette applied, without the mouse pointer), writes
// it and tells the backend ("saved quirnel-0001.png"). Returns the file
// name, or an empty string when nothing could be written.
std::string take_snapshot();

} // namespace pc
