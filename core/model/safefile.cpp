// Writing a file through a temporary file and a rename.
#include "core/model/safefile.h"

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

} // namespace

bool WriteFileSafely(const char *path, const std::function<bool(std::FILE *)> &writer,
                     bool textMode) {
  if (path == nullptr || *path == '\0')
    return false;
  fs::path target(path);
  std::error_code ec;
  // Saving through a symbolic link updates the file it points to and keeps
  // the link.
  if (!FollowLinks(target))
    return false;
  if (fs::is_directory(target, ec))
    return false;
  // A file that may not be written (write-protected) stays as it is: the
  // rename below would otherwise replace it. Opening for appending writes
  // nothing and leaves its time stamp alone.
  if (fs::exists(target, ec)) {
    std::FILE *probe = std::fopen(target.c_str(), "ab");
    if (probe == nullptr)
      return false;
    std::fclose(probe);
  }

  fs::path temporary;
  std::FILE *file = CreateTemporary(target, textMode, temporary);
  if (file == nullptr)
    return false;

  bool ok = writer(file);
  ok = std::fflush(file) == 0 && ok;
  ok = !std::ferror(file) && ok;
  ok = std::fclose(file) == 0 && ok;

  if (ok) {
    const fs::file_status old = fs::status(target, ec);
    if (!ec && fs::exists(old))
      fs::permissions(temporary, old.permissions(), ec);
    ok = std::rename(temporary.c_str(), target.c_str()) == 0;
  }
  if (!ok)
    fs::remove(temporary, ec);
  return ok;
}
