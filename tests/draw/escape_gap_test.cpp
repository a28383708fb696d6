// No drawing goes deaf: over records that make the diagrams slow (the
// graph of the 32767th iterate with denormal values, runs of two thousand
// million steps), the longest time between two looks at the keyboard stays
// under 100 ms (in a release build), and ESC ends the drawing.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/model/globals.h"
#include "core/model/history.h"
#include "core/model/records.h"
#include "core/pictures/dispatcher.h"
#include "eval/fpfault.h"
#include "platform/pc.h"
#include "tests/support/test_backend.h"
#include "ui/bgiext.h"

namespace {

using Clock = std::chrono::steady_clock;

// Records the longest gap between two keyboard checks or waits. For the
// first 300 ms every wait gets ENTER (the key box, the steps); after that
// ESC comes at the next check and at every wait.
class GapBackend : public testsupport::QuietBackend {
public:
  Clock::time_point start = Clock::now(), last = start;
  double longestMs = 0;
  int escWaits = 0;

  void poll() override {
    if (look() && !escSent_) {
      pc::push_key(27, 1);
      escSent_ = true;
    }
  }
  void wait() override {
    if (!look()) {
      pc::push_key(13, 28);
      return;
    }
    if (++escWaits > 200)
      throw std::runtime_error("the drawing ignores ESC");
    pc::push_key(27, 1);
  }
  uint32_t now_ms() override {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
  }

private:
  // Notes the gap; true once ESC is due.
  bool look() {
    const Clock::time_point now = Clock::now();
    longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
    return now - start > std::chrono::milliseconds(300);
  }
  bool escSent_ = false;
};

// The sanitizer build computes many times slower (checkpoints a long
// orbit column publishes are about a hundredth of a second apart in a
// release build, near a second there): it is held to not going deaf for
// seconds, the release build to the tenth of a second.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kLongestGapMs = 2000, kLongestRunMs = 8000;
#else
constexpr double kLongestGapMs = 100, kLongestRunMs = 2000;
#endif

constexpr double kDenormal = 1e-310;
constexpr int32_t kHuge = 2000000000;

struct SlowRecord {
  const char *what;
  int16_t complexMode, diagram;
  std::function<void()> set; // on Par and its current record
};

void PrintTo(const SlowRecord &record, std::ostream *out) {
  *out << record.what;
}

void DenormalIterate(const char *formula) {
  if (formula) {
    Par.RealFunction = kFunFormula;
    std::strcpy(Par.Formula, formula);
  }
  ParamRecord &r = Cur();
  r.C = r.Start1 = r.Start2 = kDenormal;
  r.XMin = r.YMin = -kDenormal;
  r.XMax = r.YMax = kDenormal;
  r.NthIterate = 32767;
  r.Iterations = 20;
}

class EscapeGap : public ::testing::TestWithParam<SlowRecord> {};

struct GapRun {
  double longestMs, totalMs;
};

// One drawing of the record until ESC ends it.
GapRun DrawUntilEsc(const SlowRecord &record) {
  GapBackend backend;
  pc::reset_machine();
  pc::set_backend(&backend);
  Crt = GetGraphMode();
  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");
  std::vector<uint8_t> copy(static_cast<size_t>(GetScreenSize()));
  Screen = copy.data();
  PlaneSize = static_cast<uint16_t>(copy.size() / 4);
  JuliaVisible = 0;
  Init();
  ResetPar(0);
  Hist(1);
  Par.ComplexMode = record.complexMode;
  if (record.complexMode == kRealMode)
    Par.RealDiagram = record.diagram;
  else
    Par.ComplexDiagram = record.diagram;
  Par.CurRecord = RecordFor(Par);
  record.set();
  Par.Changed = 1;
  fp_clear();
  backend.start = backend.last = Clock::now();
  try {
    Tekenen(0, record.diagram);
  } catch (const FloatFault &) {
  }
  fp_clear();
  const double total =
      std::chrono::duration<double, std::milli>(Clock::now() - backend.start).count();
  Screen = nullptr;
  pc::set_backend(nullptr);
  return {backend.longestMs, total};
}

// A drawing that forgets the keyboard does so every time; a gap from the
// machine being busy elsewhere (tests run in parallel) does not come back,
// so a record gets three tries.
TEST_P(EscapeGap, TheKeyboardIsNeverLeftAloneForLong) {
  const SlowRecord &record = GetParam();
  GapRun run{};
  for (int attempt = 0; attempt < 3; ++attempt) {
    run = DrawUntilEsc(record);
    if (run.longestMs < kLongestGapMs && run.totalMs < kLongestRunMs)
      break;
  }
  EXPECT_LT(run.longestMs, kLongestGapMs) << record.what;
  EXPECT_LT(run.totalMs, kLongestRunMs) << record.what; // ESC ended it
}

const SlowRecord kSlowRecords[] = {
    {"web diagram, x*x+c", kRealMode, kWebDiagram, [] { DenormalIterate("x*x+c"); }},
    {"web diagram, x^2+c", kRealMode, kWebDiagram, [] { DenormalIterate(nullptr); }},
    {"iteration values", kRealMode, kIterValues, [] { DenormalIterate("x*x+c"); }},
    {"step diagram", kRealMode, kStepDiagram, [] { DenormalIterate("x*x+c"); }},
    {"web and step diagram", kRealMode, kWebAndStep, [] { DenormalIterate("x*x+c"); }},
    {"web diagram, one long run of steps", kRealMode, kWebDiagram,
     [] {
       Cur().Iterations = kHuge;
       Cur().StepsPerIter = kHuge;
     }},
    {"orbit diagram over x", kRealMode, kOrbitOverX,
     [] {
       Cur().Iterations = kHuge;
       Cur().Skipped = kHuge - 10;
     }},
    {"orbit diagram over c", kRealMode, kOrbitOverC,
     [] {
       Cur().Iterations = kHuge;
       Cur().Skipped = kHuge - 10;
     }},
    {"Julia set by inverse iteration", kComplexMode, kJuliaSet,
     [] {
       Par.JuliaMethod = kJuliaInverseIter;
       Par.CurRecord = RecordFor(Par);
       Cur().Iterations = kHuge;
     }},
};

INSTANTIATE_TEST_SUITE_P(SlowRecords, EscapeGap, ::testing::ValuesIn(kSlowRecords),
                         [](const auto &info) { return "record" + std::to_string(info.index); });

} // namespace
