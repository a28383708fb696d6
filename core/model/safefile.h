// Writing a file so that a failed write never destroys the old one.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

// Writes path through a temporary file in the same directory, which is
// renamed over path only when everything was written. writer receives the
// open stream and returns false when it failed. textMode opens the stream
// for text rather than binary output. Returns false when the temporary file
// cannot be created, the writer fails, a write error occurs or the rename
// fails, or when an existing file at path may not be written; an existing
// file at path is then left as it was and no temporary file remains. An
// existing file keeps its permissions. A symbolic link is followed and kept;
// a path that is neither a regular file nor a link to one (a directory, a
// device, a pipe) is refused and left alone.
bool WriteFileSafely(const char *path, const std::function<bool(std::FILE *)> &writer,
                     bool textMode = false);

// What a safe write does when something of that name exists already.
enum class ExistingFile { Replace, Keep };

// The same, with the reason of a failure in error. With Keep the file is
// only created: when anything of that name exists (a dangling link too),
// nothing is written and error is "exists".
bool WriteFileSafely(const char *path, const std::function<bool(std::FILE *)> &writer,
                     bool textMode, ExistingFile existing, std::string &error);
