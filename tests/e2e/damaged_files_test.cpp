// Damaged or foreign parameter files, loaded with -f and drawn: whatever the
// bytes, the program must load them, draw the picture they describe (or stop
// it with ESC) and keep waiting for the user, never crash or hang.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/model/prmfile.h"
#include "core/model/records.h"
#include "replay_harness.h"

namespace {

struct Kind {
  const char *name;
  int16_t complexMode;
  int16_t diagram;
  int16_t juliaMethod;
};

const Kind kKinds[] = {
    {"web", kRealMode, kWebDiagram, 0},
    {"values", kRealMode, kIterValues, 0},
    {"steps", kRealMode, kStepDiagram, 0},
    {"web and steps", kRealMode, kWebAndStep, 0},
    {"orbit over x", kRealMode, kOrbitOverX, 0},
    {"orbit over c", kRealMode, kOrbitOverC, 0},
    {"complex stepwise", kComplexMode, kComplexStepwise, 0},
    {"complex inverse", kComplexMode, kComplexInverse, 0},
    {"julia filled", kComplexMode, kJuliaSet, kJuliaFilled},
    {"julia escape", kComplexMode, kJuliaSet, kJuliaEscape},
    {"julia scan", kComplexMode, kJuliaSet, kJuliaScan},
    {"julia inverse", kComplexMode, kJuliaSet, kJuliaInverseIter},
    {"mandelbrot", kComplexMode, kMandelbrotSet, kJuliaEscape},
};

// The bytes of a .PRM file describing the given kind with default values.
std::string DefaultFileOf(const Kind &kind, const std::string &dir) {
  Init();
  ResetPar(0);
  Par.ComplexMode = kind.complexMode;
  if (kind.complexMode == kRealMode)
    Par.RealDiagram = kind.diagram;
  else
    Par.ComplexDiagram = kind.diagram;
  Par.JuliaMethod = kind.juliaMethod;
  Par.CurRecord = RecordFor(Par);
  const std::string path = dir + "/base.prm";
  EXPECT_EQ(WriteData(path.c_str(), kSectionAll), 1);
  std::FILE *file = std::fopen(path.c_str(), "rb");
  std::string bytes(kPrmFileBytes, '\0');
  const size_t got = file ? std::fread(bytes.data(), 1, bytes.size(), file) : 0;
  if (file)
    std::fclose(file);
  bytes.resize(got);
  return bytes;
}

// Draws the picture from the menus, stops a long drawing at once, and leaves
// its interaction with ESC; the script then ends while the program waits.
const char *kDrawScript = R"(
key SPACE
key DOWN
key DOWN
key DOWN
key DOWN
key ENTER
key j
now key ESC
snap drawn.txt
key ESC
key ESC
key ESC
key ESC
key ESC
)";

} // namespace

TEST(DamagedFiles, LoadAndDrawWithoutCrashOrHang) {
  std::mt19937 random(20261222);
  for (const Kind &kind : kKinds) {
    replay_e2e::Scratch scratch;
    std::string base;
    {
      char dir[] = "/tmp/quirnel-prm-XXXXXX";
      ASSERT_NE(mkdtemp(dir), nullptr);
      base = DefaultFileOf(kind, dir);
      std::filesystem::remove_all(dir);
    }
    ASSERT_EQ(base.size(), static_cast<size_t>(kPrmFileBytes));
    for (int trial = 0; trial < 4; ++trial) {
      std::string bytes = base;
      // Damage a handful of bytes anywhere, sometimes many, sometimes none.
      const int damaged = trial == 0 ? 0 : (trial == 3 ? 200 : 12);
      for (int i = 0; i < damaged; ++i)
        bytes[random() % bytes.size()] = static_cast<char>(random() & 0xFF);
      if (trial == 2)
        bytes.resize(random() % bytes.size());
      scratch.write("damaged.prm", bytes);
      const replay_e2e::RunResult run =
          scratch.run(QUIRNEL_REPLAY, kDrawScript, {"--timeout", "30"}, {"-fdamaged.prm"});
      // 3: the script ended while the program waits; 0: a stray key left it.
      EXPECT_TRUE(run.status == 3 || run.status == 0)
          << kind.name << ", trial " << trial << ": status " << run.status << "\n"
          << run.err.substr(0, 2000);
      // The undamaged file must really reach its picture.
      if (trial == 0) {
        EXPECT_EQ(scratch.read("drawn.txt"), "[graphics 640x480]\n") << kind.name;
      }
    }
  }
}

// Pictures that carry no parameters, or damaged ones, are refused as a file
// that cannot be opened.
TEST(DamagedFiles, PicturesWithoutParametersAreRefused) {
  replay_e2e::Scratch dir;
  EXPECT_EQ(dir.run(QUIRNEL_REPLAY, "key SPACE\nkey F12\n").status, 3);
  const std::string good = dir.read("quirnel-0001.png");
  ASSERT_GT(good.size(), 1000u);
  EXPECT_EQ(dir.run(QUIRNEL_REPLAY, "snap plain.png\n").status, 3);
  std::string flipped = good;
  flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 1);
  const std::size_t text = good.find("Quirnel parameters");
  ASSERT_NE(text, std::string::npos);
  std::string shortened = good; // a base64 letter less: no longer 1057 bytes
  shortened.erase(text + 30, 4);
  const struct {
    const char *name;
    std::string bytes;
  } cases[] = {{"cut.png", good.substr(0, good.size() / 2)},
               {"flipped.png", flipped},
               {"shortened.png", shortened},
               {"plain.png", dir.read("plain.png")}};
  for (const auto &c : cases) {
    dir.write(c.name, c.bytes);
    const replay_e2e::RunResult run =
        dir.run(QUIRNEL_REPLAY, "key ESC\n", {}, {"-f" + std::string(c.name)});
    EXPECT_EQ(run.status, 30) << c.name;
    EXPECT_EQ(run.out, "Fout opgetreden bij openen van " + std::string(c.name) + "\n") << c.name;
  }
}
