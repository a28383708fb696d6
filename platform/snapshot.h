// The snapshot key: the screen as it is shown, saved as a PNG image with
// what the program puts in it (its parameters), under the first free name
// quirnel-0001.png, quirnel-0002.png, ... in the working directory.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/png_image.h"

namespace pc {

// Gives the text chunks of a snapshot at the moment it is taken; the
// program registers it at start-up (none: the image alone).
using SnapshotProvider = std::function<std::vector<PngText>()>;
void set_snapshot_provider(SnapshotProvider provider);

// Creates the file name, never over anything of that name, and fills it
// through write; false with a reason ("exists" when the name is taken). The
// program registers its safe write (a temporary file renamed into place
// when complete); without one no snapshot is saved.
using SnapshotFileWriter = std::function<bool(
    const std::string &name, const std::function<bool(std::FILE *)> &write, std::string &error)>;
void set_snapshot_file_writer(SnapshotFileWriter writer);

// Renders the screen (palette applied, without the mouse pointer), writes
// it and tells the backend ("saved quirnel-0001.png"). Returns the file
// name, or an empty string when nothing could be written.
std::string take_snapshot();

} // namespace pc
