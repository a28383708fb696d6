// Picture writers and the directory browser of the file menus.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Writes the graphics screen as an Encapsulated PostScript line drawing:
// landscape 0 portrait, 1 landscape. Returns 0. The stream stays open.
int16_t WriteEPS(std::FILE *file, int16_t landscape);

// Writes the graphics screen as a 256-colour run-length PCX (version 5).
// Returns 1, or 0 without writing when file is null. The stream stays open.
int16_t WritePCX(std::FILE *file);

// Page-wise browser of the entries matching pattern (such as "*.PRM") in
// the current directory. result receives the full path of the chosen file.
// Returns 0 when a file was chosen or nothing was found (result then stays
// empty), -1 on ESC. With offerLessons, a last entry leads to the lesson
// folder's matching files (and back), when it has any.
int16_t Directory(std::string &result, const std::string &pattern, bool offerLessons = false);

// The current directory, always ending in "/".
std::string Getdir();
