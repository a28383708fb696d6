// The page-wise directory browser of the load menu and the name of the
// current directory.
#include "files/files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "files/lesson_folder.h"
#include "platform/pc.h"
#include "ui/input.h"
#include "ui/mover.h"

namespace fs = std::filesystem;

namespace {

// Entries on one page of the menu, and the step of the page keys.
constexpr int kPageSize = 9;

struct Entry {
  std::string name;
  bool isDirectory;
};

bool same_letter(char a, char b) {
  return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

// Wildcard match of '*' and '?', letters compared without case.
bool glob_match(const char *pattern, const char *name) {
  for (; *pattern; ++pattern, ++name) {
    if (*pattern == '*') {
      while (*pattern == '*')
        ++pattern;
      if (!*pattern)
        return true;
      // Tries the rest of the pattern at each place in the name: for "*.PRM" and "A.B.PRM" the
      // first dot fails at the B and the second one matches.
      for (; *name; ++name)
        if (glob_match(pattern, name))
          return true;
      return glob_match(pattern, name);
    }
    if (!*name)
      return false;
    if (*pattern != '?' && !same_letter(*pattern, *name))
      return false;
  }
  return !*name;
}

// As on DOS, a pattern "NAME.*" also matches names without an extension, so
// "*.*" lists every entry.
bool name_matches(const std::string &pattern, const std::string &name) {
  if (glob_match(pattern.c_str(), name.c_str()))
    return true;
  if (pattern.size() >= 2 && pattern.ends_with(".*") && name.find('.') == std::string::npos)
    return glob_match(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
  return false;
}

// Names that differ only in case are ordered by their bytes, A.PRM before a.prm. Without this
// tie-break they would count as equal, and std::sort could list them in either order.
bool name_less(const Entry &a, const Entry &b) {
  const auto fold = [](unsigned char c) { return std::toupper(c); };
  const bool less =
      std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                   [&](char x, char y) { return fold(x) < fold(y); });
  const bool greater =
      std::lexicographical_compare(b.name.begin(), b.name.end(), a.name.begin(), a.name.end(),
                                   [&](char x, char y) { return fold(x) < fold(y); });
  return less || (!greater && a.name < b.name);
}

// The path is made absolute first, since "." would not compare equal to a root. A path that cannot
// be resolved counts as a root, so no ".." is offered there.
bool is_root(const fs::path &folder) {
  std::error_code error;
  const fs::path full = fs::weakly_canonical(fs::absolute(folder, error), error);
  return error || full == full.root_path();
}

// Files and directories matching pattern (which may start with a directory),
// sorted by name. Hidden entries (names starting with a dot) are left out,
// except "..", which leads up after the user has changed into a directory.
std::vector<Entry> matching_entries(const std::string &pattern) {
  std::string folder = ".";
  std::string namePattern = pattern;
  const auto slash = pattern.find_last_of('/');
  if (slash != std::string::npos) {
    folder = pattern.substr(0, slash + 1);
    namePattern = pattern.substr(slash + 1);
  }
  std::vector<Entry> entries;
  std::error_code error;
  const fs::path folderPath(folder);
  // "*.*" matches ".." but "*.PRM" does not, so the way up depends on the pattern.
  if (name_matches(namePattern, "..") && !is_root(folderPath))
    entries.push_back({"..", true});
  // With the error code in place of exceptions, a folder that cannot be opened gives no entries,
  // and a failure halfway keeps those already found.
  for (fs::directory_iterator it(folderPath, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.')
      continue;
    std::error_code kindError;
    const bool isDirectory = it->is_directory(kindError);
    // The kind is that of a link's target, so a link to a file is listed and a dangling one is
    // not.
    if (!isDirectory && !it->is_regular_file(kindError))
      continue;
    if (name_matches(namePattern, name))
      entries.push_back({name, isDirectory});
  }
  std::sort(entries.begin(), entries.end(), name_less);
  return entries;
}

} // namespace

// The root already ends in a slash and gets no second one. If the current directory cannot be
// found, the result is "/".
std::string Getdir() {
  std::error_code error;
  std::string dir = fs::current_path(error).string();
  if (dir.empty() || dir.back() != '/')
    dir += '/';
  return dir;
}

// Each turn of the loop reads the folder again, shows one page through mover and acts on the
// answer: page keys move offset, a directory changes what is listed, and a file or ESC ends the
// loop. Choosing a directory really changes the program's working directory, and ESC does not
// restore it.
int16_t Directory(std::string &result, const std::string &pattern, bool offerLessons) {
  result.clear();
  std::string searchPattern = pattern;
  std::size_t offset = 0;
  // The lesson folder is listed in place of the working directory (which
  // stays the current one) while inLessons; ".." there leads back.
  const std::string lessons = offerLessons ? LessonFolder() : std::string();
  bool inLessons = false;
  for (;;) {
    std::vector<Entry> entries;
    if (inLessons) {
      entries.push_back({"..", true});
      // Uses the caller's pattern, not searchPattern, which becomes "*.*" once the user has
      // changed directory.
      for (Entry &entry : matching_entries(lessons + pattern))
        if (!entry.isDirectory)
          entries.push_back(std::move(entry));
    } else {
      entries = matching_entries(searchPattern);
      if (!lessons.empty() && !matching_entries(lessons + pattern).empty())
        entries.push_back({kLessonFolderEntry, true});
    }
    if (entries.empty()) {
      gotoxy(34, 23);
      cputs("Geen bestanden van dit type aanwezig!");
      return 0;
    }
    // The list is read anew each turn and may have become shorter than offset; it then starts
    // again at the first page.
    if (offset >= entries.size())
      offset = 0;
    // Looks one entry beyond the page to learn whether another follows. With 20 entries, offset 9
    // gives taken 10, so 9 are shown and there is a next page; offset 18 gives taken 2, the last
    // page.
    const std::size_t taken = std::min<std::size_t>(entries.size() - offset, kPageSize + 1);
    const bool nextPage = taken > kPageSize;
    const int shown = nextPage ? kPageSize : static_cast<int>(taken);
    MenuItem items[kPageSize];
    for (int i = 0; i < shown; ++i) {
      const std::string &name = entries[offset + i].name;
      // Only the text on the screen is cut to fit; the choice comes back as an index, and the full
      // name is taken from entries.
      const std::size_t length = std::min(name.size(), sizeof items[i].Text - 1);
      name.copy(items[i].Text, length);
      items[i].Text[length] = '\0';
      items[i].Marker = MENU_ENTRY;
    }

    clrscr();
    const int choice = mover(" ", 34, 13, 15, 0, 15, 15, 0, 0, shown, 0, 0, items);
    if (choice == KEY_PGUP) {
      // offset is unsigned, so the step back is limited to offset itself to keep it from wrapping
      // below 0.
      if (offset > 0)
        offset -= std::min<std::size_t>(offset, kPageSize);
    } else if (choice == KEY_PGDN) {
      if (nextPage)
        offset += kPageSize;
    } else if (choice == KEY_ESC) {
      return -1;
    } else if (choice >= 0 && choice < shown) {
      const Entry &entry = entries[offset + choice];
      if (!entry.isDirectory) {
        result = (inLessons ? lessons : Getdir()) + entry.name;
        return 0;
      }
      // Inside the lesson folder the only directory listed is "..", so one flip serves both for
      // entering and for leaving.
      if (inLessons || entry.name == kLessonFolderEntry) {
        inLessons = !inLessons;
        offset = 0;
        continue;
      }
      std::error_code error;
      // If the change fails, searchPattern and offset stay as they were and the same page is shown
      // again.
      fs::current_path(entry.name, error);
      if (!error) {
        searchPattern = Getdir() + "*.*";
        offset = 0;
      }
    }
  }
}
