// Parameter files: the byte layout, reading back, partial files, sections
// read alone, corrections of damaged files and the safe write.
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

#include "core/model/boundary.h"
#include "core/model/prmfile.h"
#include "core_test_support.h"

namespace {

using coretest::ReadBytes;
using coretest::ScratchDir;
using coretest::WriteBytes;

// Independent little-endian decoding of the file bytes.
uint64_t LeBits(const std::vector<uint8_t> &b, std::size_t at, int n) {
  uint64_t v = 0;
  // The cast comes before the shift because a uint8_t would be promoted to int, and a shift by 32
  // or more, which an eight-byte double needs, is undefined for a 32-bit int. The at() call throws
  // when the file is too short, so a bad offset ends the test instead of reading past the vector.
  for (int i = 0; i < n; ++i)
    v |= static_cast<uint64_t>(b.at(at + i)) << (8 * i);
  return v;
}
double LeDouble(const std::vector<uint8_t> &b, std::size_t at) {
  return std::bit_cast<double>(LeBits(b, at, 8));
}
// Sign-extends an n-byte field by flipping its sign bit and subtracting that bit's weight. For n =
// 2 the bytes FF FF give v = 65535 and sign = 32768; the xor leaves 32767, and 32767 - 32768 = -1.
// A positive value such as 50 becomes 32818 and comes back as 50. The table below uses it with 2
// and 4 bytes.
int64_t LeInt(const std::vector<uint8_t> &b, std::size_t at, int n) {
  const uint64_t v = LeBits(b, at, n);
  const uint64_t sign = uint64_t{1} << (8 * n - 1);
  return static_cast<int64_t>(v ^ sign) - static_cast<int64_t>(sign);
}

// Overwrites n bytes in place, lowest byte first, and drops the bits above them; it does not grow
// the vector, and at() throws past its end. Callers cast a negative number to the unsigned type of
// the field's width, so -5 in two bytes is stored as FB FF.
void PutLe(std::vector<uint8_t> &b, std::size_t at, uint64_t v, int n) {
  for (int i = 0; i < n; ++i)
    b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}
// Goes through the bit pattern, so NaN and the infinities reach the file like other values.
void PutDouble(std::vector<uint8_t> &b, std::size_t at, double v) {
  PutLe(b, at, std::bit_cast<uint64_t>(v), 8);
}

// Offsets within a record and within the file.
constexpr std::size_t kRec = 78;
// Eight doubles, three 4-byte integers and one 2-byte integer: 8 * 8 + 3 * 4 + 2 = 78 bytes, with
// no padding. The offsets are written out here because a compiler usually pads such a struct to 80
// bytes in memory, so offsetof or sizeof need not match the file.
constexpr std::size_t C = 0, Start1 = 8, Start2 = 16, XMin = 24, XMax = 32, YMin = 40, YMax = 48,
                      Boundary = 56, Iterations = 64, Skipped = 68, StepsPerIter = 72,
                      NthIterate = 76;
// Ten records of 78 bytes put the header at 780. Eleven 2-byte fields follow it, then two formulas
// of 100 bytes from 802 and 902, which brings the palette to 1002. The palette is a count and 16
// colours, 17 bytes, so the settings start at 1019.
constexpr std::size_t kHeader = 780, kPalette = 1002, kSettings = 1019;

// GoogleTest builds a new fixture object for each test, so each test has its own ScratchDir and
// the file names used in one cannot meet those of another.
class PrmFile : public coretest::Defaults {
protected:
  ScratchDir dir;
};

// One expected field of the file. The value is a double for integers too; a double holds every
// 32-bit integer exactly, so the cast back in the loop loses nothing.
struct Expected {
  std::size_t offset;
  int size; // 8 for a double, 4 or 2 for an integer
  double value;
};

TEST_F(PrmFile, DefaultFileHoldsTheStartValuesAtTheirOffsets) {
  const std::string path = dir.file("DEFAULT.PRM");
  // The second argument is a set of bits: 1 for the parameter block, 2 for the palette and 4 for
  // the settings, so 7 writes all three. The result is 1 on success and 0 on failure, and ReadData
  // uses the same convention.
  ASSERT_EQ(WriteData(path.c_str(), 7), 1);
  const std::vector<uint8_t> bytes = ReadBytes(path);
  // 1019 bytes up to the settings plus 19 settings of 2 bytes make 1057. This has to be an ASSERT,
  // since the checks further down index the vector without a bounds check.
  ASSERT_EQ(bytes.size(), 1057u);

  // Offsets are record number times 78 plus the field's offset: Skipped of record 2 lies at 2 * 78
  // + 68 = 224 and must read 50 there. The comparisons are exact, because the doubles are stored
  // bit for bit and not as text.
  const Expected table[] = {
      // record 0: web diagram of x^2 + c; boundary max(1.4747, 2) = 2
      {0 * kRec + C, 8, -0.7},
      {0 * kRec + Start1, 8, 1.4},
      {0 * kRec + Start2, 8, 1.4},
      {0 * kRec + XMin, 8, -2},
      {0 * kRec + XMax, 8, 2},
      {0 * kRec + YMin, 8, -2},
      {0 * kRec + YMax, 8, 2},
      {0 * kRec + Boundary, 8, 2},
      {0 * kRec + Iterations, 4, 250},
      {0 * kRec + Skipped, 4, 0},
      {0 * kRec + StepsPerIter, 4, 1},
      {0 * kRec + NthIterate, 2, 1},
      // record 1: orbit over x
      {1 * kRec + C, 8, -1.41},
      {1 * kRec + Start1, 8, -2.5},
      {1 * kRec + XMax, 8, 2.5},
      // record 2: orbit over c
      {2 * kRec + C, 8, -2.5},
      {2 * kRec + XMax, 8, 0.5},
      {2 * kRec + Skipped, 4, 50},
      // record 3: complex stepwise; every boundary is computed from the
      // current record 0, so it is 2 whatever the record's own window
      {3 * kRec + XMin, 8, -3},
      {3 * kRec + YMax, 8, 2.1875},
      {3 * kRec + Iterations, 4, 0},
      {3 * kRec + Boundary, 8, 2},
      // records 5, 6, 7: the sets
      {5 * kRec + Start1, 8, -1},
      {5 * kRec + YMin, 8, -1.4375},
      {5 * kRec + Iterations, 4, 50},
      {5 * kRec + Boundary, 8, 2},
      {6 * kRec + Start1, 8, 0},
      {7 * kRec + Iterations, 4, 50000},
      {7 * kRec + NthIterate, 2, 1},
      // records 8 and 9 stay empty
      {8 * kRec + C, 8, 0},
      {9 * kRec + Boundary, 8, 0},
      {9 * kRec + NthIterate, 2, 0},
      // header
      {kHeader + 0, 2, 0},  // ComplexMode
      {kHeader + 2, 2, 0},  // RealDiagram
      {kHeader + 4, 2, 0},  // ComplexDiagram
      {kHeader + 12, 2, 0}, // RealFunction
      {kHeader + 16, 2, 0}, // CurRecord
      {kHeader + 18, 2, 1}, // Changed
      {kHeader + 20, 2, 0}, // ManualBoundary
      // settings
      {kSettings + 0, 2, 1},   // UseInteger
      {kSettings + 2, 2, 1},   // LinkSets
      {kSettings + 4, 2, 1},   // StandardMenus
      {kSettings + 6, 2, 1},   // DataBar
      {kSettings + 8, 2, 1},   // ShowAxes
      {kSettings + 10, 2, 0},  // ShowGrid
      {kSettings + 12, 2, 1},  // AxisNumbers
      {kSettings + 14, 2, 0},  // TickMarks
      {kSettings + 16, 2, 1},  // ConnectLines
      {kSettings + 18, 2, 4},  // LineWidth
      {kSettings + 20, 2, 1},  // IterCoords
      {kSettings + 22, 2, 2},  // TextSize
      {kSettings + 24, 2, 15}, // GridColor
      {kSettings + 26, 2, 4},  // GraphColor
      {kSettings + 28, 2, 7},  // DiagonalColor
      {kSettings + 30, 2, 6},  // Start1Color
      {kSettings + 32, 2, 2},  // Start2Color
      {kSettings + 34, 2, 15}, // MaxColor
      {kSettings + 36, 2, 15}, // MaxColor2
  };
  for (const Expected &e : table) {
    SCOPED_TRACE("offset " + std::to_string(e.offset));
    if (e.size == 8)
      EXPECT_EQ(LeDouble(bytes, e.offset), e.value);
    else
      EXPECT_EQ(LeInt(bytes, e.offset, e.size), static_cast<int64_t>(e.value));
  }

  // -2.0 as raw little-endian bytes, to pin the byte order itself.
  const std::vector<uint8_t> minusTwo = {0, 0, 0, 0, 0, 0, 0, 0xC0};
  // Compares the bytes directly, without LeDouble, so an error in the decoding helper cannot hide
  // one in the writer.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + XMin, bytes.begin() + XMin + 8), minusTwo);

  // Each string is built up to its first NUL, so these two lines also need the writer to store the
  // terminators. The formulas start at 780 + 22 = 802 and 100 bytes later at 902.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&bytes[802])), "x*x+c");
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&bytes[902])), "0");

  // The first byte is the number of colours, the other 16 are the colours themselves.
  const std::vector<uint8_t> palette = {16, 0, 4,  60, 5, 61, 20, 62, 2,
                                        58, 3, 57, 59, 1, 7,  56, 63};
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + kPalette, bytes.begin() + kSettings), palette);
}

// A block, palette and settings unlike the defaults in every field kind.
void FillUnusualValues() {
  // The values depend on k, so records that change places are noticed. Iterations go beyond 16
  // bits and the doubles beyond the range of a float, which shows up a field stored too narrow.
  // Everything stays inside the ranges ReadData accepts (counts from 3 and 2 upward, MaxColor 7);
  // a value it corrects would not come back identical.
  for (int k = 0; k < kRecordCount; ++k) {
    ParamRecord &r = Par.Rec[k];
    r = ParamRecord{0.1 * k - 3, 1e-300, -1e300, -k - 0.5,
                    k + 0.25,    -7.75,  7.125,  1e15,
                    100000 + k,  k,      3 + k,  static_cast<int16_t>(2 + k)};
  }
  Par.ComplexMode = 1;
  Par.RealDiagram = 5;
  Par.ComplexDiagram = 4;
  Par.StartFigure = 3;
  Par.ColorMethod = 2;
  Par.JuliaMethod = 3;
  Par.RealFunction = 6;
  Par.ComplexFunction = 0;
  Par.CurRecord = 7;
  Par.Changed = 0;
  Par.ManualBoundary = 1;
  std::strcpy(Par.Formula, "sin(x)*c-x^3");
  Par.Formula[60] = 'q'; // bytes after the NUL travel too
  std::strcpy(Par.Formula2, "z");
  Pal.size = 16;
  for (int i = 0; i < 16; ++i)
    Pal.colors[i] = static_cast<signed char>(63 - i);
  Sets.UseInteger = 0;
  Sets.LineWidth = 9;
  Sets.TextSize = 5;
  Sets.GridColor = 3;
  Sets.MaxColor = 7;
  Sets.MaxColor2 = 12;
}

TEST_F(PrmFile, ReadsBackIntoIdenticalRecords) {
  const std::string path = dir.file("A.PRM");
  FillUnusualValues();
  // The images are taken before the save and compared as bytes, which also covers what lies behind
  // the NUL of a formula; a string comparison would stop there.
  const ParamBlockImage block = ToImage(Par);
  const PaletteImage palette = ToImage(Pal);
  const SettingsImage settings = ToImage(Sets);
  ASSERT_EQ(WriteData(path.c_str(), 7), 1);
  EXPECT_EQ(ReadBytes(path).size(), kPrmFileBytes);

  // Puts other values in the globals before the read. Without this the comparison would pass even
  // if ReadData stored nothing.
  Init();
  ResetPar(3);
  ASSERT_EQ(ReadData(path.c_str(), 7), 1);
  EXPECT_EQ(ToImage(Par), block);
  EXPECT_EQ(ToImage(Pal), palette);
  EXPECT_EQ(ToImage(Sets), settings);
  EXPECT_EQ(Par.Rec[4].Iterations, 100004);
  EXPECT_EQ(Par.Rec[9].NthIterate, 11);
  EXPECT_EQ(Par.Formula[60], 'q');
  EXPECT_EQ(Sets.MaxColor2, 12);
}

TEST_F(PrmFile, ShortFileFillsWhatItHoldsAndKeepsTheRest) {
  const std::string path = dir.file("SHORT.PRM");
  FillUnusualValues();
  ASSERT_EQ(WriteData(path.c_str(), 7), 1);
  std::vector<uint8_t> full = ReadBytes(path);

  // The lengths cut at different kinds of places: nothing at all, inside a double (byte 100 is 22
  // bytes into record 1, within Start2), exactly at the end of the block, 8 bytes into the
  // palette, and 21 bytes into the settings, between the two bytes of IterCoords.
  for (std::size_t length : {std::size_t{0}, std::size_t{100}, std::size_t{1002}, std::size_t{1010},
                             std::size_t{1040}}) {
    SCOPED_TRACE("length " + std::to_string(length));
    WriteBytes(path, std::vector<uint8_t>(full.begin(), full.begin() + length));
    Init();
    ResetPar(0);
    // Lays the three images out as the file has them, so that index i means the same byte in
    // before, after and full.
    std::vector<uint8_t> before(kPrmFileBytes);
    ParamBlockImage b = ToImage(Par);
    PaletteImage p = ToImage(Pal);
    SettingsImage s = ToImage(Sets);
    std::copy(b.begin(), b.end(), before.begin());
    std::copy(p.begin(), p.end(), before.begin() + kPalette);
    std::copy(s.begin(), s.end(), before.begin() + kSettings);

    // A short file, even an empty one, counts as read and returns 1; only the bytes it holds
    // replace those in memory.
    ASSERT_EQ(ReadData(path.c_str(), 7), 1);
    std::vector<uint8_t> after(kPrmFileBytes);
    b = ToImage(Par);
    p = ToImage(Pal);
    s = ToImage(Sets);
    std::copy(b.begin(), b.end(), after.begin());
    std::copy(p.begin(), p.end(), after.begin() + kPalette);
    std::copy(s.begin(), s.end(), after.begin() + kSettings);

    for (std::size_t i = 0; i < kPrmFileBytes; ++i) {
      // The border runs per byte, not per field. At length 100 Start2 of record 1 ends up with six
      // low bytes from the file and two high bytes from memory.
      const uint8_t expected = i < length ? full[i] : before[i];
      ASSERT_EQ(after[i], expected) << "byte " << i;
    }
  }
}

TEST_F(PrmFile, PaletteAloneComesFromTheFirstSeventeenBytes) {
  const std::string path = dir.file("B.PRM");
  // Record 0's C chosen so that its first byte is a valid count of 16.
  Par.Rec[0].C = std::bit_cast<double>(uint64_t{0x3FF0'1122'3344'5510});
  ASSERT_EQ(WriteData(path.c_str(), 7), 1);
  // The constant lies in the file as 10 55 44 33 22 11 F0 3F. Read as a palette, 0x10 is the count
  // of 16 and 0x55 the first colour; the remaining colours come from Start1 and the first byte of
  // Start2.
  const std::vector<uint8_t> bytes = ReadBytes(path);
  Init();
  ResetPar(0);
  const ParamBlockImage block = ToImage(Par);
  const SettingsImage settings = ToImage(Sets);

  // With bit 2 alone the palette is read from byte 0, not from offset 1002: ReadData does not skip
  // the sections that were not asked for. The block and settings must stay as they were.
  ASSERT_EQ(ReadData(path.c_str(), 2), 1);
  const PaletteImage palette = ToImage(Pal);
  EXPECT_TRUE(std::equal(palette.begin(), palette.end(), bytes.begin()));
  EXPECT_EQ(Pal.size, 16);
  EXPECT_EQ(Pal.colors[0], 0x55);
  EXPECT_EQ(ToImage(Par), block);
  EXPECT_EQ(ToImage(Sets), settings);
}

TEST_F(PrmFile, SectionsFollowOneAnotherFromTheStart) {
  const std::string path = dir.file("C.BIN");
  std::vector<uint8_t> bytes(60);
  // Each byte is its index plus one, so a loaded value tells where it was read. The 60 bytes cover
  // a palette and settings, 17 + 38 = 55.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(i + 1);
  bytes[0] = 16;
  WriteBytes(path, bytes);

  // Palette and settings without the block: settings start at byte 17.
  ASSERT_EQ(ReadData(path.c_str(), 2 | 4), 1);
  // The last colour is byte 16, which holds 17. LineWidth is 18 bytes into the settings, so at 17
  // + 18 = 35, where 36 and 37 stand.
  EXPECT_EQ(Pal.colors[15], 17);
  EXPECT_EQ(Sets.LineWidth, 36 + 37 * 256);
  EXPECT_EQ(Sets.MaxColor, 15); // 52 + 53 * 256 is out of range, corrected

  // Settings alone: from byte 0.
  ASSERT_EQ(ReadData(path.c_str(), 4), 1);
  // Without the palette in front, LineWidth moves to byte 18, which holds 19 with 20 behind it.
  EXPECT_EQ(Sets.LineWidth, 19 + 20 * 256);
}

TEST_F(PrmFile, MissingFileOrDirectoryChangesNothing) {
  const ParamBlockImage block = ToImage(Par);
  const PaletteImage palette = ToImage(Pal);
  EXPECT_EQ(ReadData(dir.file("NONE.PRM").c_str(), 7), 0);
  // A directory must give 0 just as a missing file does, although on Linux fopen can open one for
  // reading. An empty file, by contrast, gives 1.
  EXPECT_EQ(ReadData(dir.path().c_str(), 7), 0);
  EXPECT_EQ(ToImage(Par), block);
  EXPECT_EQ(ToImage(Pal), palette);
}

// Every value a later reader relies on is in its set.
void ExpectLoadedValuesUsable() {
  EXPECT_TRUE(Par.ComplexMode == 0 || Par.ComplexMode == 1);
  EXPECT_TRUE(Par.RealDiagram >= 0 && Par.RealDiagram <= 5);
  // The numbers have a gap: 2 and 3 are not valid here, so a plain range check would let them
  // through.
  EXPECT_TRUE(Par.ComplexDiagram == 0 || Par.ComplexDiagram == 1 || Par.ComplexDiagram == 4 ||
              Par.ComplexDiagram == 5);
  EXPECT_TRUE(Par.StartFigure >= 0 && Par.StartFigure <= 3);
  EXPECT_TRUE(Par.ColorMethod >= 0 && Par.ColorMethod <= 2);
  EXPECT_TRUE(Par.JuliaMethod >= 0 && Par.JuliaMethod <= 3);
  EXPECT_TRUE(Par.RealFunction >= 0 && Par.RealFunction <= 6);
  EXPECT_EQ(Par.ComplexFunction, 0);
  EXPECT_TRUE(Par.CurRecord >= 0 && Par.CurRecord < kRecordCount);
  // Looks for the NUL within the buffer's own size; strlen would run past the end of a formula
  // that has none.
  EXPECT_NE(std::memchr(Par.Formula, 0, kFormulaSize), nullptr);
  EXPECT_NE(std::memchr(Par.Formula2, 0, kFormulaSize), nullptr);
  // The records the program draws from: 0 to 7 and the current one
  // (records 8 and 9 are carried through unchanged).
  for (int rec = 0; rec < kRecordCount; ++rec) {
    if (rec > kRecJuliaInverse && rec != Par.CurRecord)
      continue;
    const ParamRecord &r = Par.Rec[rec];
    for (double v : {r.C, r.Start1, r.Start2, r.XMin, r.XMax, r.YMin, r.YMax, r.Boundary})
      EXPECT_TRUE(std::isfinite(v));
    // Zero is allowed for Iterations, and the default records 3 and 4 hold it, while StepsPerIter
    // and NthIterate start at 1.
    EXPECT_GE(r.Iterations, 0);
    EXPECT_GE(r.Skipped, 0);
    EXPECT_GE(r.StepsPerIter, 1);
    EXPECT_GE(r.NthIterate, 1);
  }
  EXPECT_TRUE(Sets.MaxColor >= 1 && Sets.MaxColor <= 15);
  EXPECT_LE(Pal.size, 16);
  EXPECT_FALSE(std::isnan(CalcBoundary()));
}

TEST_F(PrmFile, RandomAndTruncatedFilesLoadIntoUsableRecords) {
  const std::string path = dir.file("FUZZ.PRM");
  ASSERT_EQ(WriteData(path.c_str(), 7), 1);
  const std::vector<uint8_t> valid = ReadBytes(path);
  // A fixed seed: the standard prescribes the output of mt19937, so a round that fails can be
  // repeated by its number.
  std::mt19937 random(20240611);

  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> bytes;
    if (round % 2 == 0) {
      // Pure noise of any length up to a little more than a file.
      bytes.resize(random() % 1200);
      for (uint8_t &b : bytes)
        b = static_cast<uint8_t>(random());
    } else {
      // A valid file with some bytes changed, cut at a random length.
      bytes = valid;
      // Changes up to 39 bytes; a position may come up twice. This has to precede the cut, because
      // the length can become 0 and the remainder by bytes.size() would then divide by zero. The +
      // 1 in the cut lets the full length occur as well.
      for (int n = random() % 40; n > 0; --n)
        bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
      bytes.resize(random() % (bytes.size() + 1));
    }
    WriteBytes(path, bytes);
    SCOPED_TRACE("round " + std::to_string(round));
    // The globals are not reset between rounds, so a short file is laid over what earlier rounds
    // left behind. The read must succeed whatever the bytes are.
    ASSERT_EQ(ReadData(path.c_str(), 7), 1);
    ExpectLoadedValuesUsable();
    // The checks in the helper are EXPECTs and do not stop the loop; this ends it at the first bad
    // round, before later ones add their messages.
    if (HasFailure())
      return;
  }
}

TEST_F(PrmFile, DamagedValuesAreCorrectedOnLoad) {
  const std::string path = dir.file("BAD.PRM");
  ASSERT_EQ(WriteData(path.c_str(), 7), 1);
  const std::vector<uint8_t> valid = ReadBytes(path);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();

  // One kind of damage: damage changes a copy of the valid file, check looks at the globals after
  // the load.
  struct Case {
    const char *what;
    std::function<void(std::vector<uint8_t> &)> damage;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"record outside the block, Julia by inverse iteration",
       [](auto &b) {
         // Record 42 does not exist, so the load picks the record that belongs to the diagram:
         // mode 1, diagram 4 and method 3 give record 7, as in the table for RecordFor.
         PutLe(b, kHeader + 0, 1, 2);  // C to C
         PutLe(b, kHeader + 4, 4, 2);  // Julia set
         PutLe(b, kHeader + 10, 3, 2); // inverse iteration
         PutLe(b, kHeader + 16, 42, 2);
       },
       [] { EXPECT_EQ(Par.CurRecord, kRecJuliaInverse); }},
      {"negative record, orbit over c",
       [](auto &b) {
         // The valid file has ComplexMode 0, so diagram 5 leads to record 2. The cast stores -1 as
         // FF FF.
         PutLe(b, kHeader + 2, 5, 2);
         PutLe(b, kHeader + 16, static_cast<uint16_t>(-1), 2);
       },
       [] { EXPECT_EQ(Par.CurRecord, kRecOrbitC); }},
      {"diagram and method numbers outside their tables",
       [](auto &b) {
         // Most are one past the last valid number; ComplexDiagram 2 falls in the gap between 1
         // and 4. Each must fall back to 0.
         PutLe(b, kHeader + 0, 2, 2);
         PutLe(b, kHeader + 2, 6, 2);
         PutLe(b, kHeader + 4, 2, 2);
         PutLe(b, kHeader + 6, 4, 2);
         PutLe(b, kHeader + 8, 3, 2);
         PutLe(b, kHeader + 10, 9, 2);
         PutLe(b, kHeader + 12, 7, 2);
         PutLe(b, kHeader + 14, 1, 2);
       },
       [] {
         for (int16_t v : {Par.ComplexMode, Par.RealDiagram, Par.ComplexDiagram, Par.StartFigure,
                           Par.ColorMethod, Par.JuliaMethod, Par.RealFunction, Par.ComplexFunction})
           EXPECT_EQ(v, 0);
       }},
      {"formula without its NUL",
       [](auto &b) { std::fill(b.begin() + 802, b.begin() + 1002, static_cast<uint8_t>('x')); },
       [] {
         // The fill covers both buffers of 100 bytes. The load puts a NUL in the last byte of
         // each, which leaves 99 characters.
         EXPECT_EQ(std::strlen(Par.Formula), 99u);
         EXPECT_EQ(std::strlen(Par.Formula2), 99u);
       }},
      {"non-finite values take the function's defaults",
       [=](auto &b) {
         PutLe(b, kHeader + 12, 2, 2); // c cos(x)
         PutDouble(b, 1 * kRec + Start1, nan);
         PutDouble(b, 1 * kRec + YMax, -inf);
         PutDouble(b, 6 * kRec + XMin, inf);
         PutDouble(b, 9 * kRec + C, nan);
       },
       [] {
         // Start1 and YMax come from the defaults of function 2, the one named in the damaged
         // file. The file was saved with function 0, which is why the finite C stays -1.41 and
         // does not become 3, function 2's default.
         EXPECT_EQ(Par.Rec[1].Start1, 0.5);
         EXPECT_EQ(Par.Rec[1].YMax, 5);
         EXPECT_EQ(Par.Rec[1].C, -1.41); // finite values are kept
         EXPECT_EQ(Par.Rec[6].XMin, -2);
         EXPECT_TRUE(std::isnan(Par.Rec[9].C)); // record 9 is carried through as it is
       }},
      {"a lost boundary is proposed anew", [=](auto &b) { PutDouble(b, 0 * kRec + Boundary, nan); },
       [] { EXPECT_EQ(Par.Rec[0].Boundary, 2); }},
      {"counts below their minimum",
       [](auto &b) {
         PutLe(b, 0 * kRec + StepsPerIter, 0, 4);
         PutLe(b, 0 * kRec + NthIterate, static_cast<uint16_t>(-5), 2);
         PutLe(b, 2 * kRec + Iterations, static_cast<uint32_t>(-1), 4);
         PutLe(b, 2 * kRec + Skipped, static_cast<uint32_t>(-7), 4);
         PutLe(b, kSettings + 34, 0, 2);
       },
       [] {
         EXPECT_EQ(Par.Rec[0].StepsPerIter, 1);
         EXPECT_EQ(Par.Rec[0].NthIterate, 1);
         EXPECT_EQ(Par.Rec[2].Iterations, 0);
         EXPECT_EQ(Par.Rec[2].Skipped, 0);
         // A MaxColor of 0 goes to 15, not to the nearest valid value 1; the counts above do go to
         // their minimum.
         EXPECT_EQ(Sets.MaxColor, 15);
       }},
      {"colour count above 15", [](auto &b) { PutLe(b, kSettings + 34, 16, 2); },
       [] { EXPECT_EQ(Sets.MaxColor, 15); }},
      {"switches other than 0 and 1 read as on",
       [](auto &b) {
         // Any value but 0 becomes 1, negative ones included, and 0 stays 0.
         PutLe(b, kSettings + 2, static_cast<uint16_t>(-1), 2); // LinkSets
         PutLe(b, kSettings + 4, 2, 2);                         // StandardMenus
         PutLe(b, kSettings + 6, 0, 2);                         // DataBar
         PutLe(b, kSettings + 20, 7, 2);                        // IterCoords
       },
       [] {
         EXPECT_EQ(Sets.LinkSets, 1);
         EXPECT_EQ(Sets.StandardMenus, 1);
         EXPECT_EQ(Sets.DataBar, 0);
         EXPECT_EQ(Sets.IterCoords, 1);
       }},
      {"palette count above 16", [](auto &b) { b[kPalette] = 200; },
       [] { EXPECT_EQ(Pal.size, 16); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = valid;
    c.damage(bytes);
    WriteBytes(path, bytes);
    // Starts each case from the default values, so that a correction made in one case cannot make
    // the next one pass.
    Init();
    ResetPar(0);
    ASSERT_EQ(ReadData(path.c_str(), 7), 1);
    c.check();
    ExpectLoadedValuesUsable();
  }
}

// Records 8 and 9 belong to no diagram: whatever they hold (counts of 0,
// negative counts, non-finite values, any bytes) comes back byte for byte
// from a load and a save. Named as the current record, one is repaired.
TEST_F(PrmFile, RecordsEightAndNineGoThroughALoadUnchanged) {
  const std::string path = dir.file("SPARE.PRM");
  ASSERT_EQ(WriteData(path.c_str(), 7), 1);
  std::vector<uint8_t> bytes = ReadBytes(path);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  PutLe(bytes, 8 * kRec + StepsPerIter, 0, 4);
  PutLe(bytes, 8 * kRec + NthIterate, 0, 2);
  PutLe(bytes, 8 * kRec + Iterations, static_cast<uint32_t>(-3), 4);
  PutDouble(bytes, 8 * kRec + C, nan);
  PutDouble(bytes, 8 * kRec + Boundary, -std::numeric_limits<double>::infinity());
  std::mt19937 random(9);
  for (std::size_t at = 9 * kRec; at < 10 * kRec; ++at)
    bytes[at] = static_cast<uint8_t>(random());
  // Set after the random bytes, which would otherwise overwrite them. Counts of 0 are values the
  // load corrects in records 0 to 7, so they show that record 9 is left alone.
  PutLe(bytes, 9 * kRec + StepsPerIter, 0, 4);
  PutLe(bytes, 9 * kRec + NthIterate, 0, 2);
  WriteBytes(path, bytes);
  Init();
  ResetPar(0);
  ASSERT_EQ(ReadData(path.c_str(), 7), 1);
  ASSERT_EQ(WriteData(path.c_str(), 7), 1);
  const std::vector<uint8_t> again = ReadBytes(path);
  ASSERT_EQ(again.size(), bytes.size());
  // Compared as bytes because record 8 holds a NaN, which is unequal even to itself, and the noise
  // in record 9 may decode to one.
  for (std::size_t at = 8 * kRec; at < 10 * kRec; ++at)
    EXPECT_EQ(again[at], bytes[at]) << "byte " << at;

  // The same damaged bytes, now with record 8 as the current one: its 0 counts become 1, -3
  // iterations become 0 and the NaN in C becomes 0. Record 9 still keeps its NthIterate of 0.
  PutLe(bytes, kHeader + 16, 8, 2); // CurRecord 8
  WriteBytes(path, bytes);
  ASSERT_EQ(ReadData(path.c_str(), 7), 1);
  EXPECT_EQ(Par.Rec[8].StepsPerIter, 1);
  EXPECT_EQ(Par.Rec[8].NthIterate, 1);
  EXPECT_EQ(Par.Rec[8].Iterations, 0);
  EXPECT_EQ(Par.Rec[8].C, 0);
  EXPECT_EQ(Par.Rec[9].NthIterate, 0);
  ExpectLoadedValuesUsable();
}

TEST_F(PrmFile, SaveIntoAnUnwritableDirectoryKeepsTheOldFile) {
  const std::string path = dir.file("OLD.PRM");
  ASSERT_EQ(WriteData(path.c_str(), 7), 1);
  const std::vector<uint8_t> old = ReadBytes(path);
  // Makes the memory differ from the file, so that even a partly written save would be seen in the
  // comparison.
  FillUnusualValues();

  // Takes away only the write permission of the directory. On POSIX systems the existing file
  // could still be opened for writing, so the 0 expected below holds only for a save that must
  // create a new file beside it.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read |
                                               std::filesystem::perms::owner_exec);
  // Root may write in spite of the permission bits, and then the save would succeed; the probe
  // finds this out and skips the test.
  std::FILE *probe = std::fopen(dir.file("probe").c_str(), "wb");
  if (probe != nullptr) {
    std::fclose(probe);
    GTEST_SKIP() << "this user may write into a read-only directory";
  }
  EXPECT_EQ(WriteData(path.c_str(), 7), 0);
  EXPECT_EQ(ReadBytes(path), old);
}

TEST_F(PrmFile, FailedSaveReportsFailureAndSuccessLeavesNoTemporaryFile) {
  const std::string path = dir.file("OLD.PRM");
  ASSERT_EQ(WriteData(path.c_str(), 7), 1);
  const std::vector<uint8_t> old = ReadBytes(path);

  // Two ways to fail: the target is itself a directory, and the directory for the target does not
  // exist.
  EXPECT_EQ(WriteData(dir.path().c_str(), 7), 0);
  EXPECT_EQ(WriteData(dir.file("no/such/dir.prm").c_str(), 7), 0);
  EXPECT_EQ(ReadBytes(path), old);

  // A save of the block alone replaces the longer file completely; no palette or settings of the
  // earlier save remain behind it.
  ASSERT_EQ(WriteData(path.c_str(), 1), 1);
  EXPECT_EQ(ReadBytes(path).size(), kParamBlockBytes);
  int entries = 0;
  for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(dir.path()))
    ++entries;
  // Only OLD.PRM may be left in the directory, after the failed saves as well as the successful
  // ones.
  EXPECT_EQ(entries, 1);
}

} // namespace
