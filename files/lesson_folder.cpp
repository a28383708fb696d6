/*
 * Finds the lesson folder by trying a short list of places in order, and resolves a file name
 * against it. LessonFolder takes the first candidate that is a directory; LessonOrFile asks for it
 * only when the plain name leads nowhere. Nothing is remembered between calls, so each one looks
 * at the disk again.
 */
#include "files/lesson_folder.h"

#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Upper(std::string text) {
  for (char &ch : text)
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

std::vector<fs::path> Candidates() {
  std::vector<fs::path> folders;
#if defined(__EMSCRIPTEN__)
  folders.emplace_back("/lessons");
#else
  std::error_code error;
  // The link gives the running program's own path: /usr/bin/x leads to /usr/share/quirnel/lessons,
  // whatever the working directory is.
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (!error)
    folders.push_back(program.parent_path().parent_path() / "share" / "quirnel" / "lessons");
#endif
#ifdef QUIRNEL_CHECKOUT_LESSONS
  folders.emplace_back(QUIRNEL_CHECKOUT_LESSONS);
#endif
  return folders;
}

} // namespace

std::string LessonFolder() {
  for (const fs::path &folder : Candidates()) {
    std::error_code error;
    if (fs::is_directory(folder, error)) {
      std::string text = folder.lexically_normal().string();
      if (text.empty() || text.back() != '/')
        text += '/';
      return text;
    }
  }
  return {};
}

std::string LessonOrFile(const std::string &name) {
  std::error_code error;
  // A file in the working directory goes before a lesson of the same name.
  if (name.empty() || name.find('/') != std::string::npos || fs::exists(name, error))
    return name;
  const std::string folder = LessonFolder();
  if (folder.empty())
    return name;
  // Lessons are named in capitals; "-flogbif.prm" finds LOGBIF.PRM too.
  for (const std::string &candidate : {name, Upper(name)}) {
    if (fs::is_regular_file(folder + candidate, error))
      return folder + candidate;
  }
  return name;
}
