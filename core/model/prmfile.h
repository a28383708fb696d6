// Parameter files (.PRM) and palette files: the three records as their exact
// little-endian byte images, one after the other, and the load-time checks
// that keep a damaged or foreign file from putting values outside their sets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/model/records.h"

// Byte sizes of the records in a file.
constexpr std::size_t kParamBlockBytes = 1002; // 10 records of 78 bytes and the header
constexpr std::size_t kParamRecordBytes = 78;
constexpr std::size_t kPaletteBytes = 17;
constexpr std::size_t kSettingsBytes = 38;
constexpr std::size_t kPrmFileBytes = kParamBlockBytes + kPaletteBytes + kSettingsBytes; // 1057

// Section bits of ReadData and WriteData.
enum : int16_t {
  kSectionParams = 1,          // the parameter block (Par)
  kSectionPalette = 2,         // the palette (Pal)
  kSectionSettings = 4,        // the settings (Sets)
  kSectionAll = 7,             // a whole .PRM file
  kSectionPCX = 0x10,          // WriteData only: PCX picture of the screen
  kSectionEPSPortrait = 0x20,  // WriteData only: EPS drawing, portrait
  kSectionEPSLandscape = 0x40, // WriteData only: EPS drawing, landscape
};

using ParamBlockImage = std::array<uint8_t, kParamBlockBytes>;
using PaletteImage = std::array<uint8_t, kPaletteBytes>;
using SettingsImage = std::array<uint8_t, kSettingsBytes>;

// Conversion between the records and their file images. Decoding takes the
// bytes as they are; RepairParamBlock and friends correct them afterwards.
ParamBlockImage ToImage(const ParamBlock &block);
PaletteImage ToImage(const PaletteRecord &palette);
SettingsImage ToImage(const SettingsRecord &settings);
void FromImage(const ParamBlockImage &image, ParamBlock &block);
void FromImage(const PaletteImage &image, PaletteRecord &palette);
void FromImage(const SettingsImage &image, SettingsRecord &settings);

// Corrections of values that only a damaged or foreign file can hold:
// function type, diagram, figure, colour method, Julia method and function
// numbers outside their sets become 0; CurRecord then names the record of
// the diagram; formulas without a NUL are cut at 99 characters; non-finite
// doubles take the function's default values (the boundary is recomputed);
// Iterations and Skipped at least 0, StepsPerIter and NthIterate at least 1.
void RepairParamBlock(ParamBlock &block);
// MaxColor outside 1..15 becomes 15; a switch other than 0 becomes 1.
void RepairSettings(SettingsRecord &settings);
// A palette count above 16 becomes 16 (the record holds 16 colours).
void RepairPalette(PaletteRecord &palette);

// The 1057 bytes a .PRM file of the current Par, Pal and Sets holds.
std::vector<uint8_t> PrmImage();
// Reads sections from the bytes of a file, as ReadData does.
void ReadSections(const std::vector<uint8_t> &bytes, int16_t sections);

// Reads the sections given by the bits 1 (Par), 2 (Pal), 4 (Sets), in this
// order, one after the other from the start of the file; a section whose bit
// is clear is not skipped, so bit 2 alone reads the first 17 bytes as the
// palette. A short file fills what it holds and leaves the rest as it was.
// Returns 1 when the file could be opened (the loaded values are then
// corrected as above), else 0 with nothing changed.
int16_t ReadData(const char *path, int16_t sections);

// Writes Par, Pal and Sets for the bits 1, 2, 4, then a PCX picture (0x10),
// an EPS drawing in portrait (0x20) or landscape (0x40), through a temporary
// file that replaces path only when all was written (core/safefile.h).
// Returns 1 on success, else 0; an existing file is then left untouched.
int16_t WriteData(const char *path, int16_t sections);
