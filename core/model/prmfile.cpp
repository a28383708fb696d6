// Parameter and palette files: byte images of the records, the load-time
// corrections, and reading and writing the sections.
#include "core/model/prmfile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "core/model/boundary.h"
#include "core/model/safefile.h"
#include "eval/bit_cast.h"
#include "files/files.h"

namespace {

// Little-endian writer over a byte image.
class Writer {
public:
  explicit Writer(uint8_t *out) : out_(out) {}
  void U16(uint16_t v) {
    for (int i = 0; i < 2; ++i)
      out_[pos_++] = static_cast<uint8_t>(v >> (8 * i));
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out_[pos_++] = static_cast<uint8_t>(v >> (8 * i));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i)
      out_[pos_++] = static_cast<uint8_t>(v >> (8 * i));
  }
  void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F64(double v) { U64(BitCast<uint64_t>(v)); }
  void Bytes(const void *data, std::size_t n) {
    std::memcpy(out_ + pos_, data, n);
    pos_ += n;
  }
  std::size_t Pos() const { return pos_; }

private:
  uint8_t *out_;
  std::size_t pos_ = 0;
};

// Little-endian reader over a byte image.
class Reader {
public:
  explicit Reader(const uint8_t *in) : in_(in) {}
  uint16_t U16() {
    uint16_t v = 0;
    for (int i = 0; i < 2; ++i)
      v = static_cast<uint16_t>(v | (in_[pos_++] << (8 * i)));
    return v;
  }
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
      v |= static_cast<uint32_t>(in_[pos_++]) << (8 * i);
    return v;
  }
  uint64_t U64() {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
      v |= static_cast<uint64_t>(in_[pos_++]) << (8 * i);
    return v;
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  double F64() { return BitCast<double>(U64()); }
  void Bytes(void *data, std::size_t n) {
    std::memcpy(data, in_ + pos_, n);
    pos_ += n;
  }
  std::size_t Pos() const { return pos_; }

private:
  const uint8_t *in_;
  std::size_t pos_ = 0;
};

// The sixteen-bit header fields of the block, in file order.
template <typename Block, typename Fn> void ForEachHeaderField(Block &b, Fn fn) {
  fn(b.ComplexMode);
  fn(b.RealDiagram);
  fn(b.ComplexDiagram);
  fn(b.StartFigure);
  fn(b.ColorMethod);
  fn(b.JuliaMethod);
  fn(b.RealFunction);
  fn(b.ComplexFunction);
  fn(b.CurRecord);
  fn(b.Changed);
  fn(b.ManualBoundary);
}

// The nineteen settings fields, in file order.
template <typename Settings, typename Fn> void ForEachSetting(Settings &s, Fn fn) {
  fn(s.UseInteger);
  fn(s.LinkSets);
  fn(s.StandardMenus);
  fn(s.DataBar);
  fn(s.ShowAxes);
  fn(s.ShowGrid);
  fn(s.AxisNumbers);
  fn(s.TickMarks);
  fn(s.ConnectLines);
  fn(s.LineWidth);
  fn(s.IterCoords);
  fn(s.TextSize);
  fn(s.GridColor);
  fn(s.GraphColor);
  fn(s.DiagonalColor);
  fn(s.Start1Color);
  fn(s.Start2Color);
  fn(s.MaxColor);
  fn(s.MaxColor2);
}

// The eight doubles of a record, in file order.
template <typename Record, typename Fn> void ForEachDouble(Record &r, Fn fn) {
  fn(r.C);
  fn(r.Start1);
  fn(r.Start2);
  fn(r.XMin);
  fn(r.XMax);
  fn(r.YMin);
  fn(r.YMax);
  fn(r.Boundary);
}

} // namespace

ParamBlockImage ToImage(const ParamBlock &block) {
  ParamBlockImage image{};
  Writer w(image.data());
  for (const ParamRecord &r : block.Rec) {
    ForEachDouble(r, [&](double v) { w.F64(v); });
    w.I32(r.Iterations);
    w.I32(r.Skipped);
    w.I32(r.StepsPerIter);
    w.I16(r.NthIterate);
  }
  ForEachHeaderField(block, [&](int16_t v) { w.I16(v); });
  w.Bytes(block.Formula, kFormulaSize);
  w.Bytes(block.Formula2, kFormulaSize);
  return image;
}

void FromImage(const ParamBlockImage &image, ParamBlock &block) {
  Reader rd(image.data());
  for (ParamRecord &r : block.Rec) {
    ForEachDouble(r, [&](double &v) { v = rd.F64(); });
    r.Iterations = rd.I32();
    r.Skipped = rd.I32();
    r.StepsPerIter = rd.I32();
    r.NthIterate = rd.I16();
  }
  ForEachHeaderField(block, [&](int16_t &v) { v = rd.I16(); });
  rd.Bytes(block.Formula, kFormulaSize);
  rd.Bytes(block.Formula2, kFormulaSize);
}

PaletteImage ToImage(const PaletteRecord &palette) {
  PaletteImage image{};
  image[0] = palette.size;
  for (int i = 0; i < 16; ++i)
    image[1 + i] = static_cast<uint8_t>(palette.colors[i]);
  return image;
}

void FromImage(const PaletteImage &image, PaletteRecord &palette) {
  palette.size = image[0];
  for (int i = 0; i < 16; ++i)
    palette.colors[i] = static_cast<signed char>(image[1 + i]);
}

SettingsImage ToImage(const SettingsRecord &settings) {
  SettingsImage image{};
  Writer w(image.data());
  ForEachSetting(settings, [&](int16_t v) { w.I16(v); });
  return image;
}

void FromImage(const SettingsImage &image, SettingsRecord &settings) {
  Reader rd(image.data());
  ForEachSetting(settings, [&](int16_t &v) { v = rd.I16(); });
}

namespace {

void ToZeroUnless(int16_t &field, bool valid) {
  if (!valid)
    field = 0;
}

void TerminateText(char (&text)[kFormulaSize]) {
  if (std::memchr(text, '\0', kFormulaSize) == nullptr)
    text[kFormulaSize - 1] = '\0';
}

// Replaces the non-finite doubles of record rec by the defaults of the
// function that record belongs to; returns whether the boundary was among
// them.
bool RepairDoubles(ParamBlock &block, int16_t rec) {
  ParamRecord &r = block.Rec[rec];
  bool damaged = false;
  ForEachDouble(r, [&](double v) { damaged = damaged || !std::isfinite(v); });
  if (!damaged)
    return false;

  // Real records follow the real function (the formula has no defaults of
  // its own, so it takes those of x^2 + c); the complex records are z^2 + c.
  int16_t function = kFunSquare;
  if (rec <= kRecOrbitC && block.RealFunction != kFunFormula)
    function = block.RealFunction;
  ParamRecord defaults{};
  DefaultRecord(function, rec, defaults); // records 8 and 9 keep the zeros

  const bool boundaryDamaged = !std::isfinite(r.Boundary);
  double *fields[] = {&r.C, &r.Start1, &r.Start2, &r.XMin, &r.XMax, &r.YMin, &r.YMax};
  const double values[] = {defaults.C,    defaults.Start1, defaults.Start2, defaults.XMin,
                           defaults.XMax, defaults.YMin,   defaults.YMax};
  for (std::size_t i = 0; i < std::size(fields); ++i)
    if (!std::isfinite(*fields[i]))
      *fields[i] = values[i];
  return boundaryDamaged;
}

} // namespace

void RepairParamBlock(ParamBlock &b) {
  ToZeroUnless(b.ComplexMode, b.ComplexMode == kRealMode || b.ComplexMode == kComplexMode);
  ToZeroUnless(b.RealDiagram, b.RealDiagram >= kWebDiagram && b.RealDiagram <= kOrbitOverC);
  ToZeroUnless(b.ComplexDiagram,
               b.ComplexDiagram == kComplexStepwise || b.ComplexDiagram == kComplexInverse ||
                   b.ComplexDiagram == kJuliaSet || b.ComplexDiagram == kMandelbrotSet);
  ToZeroUnless(b.StartFigure, b.StartFigure >= kFigPoint && b.StartFigure <= kFigCircle);
  ToZeroUnless(b.ColorMethod, b.ColorMethod >= kColorByStart && b.ColorMethod <= kColorSingle);
  ToZeroUnless(b.JuliaMethod, b.JuliaMethod >= kJuliaFilled && b.JuliaMethod <= kJuliaInverseIter);
  ToZeroUnless(b.RealFunction, b.RealFunction >= kFunSquare && b.RealFunction <= kFunFormula);
  ToZeroUnless(b.ComplexFunction, b.ComplexFunction == kFunSquare);
  if (b.CurRecord < 0 || b.CurRecord >= kRecordCount)
    b.CurRecord = RecordFor(b);

  TerminateText(b.Formula);
  TerminateText(b.Formula2);

  // Records 8 and 9 belong to no diagram and go through files byte for
  // byte, unless the block names one of them as the current record: that
  // one is drawn from, so it is made usable like the others.
  bool boundaryDamaged[kRecordCount] = {};
  for (int16_t rec = 0; rec < kRecordCount; ++rec) {
    if (rec > kRecJuliaInverse && rec != b.CurRecord)
      continue;
    boundaryDamaged[rec] = RepairDoubles(b, rec);
    ParamRecord &r = b.Rec[rec];
    if (r.Iterations < 0)
      r.Iterations = 0;
    if (r.Skipped < 0)
      r.Skipped = 0;
    if (r.StepsPerIter < 1)
      r.StepsPerIter = 1;
    if (r.NthIterate < 1)
      r.NthIterate = 1;
  }

  // A lost boundary is proposed anew from the repaired record, as if it
  // were current and the bound were not the user's.
  ParamBlock probe = b;
  probe.ManualBoundary = 0;
  for (int16_t rec = 0; rec < kRecordCount; ++rec) {
    if (!boundaryDamaged[rec])
      continue;
    const double bound = CalcBoundaryFor(probe, rec);
    b.Rec[rec].Boundary = std::isfinite(bound) ? bound : 1e15;
  }
}

void RepairSettings(SettingsRecord &s) {
  if (s.MaxColor < 1 || s.MaxColor > 15)
    s.MaxColor = 15;
  // The switches are 0 or 1; any other value reads as on. Left as it was,
  // a value such as 2 would never become 0 by switching it (the menu style
  // would stay standard for good).
  for (int16_t *flag : {&s.UseInteger, &s.LinkSets, &s.StandardMenus, &s.DataBar, &s.ShowAxes,
                        &s.ShowGrid, &s.AxisNumbers, &s.TickMarks, &s.ConnectLines, &s.IterCoords})
    if (*flag != 0)
      *flag = 1;
}

void RepairPalette(PaletteRecord &p) {
  if (p.size > 16)
    p.size = 16;
}

namespace {

// Reads the next section over the image of a record, so that short data
// changes only the bytes it holds.
template <std::size_t N>
void ReadSection(const std::vector<uint8_t> &bytes, std::size_t &pos,
                 std::array<uint8_t, N> &image) {
  const std::size_t n = std::min(N, bytes.size() - pos);
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(pos), n, image.begin());
  pos += n;
}

template <std::size_t N> bool WriteSection(std::FILE *file, const std::array<uint8_t, N> &image) {
  return std::fwrite(image.data(), 1, N, file) == N;
}

// The first bytes of a file, as many as the records can take.
bool ReadHead(const char *path, std::vector<uint8_t> &bytes) {
  std::FILE *file = std::fopen(path, "rb");
  if (file == nullptr)
    return false;
  bytes.resize(kPrmFileBytes);
  std::size_t got = 0;
  while (got < bytes.size()) {
    const std::size_t n = std::fread(bytes.data() + got, 1, bytes.size() - got, file);
    if (n == 0)
      break;
    got += n;
  }
  bytes.resize(got);
  std::fclose(file);
  return true;
}

} // namespace

std::vector<uint8_t> PrmImage() {
  std::vector<uint8_t> bytes;
  const ParamBlockImage block = ToImage(Par);
  const PaletteImage palette = ToImage(Pal);
  const SettingsImage settings = ToImage(Sets);
  bytes.insert(bytes.end(), block.begin(), block.end());
  bytes.insert(bytes.end(), palette.begin(), palette.end());
  bytes.insert(bytes.end(), settings.begin(), settings.end());
  return bytes;
}

void ReadSections(const std::vector<uint8_t> &bytes, int16_t sections) {
  std::size_t pos = 0;
  if (sections & kSectionParams) {
    ParamBlockImage image = ToImage(Par);
    ReadSection(bytes, pos, image);
    FromImage(image, Par);
    RepairParamBlock(Par);
  }
  if (sections & kSectionPalette) {
    PaletteImage image = ToImage(Pal);
    ReadSection(bytes, pos, image);
    FromImage(image, Pal);
    RepairPalette(Pal);
  }
  if (sections & kSectionSettings) {
    SettingsImage image = ToImage(Sets);
    ReadSection(bytes, pos, image);
    FromImage(image, Sets);
    RepairSettings(Sets);
  }
}

int16_t ReadData(const char *path, int16_t sections) {
  if (path == nullptr)
    return 0;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec))
    return 0;
  std::vector<uint8_t> bytes;
  if (!ReadHead(path, bytes))
    return 0;
  ReadSections(bytes, sections);
  return 1;
}

int16_t WriteData(const char *path, int16_t sections) {
  if (path == nullptr)
    return 0;
  const bool textMode = (sections & kSectionEPSPortrait) && (sections & kSectionEPSLandscape);
  const bool ok = WriteFileSafely(
      path,
      [sections](std::FILE *file) {
        bool written = true;
        if (sections & kSectionParams)
          written = WriteSection(file, ToImage(Par)) && written;
        if (sections & kSectionPalette)
          written = WriteSection(file, ToImage(Pal)) && written;
        if (sections & kSectionSettings)
          written = WriteSection(file, ToImage(Sets)) && written;
        if (sections & kSectionPCX)
          written = WritePCX(file) == 1 && written;
        if (sections & kSectionEPSPortrait)
          WriteEPS(file, 0);
        if (sections & kSectionEPSLandscape)
          WriteEPS(file, 1);
        return written;
      },
      textMode);
  return ok ? 1 : 0;
}
