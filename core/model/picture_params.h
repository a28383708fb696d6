// The parameters inside a PNG picture (the snapshot key, quirnel-render):
// the 1057-byte file image in base64 and a one-line description.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/png_image.h"

// Keywords of the two text chunks.
inline constexpr const char *kParamsKeyword = "Quirnel parameters";
inline constexpr const char *kDescriptionKeyword = "Description";

// The text chunks of a picture of the current Par, Pal and Sets.
std::vector<pc::PngText> PictureTexts();
// One line: diagram, function, c or start value, window, iterations.
std::string DescribeParameters();
// Registers PictureTexts as what every snapshot holds, and the safe write
// (new files only) as the way it is written.
void RegisterSnapshotParameters();
// The file image a PNG file carries: false when it has none, it is not
// exactly 1057 bytes, or the file is damaged.
bool PrmImageOfPng(const char *path, std::vector<uint8_t> &image);
// ReadData for a parameter file or a PNG picture with parameters inside
// (read from the file image it carries): 0 with nothing changed when the file
// cannot be opened, or is a picture without parameters or damaged.
int16_t ReadParameterFile(const char *path, int16_t sections);
