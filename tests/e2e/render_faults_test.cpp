// quirnel-render never dies of a signal and never destroys what was at its
// output path: every size the usage accepts draws or is refused with a
// message, a fault while drawing ends in the program's fault text, damaged
// inputs end in a message, a failed write leaves the old file, link or
// device as it was, and too little memory ends in "not enough memory".
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/model/prmfile.h"
#include "core/model/records.h"
#include "platform/base64.h"
#include "platform/png_image.h"
#include "replay_harness.h"
#include "tests/support/damaged_png.h"

namespace {

namespace fs = std::filesystem;
using replay_e2e::RunResult;
using replay_e2e::Scratch;

const fs::path kLessons = fs::path(QUIRNEL_SOURCE_DIR) / "lessons";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

std::string ReadBytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

RunResult Render(const Scratch &dir, const std::vector<std::string> &args) {
  return dir.run_args(QUIRNEL_RENDER, args);
}

// quirnel-render run by sh after the given limits (ulimit options).
RunResult RenderLimited(const Scratch &dir, const std::string &limits,
                        const std::vector<std::string> &args) {
  // The harness puts the command in single quotes: none inside. A write
  // that waits for a reader (a pipe) ends after a minute.
  std::string command = limits + "; exec timeout 60 \"" + std::string(QUIRNEL_RENDER) + "\"";
  for (const std::string &arg : args)
    command += " \"" + arg + "\"";
  return dir.run_args("/bin/sh", {"-c", command});
}

// Ends as a program should: 0, or 1 or 2 with a message of its own.
void ExpectOrderlyEnd(const RunResult &run, const std::string &what) {
  EXPECT_TRUE(run.status == 0 || run.status == 1 || run.status == 2)
      << what << ": status " << run.status << "\n"
      << run.err;
  if (run.status != 0) {
    EXPECT_NE(run.err.find("quirnel-render: "), std::string::npos) << what << "\n" << run.err;
  }
}

TEST(RenderFaults, EverySizeTheUsageAcceptsDrawsOrIsRefused) {
  struct Size {
    std::vector<std::string> args;
    int status; // for every lesson that needs no mouse
  };
  const Size sizes[] = {
      {{"--size", "1x100"}, 2},                 // one column: no window to compute
      {{"--size", "640x21"}, 2},                // one row above the data bar
      {{"--no-databar", "--size", "640x1"}, 2}, // one row
      {{"--size", "2x22"}, 0},                  // the smallest window with the bar
      {{"--no-databar", "--size", "2x2"}, 0},   // and without it
      {{"--no-databar", "--size", "640x2"}, 0},
  };
  Scratch dir;
  for (const auto &entry : fs::directory_iterator(kLessons)) {
    if (entry.path().extension() != ".PRM")
      continue;
    const std::string lesson = entry.path().string();
    const bool mouse = entry.path().filename() == "CIRKEL.PRM"; // stepwise complex
    for (const Size &size : sizes) {
      std::vector<std::string> args = size.args;
      args.insert(args.end(), {lesson, "out.png"});
      const std::string what = entry.path().filename().string() + " " + args[args.size() - 3];
      const RunResult run = Render(dir, args);
      ExpectOrderlyEnd(run, what);
      EXPECT_EQ(run.status, mouse ? 2 : size.status) << what << "\n" << run.err;
      EXPECT_EQ(dir.exists("out.png"), run.status == 0) << what;
      fs::remove(dir.path() / "out.png");
    }
  }
}

// A file whose drawing faults (a start value of 1e300 in the Mandelbrot
// set) ends in the fault text the program shows, exit 1.
TEST(RenderFaults, AFaultWhileDrawingEndsInTheFaultText) {
  Scratch dir;
  Init();
  ResetPar(0);
  ASSERT_EQ(ReadData((kLessons / "MANDEL.PRM").c_str(), kSectionAll), 1);
  Cur().Start1 = 1e300;
  ASSERT_EQ(WriteData((dir.path() / "fault.prm").c_str(), kSectionAll), 1);
  for (const char *size : {"64x48", "640x480"}) {
    const RunResult run = Render(dir, {"--size", size, "fault.prm", "out.png"});
    EXPECT_EQ(run.status, 1) << size << "\n" << run.err;
    EXPECT_NE(run.err.find("quirnel-render: Er is een fout opgetreden tijdens het itereren van een "
                           "functie. Waarschijnlijk een waarde die buiten bereik is getreden.\n"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(dir.exists("out.png"));
  }
}

// Damaged parameter files (lessons with bytes of their values and of the
// block's header changed at random; the counts stay, so that no file asks
// for hours of work) and pictures whose parameters are 1057 bytes of
// garbage (but for the counts).
TEST(RenderFaults, DamagedInputsEndInAMessage) {
  Scratch dir;
  std::vector<fs::path> lessons;
  for (const auto &entry : fs::directory_iterator(kLessons))
    if (entry.path().extension() == ".PRM")
      lessons.push_back(entry.path());
  std::sort(lessons.begin(), lessons.end());
  std::mt19937 random(22);
  for (int n = 0; n < 48; ++n) {
    std::string prm = ReadBytes(lessons[static_cast<std::size_t>(n) % lessons.size()]);
    for (int k = 0; k < 40; ++k) {
      // A record's doubles (bytes 0..63 of 78), or the block past the records.
      const std::size_t at = random() % 2 == 0 ? 78 * (random() % 10) + random() % 64
                                               : 780 + random() % (prm.size() - 780);
      prm[at] = static_cast<char>(random());
    }
    dir.write("damaged.prm", prm);
    const RunResult run = Render(dir, {"--size", "64x48", "damaged.prm", "out.png"});
    ExpectOrderlyEnd(run, "damaged file " + std::to_string(n));

    std::vector<uint8_t> garbage(kPrmFileBytes);
    for (uint8_t &b : garbage)
      b = static_cast<uint8_t>(random());
    // Counts of a few hundred at most (each record's bytes 64 to 77).
    for (std::size_t rec = 0; rec < 10; ++rec)
      for (std::size_t at = 78 * rec + 64; at < 78 * rec + 78; ++at)
        garbage[at] = at % 4 == (78 * rec) % 4 ? static_cast<uint8_t>(random() % 200) : 0;
    const uint8_t pixels[4] = {};
    const uint32_t rgb[16] = {};
    std::string error;
    ASSERT_TRUE(pc::write_indexed_png(
        (dir.path() / "garbage.png").string(), 2, 2, pixels, rgb,
        {{"Quirnel parameters", pc::base64_encode(garbage.data(), garbage.size())}}, error));
    ExpectOrderlyEnd(Render(dir, {"--size", "64x48", "garbage.png", "out.png"}),
                     "garbage picture " + std::to_string(n));
  }
}

// What a path is before the write, to compare after it.
struct Node {
  bool exists = false;
  fs::file_type type = fs::file_type::none;
  std::string bytes;
};

Node Look(const fs::path &path) {
  Node n;
  std::error_code ec;
  const fs::file_status s = fs::symlink_status(path, ec);
  n.exists = !ec && fs::exists(s);
  n.type = s.type();
  if (n.exists && fs::is_regular_file(fs::status(path, ec)))
    n.bytes = ReadBytes(path);
  return n;
}

// Output paths of every kind, written with and without a write failure
// (a file-size limit of 4 KiB, below the picture's size, with SIGXFSZ
// ignored so that the write reports EFBIG). After a failure the old bytes
// and every node are as they were; a path that is no regular file is
// refused without being touched.
TEST(RenderFaults, AFailedWriteLeavesWhatWasAtTheOutputPath) {
  struct Kind {
    const char *name;
    bool replaced; // written when the write succeeds
  };
  const Kind kinds[] = {{"file", true},       {"link", true},  {"dangling link", true},
                        {"directory", false}, {"fifo", false}, {"device", false}};
  for (const Kind &kind : kinds) {
    for (const bool failing : {true, false}) {
      SCOPED_TRACE(std::string(kind.name) + (failing ? ", failing" : ", succeeding"));
      Scratch dir;
      const fs::path out = dir.path() / "out.png", target = dir.path() / "target.png";
      const std::string old = "the old picture";
      const std::string name = kind.name;
      if (name == "file") {
        dir.write("out.png", old);
      } else if (name == "link") {
        dir.write("target.png", old);
        fs::create_symlink("target.png", out);
      } else if (name == "dangling link") {
        fs::create_symlink("target.png", out);
      } else if (name == "directory") {
        fs::create_directory(out);
      } else if (name == "fifo") {
        ASSERT_EQ(mkfifo(out.c_str(), 0644), 0);
      } else if (mknod(out.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
        continue; // a device node of our own (like /dev/full) needs root
      }
      const Node outBefore = Look(out), targetBefore = Look(target);
      const RunResult run =
          RenderLimited(dir, failing ? "trap \"\" XFSZ; ulimit -f 8" : "true",
                        {"--size", "640x480", (kLessons / "LOGIS28.PRM").string(), "out.png"});
      const Node outAfter = Look(out), targetAfter = Look(target);
      EXPECT_EQ(outAfter.type, outBefore.type) << run.err;
      if (!kind.replaced || failing) {
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("quirnel-render: cannot write out.png: "), std::string::npos)
            << run.err;
        EXPECT_EQ(outAfter.bytes, outBefore.bytes);
        EXPECT_EQ(targetAfter.exists, targetBefore.exists);
        EXPECT_EQ(targetAfter.bytes, targetBefore.bytes);
      } else {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(dir.png("out.png").ok);
      }
      // No temporary file is left beside it.
      int entries = 0;
      for ([[maybe_unused]] const auto &entry : fs::directory_iterator(dir.path()))
        entries += entry.path().filename().string().rfind("~qrn", 0) == 0;
      EXPECT_EQ(entries, 0);
    }
  }
}

// Under an address-space limit the picture, its copies or the workers may
// not fit: the run ends in "not enough memory" (exit 1) or draws on the
// threads it could start, never in an abort.
TEST(RenderFaults, TooLittleMemoryEndsInAMessage) {
  if (kAddressSanitizer)
    GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than any limit";
  Scratch dir;
  const std::string mandel = (kLessons / "MANDEL.PRM").string();
  bool refused = false;
  for (const int megabytes : {40, 64, 96, 160, 256}) {
    for (const char *size : {"64x48", "640x480", "16384x16384"}) {
      const std::string what = std::to_string(megabytes) + " MB, " + size;
      const RunResult run = RenderLimited(dir, "ulimit -v " + std::to_string(megabytes * 1024),
                                          {"--size", size, mandel, "out.png"});
      ExpectOrderlyEnd(run, what);
      if (run.status == 1) {
        EXPECT_NE(run.err.find("quirnel-render: not enough memory"), std::string::npos)
            << what << "\n"
            << run.err;
        refused = true;
      }
    }
  }
  EXPECT_TRUE(refused); // 16384 x 16384 never fits in 256 MB
}

// A 63-byte picture whose second chunk claims 2^30 bytes is damaged, not a
// request for a gigabyte.
TEST(RenderFaults, AShortPictureWithAHugeChunkIsDamaged) {
  Scratch dir;
  const uint8_t pixels[4] = {};
  const uint32_t rgb[16] = {};
  std::string error;
  ASSERT_TRUE(
      pc::write_indexed_png((dir.path() / "good.png").string(), 2, 2, pixels, rgb, {}, error));
  dir.write("huge.png", PngWithOversizedChunk(dir.read("good.png"), 1u << 30));
  const RunResult run =
      RenderLimited(dir, kAddressSanitizer ? "true" : "ulimit -v 300000", {"huge.png", "out.png"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("quirnel-render: huge.png holds no parameters"), std::string::npos)
      << run.err;
}

} // namespace
