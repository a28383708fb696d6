// Where the lesson library lives: beside an installed program in
// share/quirnel/lessons, in the checkout's lessons/ for a program run from
// its build, and in /lessons on the page.
#pragma once

#include <string>

// The directory browser's entry that leads to the lesson folder (Dutch; the
// English text beside it for the text catalogue).
inline constexpr const char *kLessonFolderEntry = "<Lessen>";
inline constexpr const char *kLessonFolderEntryEnglish = "<Lessons>";

// The lesson folder that exists, ending in "/"; empty when there is none.
std::string LessonFolder();

// The file a user means by name: name itself when it names a folder or
// exists in the working directory, else the lesson of that name when the
// lesson folder has it, else name.
std::string LessonOrFile(const std::string &name);
