// Writing a file through a temporary file and a rename.
#include "core/model/safefile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Creates a new, not yet existing file next to target; empty name on failure.
std::FILE *CreateTemporary(const fs::path &target, bool textMode, fs::path &name) {
  const fs::path dir = target.parent_path();
  const char *mode = textMode ? "wx" : "wbx";
  for (int attempt = 0; attempt < 1000; ++attempt) {
    fs::path candidate = dir / ("~qrn" + std::to_string(attempt) + ".tmp");
    std::error_code ec;
    if (fs::exists(candidate, ec) || ec)
      continue;
    if (std::FILE *file = std::fopen(candidate.c_str(), mode)) {
      name = candidate;
      return file;
    }
    // Creation failed for a reason other than a name clash (no such
    // directory, no permission): another name will not help.
    if (!fs::exists(candidate, ec))
      return nullptr;
  }
  return nullptr;
}

// Follows a chain of symbolic links to the path named at its end, which
// need not exist yet (a dangling link gets its file created). False for a
// chain that does not end.
bool FollowLinks(fs::path &target) {
  constexpr int kMaxLinks = 40;
  for (int followed = 0; followed < kMaxLinks; ++followed) {
    std::error_code ec;
    if (!fs::is_symlink(target, ec))
      return true;
    const fs::path next = fs::read_symlink(target, ec);
    if (ec)
      return false;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return false;
}

std::string Reason(int error) {
  return std::strerror(error != 0 ? error : EIO);
}

// Puts the complete temporary file at target. With Keep, only where nothing
// of that name exists: a hard link fails on any existing name (a file
// system without hard links gets a look and a rename).
bool PutInPlace(const fs::path &temporary, const fs::path &target, ExistingFile existing,
                std::string &error) {
  if (existing == ExistingFile::Replace) {
    if (std::rename(temporary.c_str(), target.c_str()) == 0)
      return true;
    error = Reason(errno);
    return false;
  }
  if (::link(temporary.c_str(), target.c_str()) == 0) {
    ::unlink(temporary.c_str());
    return true;
  }
  if (errno != EEXIST) {
    std::error_code ec;
    const bool taken = fs::exists(fs::symlink_status(target, ec));
    if (!taken && std::rename(temporary.c_str(), target.c_str()) == 0)
      return true;
    if (!taken) {
      error = Reason(errno);
      return false;
    }
  }
  error = "exists";
  return false;
}

} // namespace

bool WriteFileSafely(const char *path, const std::function<bool(std::FILE *)> &writer,
                     bool textMode) {
  std::string error;
  return WriteFileSafely(path, writer, textMode, ExistingFile::Replace, error);
}

bool WriteFileSafely(const char *path, const std::function<bool(std::FILE *)> &writer,
                     bool textMode, ExistingFile existing, std::string &error) {
  if (path == nullptr || *path == '\0') {
    error = "no file name";
    return false;
  }
  fs::path target(path);
  std::error_code ec;
  if (existing == ExistingFile::Keep) {
    if (fs::exists(fs::symlink_status(target, ec))) {
      error = "exists";
      return false;
    }
  } else {
    // Saving through a symbolic link updates the file it points to and
    // keeps the link.
    if (!FollowLinks(target)) {
      error = "a loop of symbolic links";
      return false;
    }
    const fs::file_status old = fs::status(target, ec);
    if (fs::is_directory(old)) {
      error = "a directory";
      return false;
    }
    // A device or a pipe is no file to replace.
    if (fs::exists(old) && !fs::is_regular_file(old)) {
      error = "not a regular file";
      return false;
    }
    // A file that may not be written (write-protected) stays as it is: the
    // rename below would otherwise replace it. Opening for appending writes
    // nothing and leaves its time stamp alone.
    if (fs::exists(old)) {
      std::FILE *probe = std::fopen(target.c_str(), "ab");
      if (probe == nullptr) {
        error = Reason(errno);
        return false;
      }
      std::fclose(probe);
    }
  }

  fs::path temporary;
  std::FILE *file = CreateTemporary(target, textMode, temporary);
  if (file == nullptr) {
    error = Reason(errno);
    return false;
  }

  errno = 0;
  bool ok = writer(file);
  ok = std::fflush(file) == 0 && ok;
  ok = !std::ferror(file) && ok;
  int failure = ok ? 0 : errno;
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (!ok)
    error = Reason(failure);

  if (ok) {
    const fs::file_status old = fs::status(target, ec);
    if (!ec && fs::exists(old))
      fs::permissions(temporary, old.permissions(), ec);
    ok = PutInPlace(temporary, target, existing, error);
  }
  if (!ok)
    fs::remove(temporary, ec);
  return ok;
}
