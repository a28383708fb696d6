/*
 * Turns a parameter file, or a PNG that carries parameters, into a picture or a CSV file without a
 * user at the keyboard. quirnel_render_main parses the options, fills the shared Par and Sets from
 * the input, applies the options to them, then calls WriteOrbitData or RenderLoaded. RenderLoaded
 * queues the keys a diagram waits for, draws on the headless screen and encodes the frame. Errors
 * leave through Fail, which throws the exit code as pc::ProgramExit.
 */
#include "core/render/render_picture.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>

#include "core/model/picture_params.h"
#include "core/model/prmfile.h"
#include "core/model/records.h"
#include "core/model/safefile.h"
#include "core/pictures/dispatcher.h"
#include "core/render/orbit_data.h"
#include "core/screens/fault_message.h"
#include "draw/coordrecord.h"
#include "draw/fractal.h"
#include "eval/fixed.h"
#include "eval/fpfault.h"
#include "files/lesson_folder.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/paper_palette.h"
#include "platform/pc.h"
#include "platform/png_image.h"
#include "text/catalogue.h"
#include "ui/screen.h"

namespace {

// Exit codes: a file that cannot be read or written 1; a bad command line,
// or a diagram that cannot be drawn without the user, 2.
enum { kExitOk = 0, kExitFile = 1, kExitUsage = 2 };

const char kNoMemory[] = "not enough memory for a picture of this size";

// The smallest window a diagram can be computed in: two columns and two
// rows (the window's corners are its first and last pixel).
constexpr int kMinSide = 2;

const char kUsage[] =
    "usage: quirnel-render [--size WxH] [--stretch] [--scale auto|N] [--no-databar]\n"
    "                      [--palette screen|paper] [--lang nl|en] [--quiet|--progress]\n"
    "                      INPUT.PRM|INPUT.png OUTPUT.png\n"
    "       quirnel-render [--size WxH] --data OUTPUT.csv INPUT.PRM|INPUT.png\n"
    "  --size WxH     the picture's size in pixels, 2 to 16384 each way (default 640x480);\n"
    "                 the data bar takes 20 rows of the height; the plane keeps the\n"
    "                 screen's aspect: where W:H is not 4:3, more of the plane is shown\n"
    "                 across or up\n"
    "  --stretch      the window's plane rectangle stretched onto W x H instead\n"
    "  --scale        texts, ticks, lines and marks this many times as large as on the\n"
    "                 screen; auto (default): the nearest whole number to H / 480\n"
    "  --no-databar   without the data bar at the bottom\n"
    "  --palette      screen: the program's colours (default); paper: white background,\n"
    "                 black axes and texts, light colours darkened, for printing\n"
    "  --lang         the language of the data bar's texts and the PNG Description: nl\n"
    "                 (Dutch, default) or en (English); the locale is never read\n"
    "  --quiet        no progress bar\n"
    "  --progress     instead of the bar, a line \"N%\" on stderr at every percent\n"
    "  --data FILE    no picture: the orbit of a web, step or iteration-value diagram\n"
    "                 (n,x[,x2]), or per column of an orbit diagram value,period,lyapunov\n";

// A non-empty data selects the CSV file and leaves output empty; otherwise ParseOptions fills both
// input and output.
struct Options {
  int width = 640, height = 480;
  bool stretch = false;
  int scale = 0; // 0: auto
  bool dataBar = true;
  bool paper = false;
  bool quiet = false;
  bool progressLines = false;
  std::string input, output;
  std::string data; // --data: the CSV file written instead of a picture
};

// Leaves by exception, so callers have no error value to test and local objects are destroyed as
// the stack unwinds.
[[noreturn]] void Fail(int code, const std::string &message, bool usage = false) {
  std::fprintf(stderr, "quirnel-render: %s\n", message.c_str());
  if (usage)
    std::fputs(kUsage, stderr);
  throw pc::ProgramExit{code};
}

[[noreturn]] void Usage(const std::string &message) {
  Fail(kExitUsage, message, true);
}

bool ParseSide(std::string_view text, int &side) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), side);
  // The whole text has to be consumed: "640px" stops at the p and is refused, as are an empty
  // text, a leading plus sign or a space.
  return ec == std::errc() && end == text.data() + text.size() && side >= kMinSide &&
         side <= pc::kMaxScreenSide;
}

void ParseSize(const std::string &text, Options &o) {
  // The first x splits the text, so "800x600x2" leaves "600x2" for the height, which ParseSide
  // refuses.
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos || !ParseSide(std::string_view(text).substr(0, x), o.width) ||
      !ParseSide(std::string_view(text).substr(x + 1), o.height))
    Usage("--size needs WIDTHxHEIGHT, each 2 to 16384 pixels, not '" + text + "'");
}

void ParseScale(const std::string &text, Options &o) {
  if (text == "auto") {
    o.scale = 0;
    return;
  }
  // A typed 0 is refused, because 0 in Options already stands for auto.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), o.scale);
  if (ec != std::errc() || end != text.data() + text.size() || o.scale < 1 ||
      o.scale > pc::kMaxOverlayScale)
    Usage("--scale is auto or a whole number 1 to " + std::to_string(pc::kMaxOverlayScale) +
          ", not '" + text + "'");
}

// The nearest whole factor of H / 480, at least 1.
int AutoScale(int height) {
  // Adding half of 480 before the whole division rounds to the nearest: 719 gives 1, 720 gives 2.
  // A height of 200 would give 0, which max raises to 1.
  return std::max(1, static_cast<int>((height + 240) / 480));
}

Options ParseOptions(int argc, char **argv) {
  Options o;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--size" || arg == "--palette" || arg == "--scale" || arg == "--lang" ||
        arg == "--data") {
      if (i + 1 >= argc)
        Usage(arg + " needs a value");
      // The next argument is taken whatever it looks like, so "--size --quiet" fails as a bad
      // size.
      const std::string value = argv[++i];
      // The last two branches belong to --palette, since the four other options are caught before
      // them. The language is set at once instead of being kept in Options.
      if (arg == "--size")
        ParseSize(value, o);
      else if (arg == "--scale")
        ParseScale(value, o);
      else if (arg == "--lang" && (value == "nl" || value == "en"))
        SetLanguage(value == "en" ? Language::English : Language::Dutch);
      else if (arg == "--lang")
        Usage("--lang is nl or en, not '" + value + "'");
      else if (arg == "--data")
        o.data = value;
      else if (value == "screen" || value == "paper")
        o.paper = value == "paper";
      else
        Usage("--palette is screen or paper, not '" + value + "'");
    } else if (arg == "--stretch") {
      o.stretch = true;
    } else if (arg == "--no-databar") {
      o.dataBar = false;
    } else if (arg == "--quiet") {
      o.quiet = true;
    } else if (arg == "--progress") {
      o.progressLines = true;
    } else if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      throw pc::ProgramExit{kExitOk};
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone dash has length 1, so it is not taken for an option but counts as a file name.
      Usage("unknown option " + arg);
    } else {
      files.push_back(arg);
    }
  }
  // Tested after the loop, so --data may stand before or after the input file. Its own value is
  // the output path, which leaves one file name to expect.
  if (!o.data.empty()) {
    if (files.size() != 1)
      Usage("--data needs one input file");
    o.input = files[0];
    return o;
  }
  if (files.size() != 2)
    Usage("needs an input file and an output file");
  o.input = files[0];
  o.output = files[1];
  return o;
}

// Goes by the first four bytes, not by the file's name. A file that cannot be opened or is shorter
// counts as no PNG.
bool IsPngFile(const std::string &path) {
  std::FILE *file = std::fopen(path.c_str(), "rb");
  if (!file)
    return false;
  unsigned char head[4] = {};
  const bool png = std::fread(head, 1, 4, file) == 4 && std::memcmp(head, "\x89PNG", 4) == 0;
  std::fclose(file);
  return png;
}

// Loads the input as -f does; refuses what the program would only take as
// a damaged file: a .PRM file of another size, a picture without parameters.
void LoadInput(const std::string &path) {
  // With an error_code these filesystem calls report failure through it instead of throwing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    Fail(kExitFile, "cannot open " + path);
  const bool png = IsPngFile(path);
  // On failure the size is the largest value of its type, so the message shows 0 instead. A PNG
  // may have any size, hence the test for other files alone.
  const auto size = std::filesystem::file_size(path, ec);
  if (!png && (ec || size != kPrmFileBytes))
    Fail(kExitFile, path + " is no parameter file (a .PRM file holds 1057 bytes, this one " +
                        std::to_string(ec ? 0 : size) + ")");
  // A result of 0 means that nothing was taken from the file; for a PNG that points to its
  // contents, for a file of the right size to opening it.
  if (ReadParameterFile(path.c_str(), kSectionAll) == 0)
    Fail(kExitFile, png ? path + " holds no parameters (or is damaged)" : "cannot open " + path);
}

// The keys that walk a stepwise real diagram through its steps: one to
// close the key box, one per step (ENTER draws it), then ESC.
void QueueSteps(pc::HeadlessBackend &backend, const ParamRecord &r) {
  // Rounds up, so that a last, shorter group of steps gets its key too: 10 iterations at 4 per key
  // give 13 / 4 = 3 keys. A count of zero or less is taken as 1, which also avoids dividing by
  // zero.
  const long perKey = r.StepsPerIter > 0 ? r.StepsPerIter : 1;
  const long keys = (static_cast<long>(r.Iterations) + perKey - 1) / perKey;
  backend.queue_keys(13, 28, 1);
  backend.queue_keys(13, 28, keys);
  backend.queue_keys(27, 1, 1);
  // The total includes the closing key and ESC: 3 step keys make 5.
  backend.expect(keys + 2, 0);
}

// The keyboard checks of a drawing: one per row, column or point.
long ExpectedChecks(bool complex, int kind, const Options &o) {
  const ParamRecord &r = Cur();
  // The same window as the drawing's, built from the largest pixel coordinates, which are one less
  // than the sizes.
  const CoordRecord w = BuildCoordRecord(r.XMin, r.XMax, r.YMin, r.YMax, false, false, o.width - 1,
                                         o.height - 1, Sets.DataBar ? DataBarHeight() : 0);
  if (!complex)
    return w.PixRight + 2;
  // Inverse iteration works point by point, not by rows, so its iterations are the measure.
  if (kind == kJuliaSet && Par.JuliaMethod == kJuliaInverseIter)
    return r.Iterations;
  long rows = 0;
  // The first and last row of a pass both count: rows 0 to 479 add 480.
  for (const FractalPass &pass : FloatRowPlan(w, kind == kMandelbrotSet ? 1 : 0, r.Start2))
    rows += pass.last - pass.first + 1;
  return rows;
}

// The picture on paper: colour 0 white, the marked overlay (axes, ticks,
// numbers) and the data bar's texts in the drawing colour black as ink,
// every other colour as paper_palette prints it.
std::vector<uint8_t> PaperPixels(const pc::Frame &frame) {
  // Works on a copy; the frame keeps its screen colours.
  std::vector<uint8_t> pixels = frame.pixels;
  const uint8_t *marks = pc::overlay_marks();
  const auto ink = static_cast<uint8_t>(getmaxcolor());
  const std::size_t width = static_cast<std::size_t>(frame.width);
  // The index of the data bar's first pixel: 640 x 480 with a bar of 20 rows gives 460 * 640 =
  // 294400. Without a bar it equals the number of pixels, so no pixel counts as bar. The max keeps
  // a negative row from becoming a huge unsigned index.
  const std::size_t barFrom =
      static_cast<std::size_t>(std::max(0, frame.height - (Sets.DataBar ? DataBarHeight() : 0))) *
      width;
  // The drawing colour also occurs inside the diagram itself. There it stays as it is unless
  // marked, and the paper palette decides how it prints; in the bar every pixel of that colour
  // becomes ink. marks may be null, and then the bar alone is changed.
  for (std::size_t i = 0; i < pixels.size(); ++i)
    if (pixels[i] == ink && (i >= barFrom || (marks && marks[i])))
      pixels[i] = pc::kPaperInk;
  return pixels;
}

} // namespace

namespace {

// Draws the loaded file on the headless screen and writes the picture.
int RenderLoaded(const Options &o, pc::HeadlessBackend *backend) {
  const bool complex = Par.ComplexMode == kComplexMode;
  const int kind = complex ? Par.ComplexDiagram : Par.RealDiagram;
  // Refused before a screen is set up, as no queue of keys can stand in for the mouse.
  if (complex && kind < kJuliaSet)
    Fail(kExitUsage, "stepwise complex iteration draws with the mouse; open " + o.input +
                         " in quirnel to draw it");
  const int barHeight = Sets.DataBar ? kDataBarHeight : 0;
  if (o.height - barHeight < kMinSide)
    Usage("--size " + std::to_string(o.width) + "x" + std::to_string(o.height) +
          " leaves no room for the picture above the data bar (" + std::to_string(barHeight) +
          " rows): the height must be " + std::to_string(barHeight + kMinSide) +
          " or more, or use --no-databar");

  // Size and marking are set before the screen is opened and drawn on; PaperPixels later depends
  // on the marks made during the drawing.
  pc::set_headless_screen(o.width, o.height);
  pc::set_overlay_marking(o.paper);
  InitScreen(1, -1);
  if (backend) {
    // The stepwise kinds wait for keys, so these have to be in the queue before DrawDiagram
    // starts. The other diagrams get no keys, just the number of keyboard checks by which progress
    // is measured.
    if (!complex && kind <= kWebAndStep)
      QueueSteps(*backend, Cur());
    else
      backend->expect(0, ExpectedChecks(complex, kind, o));
    // The bar needs a terminal on standard error, so a redirected log stays free of it; the
    // percent lines do not depend on one.
    backend->show_progress(!o.quiet && isatty(STDERR_FILENO));
    backend->progress_lines(o.progressLines);
  }
  CoordRecord w;
  int16_t result = 0;
  const bool drawn = DrawDiagram(0, static_cast<int16_t>(kind), w, result);
  // Progress ends before the result is judged, so an error message does not run into the bar.
  if (backend)
    backend->finish_progress();
  // A result of -2 is reported as lack of memory, -1 as a formula that cannot be computed; both
  // stop before an output file is written.
  if (!drawn || result == -2)
    Fail(kExitFile, kNoMemory);
  if (result == -1)
    Fail(kExitFile, "the formula of " + o.input + " cannot be computed");

  pc::Frame frame;
  pc::render(frame, true);
  const std::vector<pc::PngText> texts = PictureTexts();
  std::vector<uint8_t> paperPixels;
  if (o.paper)
    paperPixels = PaperPixels(frame);
  // Both palettes go with the same colour indices; for paper the pixels have been changed
  // separately by PaperPixels.
  const std::vector<uint32_t> rgb =
      o.paper ? pc::paper_palette(frame.rgb) : std::vector<uint32_t>(frame.rgb, frame.rgb + 16);
  // Points into one of two local vectors, which have to stay alive and unchanged until the write
  // below is done.
  const uint8_t *pixels = o.paper ? paperPixels.data() : frame.pixels.data();
  std::string error;
  const auto write = [&](std::FILE *file) {
    std::string why;
    return pc::write_indexed_png(file, frame.width, frame.height, pixels, rgb, texts, why);
  };
  // The encoder runs as a callback, so its false result and a failure of the file itself both end
  // here.
  if (!WriteFileSafely(o.output.c_str(), write, false, ExistingFile::Replace, error))
    Fail(kExitFile, "cannot write " + o.output + ": " + error);
  return kExitOk;
}

} // namespace

int quirnel_render_main(int argc, char **argv) {
  // Parsed before anything is set up, so a bad command line ends without loading a file.
  const Options o = ParseOptions(argc, argv);
  pc::HeadlessBackend *backend = pc::headless_backend();
  try {
    // Defaults come first and the file is read over them; in the other order ResetPar would wipe
    // what was loaded.
    Init();
    ResetPar(0);
    LoadInput(LessonOrFile(o.input)); // a bare name that is not here: the lesson
    Par.Changed = 1;
    // A setting of 0 stays off; any other value is replaced by what WhatCpu returns.
    if (Sets.UseInteger != 0)
      Sets.UseInteger = WhatCpu();
    // The option can turn the bar off but not on: without it the setting stays as it was.
    if (!o.dataBar)
      Sets.DataBar = 0;
    // The window of the picture at this size, also for --data's columns.
    pc::set_overlay_scale(o.scale > 0 ? o.scale : AutoScale(o.height));
    // Scale and aspect have to be settled before BuildCoordRecord runs in either branch below.
    SetKeepScreenAspect(!o.stretch);
    if (!o.data.empty()) {
      std::string message;
      const int code = WriteOrbitData(o.data, o.width, o.height, message);
      if (code != kExitOk)
        Fail(code, message);
      return kExitOk;
    }
    return RenderLoaded(o, backend);
  } catch (const FloatFault &) {
    // As the program's main menu does, in one line on standard error.
    if (backend)
      backend->finish_progress();
    // The ProgramExit thrown here goes on to the caller, since a handler does not catch what its
    // neighbour throws.
    Fail(kExitFile, FaultText());
  } catch (const std::bad_alloc &) {
    // The screen, its copies, the frame or the image data.
    if (backend)
      backend->finish_progress();
    Fail(kExitFile, kNoMemory);
  }
}
