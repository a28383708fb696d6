/*
 * Turns the current parameter block into texts that travel inside a saved PNG, and loads it back
 * from there. PictureTexts pairs the base64 form of PrmImage with the line from
 * DescribeParameters; it is registered as a callback, so both are made from the state at the time
 * it runs. On the way back ReadParameterFile sends a PNG through PrmImageOfPng to ReadSections and
 * anything else to ReadData. The description is not read back.
 */
#include "core/model/picture_params.h"

#include <algorithm>
#include <cstdio>

#include "core/model/diagram_title.h"
#include "core/model/prmfile.h"
#include "core/model/records.h"
#include "core/model/safefile.h"
#include "platform/base64.h"
#include "platform/snapshot.h"
#include "text/catalogue.h"

namespace {

const char *const kRealFunctions[] = {"x^2 + c",   "frac(cx)",           "c*cos(x)",
                                      "cx(1 - x)", "-cx^3 + (c + 1)x^2", "c(1 - |2x - 1|)"};
const Txt kJuliaMethods[] = {Txt::DescFilled, Txt::DescEscape, Txt::DescScan, Txt::DescInverse};

// The result is cut at 127 characters. Callers with one number pass 0 for b, which a format with a
// single conversion ignores.
std::string Format(const char *format, double a, double b) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// The user's formula as far as it is printable text.
std::string FormulaText() {
  std::string text;
  // Stops at the first zero byte or at the end of the array, so a formula that fills it needs no
  // terminator.
  for (char c : Par.Formula) {
    if (c == '\0')
      break;
    // Bytes from 128 up become '?' whether char is signed or not: they are then either below 32 or
    // above 126.
    text += c >= 32 && c < 127 ? c : '?';
  }
  return text;
}

} // namespace

std::string DescribeParameters() {
  const bool complex = Par.ComplexMode == kComplexMode;
  const int kind = complex ? Par.ComplexDiagram : Par.RealDiagram;
  const ParamRecord &r = Cur();
  std::string line = DiagramTitle(complex, kind);
  if (complex) {
    line += "; z^2 + c";
    // The same two fields are z0 for the Mandelbrot set and c for the other kinds; 0.25 and -0.5
    // print as "0.25 -0.5i".
    if (kind == kMandelbrotSet)
      line += Format("; z0 = %.10g %+.10gi", r.Start1, r.Start2);
    else
      line += Format("; c = %.10g %+.10gi", r.Start1, r.Start2);
    // A method outside 0..3 adds no words, which keeps the table index in range.
    if (kind == kJuliaSet && Par.JuliaMethod >= 0 && Par.JuliaMethod < 4)
      line += std::string("; ") + Tx(kJuliaMethods[Par.JuliaMethod]);
    line += Format("; window re %.10g .. %.10g", r.XMin, r.XMax);
    line += Format(", im %.10g .. %.10g", r.YMin, r.YMax);
  } else {
    const int f = Par.RealFunction;
    line += "; f(x) = ";
    line += f >= 0 && f < 6 ? kRealFunctions[f] : FormulaText();
    if (kind == kOrbitOverC) {
      line += Format("; x0 = %.10g", r.Start1, 0);
      line += Format("; c %.10g .. %.10g", r.XMin, r.XMax);
    } else {
      line += Format("; c = %.10g", r.C, 0);
      if (kind == kOrbitOverX)
        line += Format("; x %.10g .. %.10g", r.XMin, r.XMax);
      else if (r.Start1 == r.Start2)
        line += Format("; x0 = %.10g", r.Start1, 0);
      else
        line += Format("; x0 = %.10g and %.10g", r.Start1, r.Start2);
      // The orbit diagram over x has already given its x range above, in place of a start value.
      if (kind != kOrbitOverX)
        line += Format("; window x %.10g .. %.10g", r.XMin, r.XMax);
    }
    line += Format(", y %.10g .. %.10g", r.YMin, r.YMax);
  }
  line += Format("; %.0f iterations", static_cast<double>(r.Iterations), 0);
  return line;
}

std::vector<pc::PngText> PictureTexts() {
  const std::vector<uint8_t> image = PrmImage();
  return {{kParamsKeyword, pc::base64_encode(image.data(), image.size())},
          {kDescriptionKeyword, DescribeParameters()}};
}

void RegisterSnapshotParameters() {
  pc::set_snapshot_provider(PictureTexts);
  pc::set_snapshot_file_writer([](const std::string &name,
                                  const std::function<bool(std::FILE *)> &write,
                                  std::string &error) {
    return WriteFileSafely(name.c_str(), write, false, ExistingFile::Keep, error);
  });
}

bool PrmImageOfPng(const char *path, std::vector<uint8_t> &image) {
  std::vector<pc::PngText> texts;
  std::string error;
  if (!pc::read_png_texts(path, texts, error))
    return false;
  for (const pc::PngText &text : texts) {
    if (text.keyword != kParamsKeyword)
      continue;
    // The first text with the keyword decides: if it does not decode to exactly kPrmFileBytes
    // bytes, later ones are not tried and image stays unchanged.
    auto bytes = pc::base64_decode(text.text);
    if (!bytes || bytes->size() != kPrmFileBytes)
      return false;
    image = std::move(*bytes);
    return true;
  }
  return false;
}

namespace {

bool StartsAsPng(const char *path) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::FILE *file = std::fopen(path, "rb");
  if (file == nullptr)
    return false;
  uint8_t head[8] = {};
  const bool png = std::fread(head, 1, 8, file) == 8 && std::equal(head, head + 8, kSignature);
  std::fclose(file);
  return png;
}

} // namespace

int16_t ReadParameterFile(const char *path, int16_t sections) {
  // The null test comes first, so fopen never gets a null path.
  if (path == nullptr || !StartsAsPng(path))
    return ReadData(path, sections);
  // A picture saved by the snapshot key or quirnel-render carries the whole
  // file image inside; without it, or damaged, it cannot be opened.
  std::vector<uint8_t> image;
  if (!PrmImageOfPng(path, image))
    return 0;
  ReadSections(image, sections);
  return 1;
}
