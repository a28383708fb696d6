// Writing a file so that a failed write never destroys the old one.
#pragma once

#include <cstdio>
#include <functional>

// Writes path through a temporary file in the same directory, which is
// renamed over path only when everything was written. writer receives the
// open stream and returns false when it failed. textMode opens the stream
// for text rather than binary output. Returns false when the temporary file
// cannot be created, the writer fails, a write error occurs or the rename
// fails, or when an existing file at path may not be written; an existing
// file at path is then left as it was and no temporary file remains. An
// existing file keeps its permissions.
bool WriteFileSafely(const char *path, const std::function<bool(std::FILE *)> &writer,
                     bool textMode = false);
