// No screen ignores ESC: an escaped orbit of a stepwise real diagram that
// stands still between two key reads, a stepwise complex figure that
// escapes before it ever waits, and runs of millions of steps between two
// key reads (values from a parameter file) all answer ESC, and the user
// gets back to the main menu with a bounded number of beeps.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/model/prmfile.h"
#include "core/model/records.h"
#include "startup_replay.h"

namespace {

constexpr int32_t kHuge = 2000000000;

// Past the logo, "Grafiek tekenen" of the loaded diagram, J.
const std::string kDrawLoaded =
    "key SPACE\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey j\n";
// After the diagram has taken ESC: the two opening screens and the key box
// of the finished picture, the parameter form, then the main menu.
const std::string kBackToMainMenu = "key ESC\nkey ESC\nkey ESC\nkey ESC\nsnap menu.txt\n";

// A parameter file of x*x + c with the values that `set` gives the
// current record of the chosen diagram.
void WritePrm(const e2e::ReplayDir &dir, int16_t complexMode, int16_t diagram,
              const std::function<void(ParamRecord &)> &set, int16_t startFigure = 0,
              int16_t juliaMethod = kJuliaFilled) {
  Init();
  ResetPar(0);
  Par.ComplexMode = complexMode;
  Par.JuliaMethod = juliaMethod;
  if (complexMode == kRealMode)
    Par.RealDiagram = diagram;
  else
    Par.ComplexDiagram = diagram;
  Par.StartFigure = startFigure;
  Par.CurRecord = RecordFor(Par);
  Par.Changed = 1;
  set(Par.Rec[Par.CurRecord]);
  ASSERT_EQ(WriteData((dir.path() / "RUN.PRM").c_str(), kSectionAll), 1);
}

struct Beeps {
  int escape = 0;   // 1000 Hz for 150 ms: the first escape (or the complex picture's end)
  int further = 0;  // 1000 Hz for 20 ms
  int finished = 0; // 1500 Hz: the finished real picture
  int other = 0;
};

Beeps ReadBeeps(const e2e::ReplayDir &dir) {
  Beeps b;
  for (const std::string &line : dir.lines("sound.log")) {
    if (line == "sound 1000 150")
      ++b.escape;
    else if (line == "sound 1000 20")
      ++b.further;
    else if (line == "sound 1500 150")
      ++b.finished;
    else
      ++b.other;
  }
  return b;
}

void ExpectMainMenu(const e2e::ReplayDir &dir, const e2e::RunResult &run, const std::string &what) {
  EXPECT_EQ(run.status, 3) << what;
  EXPECT_EQ(e2e::At(dir.lines("menu.txt"), 8, 23), "HOOFD MENU:") << what;
}

e2e::RunResult RunLogged(const e2e::ReplayDir &dir, const std::string &script, bool fromFile) {
  std::vector<std::string> options;
  if (fromFile)
    options.push_back("-fRUN.PRM");
  return dir.run(script, options, "--timeout 30 --sound-log sound.log");
}

// A single orbit of a stepwise real diagram that leaves the boundary in the
// middle of a run of steps stands still: the first escape beeps 150 ms,
// then each key is read at once, ENTER beeps 20 ms and ESC leaves.
struct EscapeCase {
  const char *name;
  int16_t diagram;
  double c, start;
  int32_t steps;
};

const EscapeCase kEscapeCases[] = {
    {"web diagram", kWebDiagram, 1, 1.4, 2},
    {"iteration values", kIterValues, 1, 1.4, 2},
    {"step diagram", kStepDiagram, 0.5, 1.4, 3},
    {"web and step diagram", kWebAndStep, 1, 1.4, 2},
};

// The help box, step 0, the step that escapes, three further presses.
const std::string kPressesAfterEscape = "key ENTER\nkey ENTER\nkey ENTER\nkey ENTER\nkey ENTER\n"
                                        "key ENTER\nkey ESC\n";

void ExpectStandingOrbit(const e2e::ReplayDir &dir, const e2e::RunResult &run,
                         const std::string &what) {
  ExpectMainMenu(dir, run, what);
  const Beeps b = ReadBeeps(dir);
  EXPECT_EQ(b.escape, 1) << what;
  // The press that took the orbit out is read once more; each of the three
  // after it beeps once.
  EXPECT_EQ(b.further, 4) << what;
  EXPECT_EQ(b.finished, 1) << what << ": the picture's key menus were reached";
  EXPECT_EQ(b.other, 0) << what;
}

TEST(EscapedOrbit, StandsStillAndReadsEveryKeyFromAParameterFile) {
  for (const EscapeCase &k : kEscapeCases) {
    e2e::ReplayDir dir;
    WritePrm(dir, kRealMode, k.diagram, [&](ParamRecord &r) {
      r.C = k.c;
      r.Start1 = r.Start2 = k.start;
      r.StepsPerIter = k.steps;
    });
    const auto run = RunLogged(dir, kDrawLoaded + kPressesAfterEscape + kBackToMainMenu, true);
    ExpectStandingOrbit(dir, run, k.name);
  }
}

// The web diagram of x*x + 0.5 from 1.4 with three steps per key press,
// all set in the parameter form.
TEST(EscapedOrbit, StandsStillThroughTheMenus) {
  e2e::ReplayDir dir;
  const std::string form = "key SPACE\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n"
                           "type \"0.5\"\nkey DEL\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\n"
                           "key DOWN\nkey DOWN\ntype \"3\"\nkey ESC\n";
  const auto run =
      RunLogged(dir, form + "key ENTER\nkey j\n" + kPressesAfterEscape + kBackToMainMenu, false);
  ExpectStandingOrbit(dir, run, "web diagram, c = 0.5, 3 steps a key");
}

// Stepwise complex iteration of a point whose orbit escapes before the
// first wait: the next figure waits for the pointer to move, keys other
// than ESC do nothing meanwhile, and ESC leaves.
TEST(EscapingFigure, WaitsForThePointerAndReadsEscThroughTheMenus) {
  e2e::ReplayDir dir;
  // C to C, the point figure coloured by figure; record 3 with 3 steps a
  // pause and 2 skipped steps. The first figure (c = 0, at 0) never leaves
  // and waits at step 3; the pointer then moves to a point that escapes at
  // step 2, and the pushed-back ENTER finds no wait.
  const std::string script = "key SPACE\nkey ENTER\nkey DOWN\nkey ENTER\nkey ENTER\nkey ENTER\n"
                             "key ENTER\nkey DOWN\nkey ENTER\n"
                             "key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\n"
                             "key DOWN\ntype \"3\"\nkey DOWN\ntype \"2\"\nkey ESC\nkey ENTER\n"
                             "key j\nmouse 250 120\nkey ENTER\nkey ENTER\nkey F1\nkey ENTER\n"
                             "key ESC\n";
  const auto run = RunLogged(dir, script + kBackToMainMenu, false);
  ExpectMainMenu(dir, run, "point escaping during its skipped steps");
  const Beeps b = ReadBeeps(dir);
  EXPECT_EQ(b.escape, 1) << "the picture's key menus were reached";
  EXPECT_EQ(b.further + b.finished + b.other, 0);
}

// From a parameter file, c = 1.1 with 10 skipped steps: every point near 0
// escapes before its first wait. A move gives one new figure, which escapes
// again and waits; Del clears the screen meanwhile.
TEST(EscapingFigure, WaitsForThePointerFromAParameterFile) {
  e2e::ReplayDir dir;
  WritePrm(dir, kComplexMode, kComplexStepwise, [](ParamRecord &r) {
    r.Start1 = 1.1;
    r.Start2 = 0;
    r.Skipped = 10;
    r.StepsPerIter = 3;
  });
  const auto run = RunLogged(dir,
                             kDrawLoaded +
                                 "key ENTER\nmouse 250 120\nkey ENTER\nkey DEL\nkey ENTER\n"
                                 "snap cleared.png\nkey ESC\n" +
                                 kBackToMainMenu,
                             true);
  ExpectMainMenu(dir, run, "c = 1.1, 10 skipped steps");
  EXPECT_EQ(ReadBeeps(dir).escape, 1);
}

// Runs of two thousand million steps between two key reads, or skipped
// before the first: ESC, typed while they run, stops them.
struct LongRun {
  const char *name;
  int16_t complexMode, diagram, startFigure;
  std::function<void(ParamRecord &)> set;
  std::string keysBeforeEsc; // after the drawing has started
  int16_t juliaMethod = kJuliaFilled;
};

const LongRun kLongRuns[] = {
    {"web diagram, steps a key", kRealMode, kWebDiagram, 0,
     [](ParamRecord &r) {
       r.C = -0.7;
       r.Start1 = r.Start2 = 0.5;
       r.StepsPerIter = kHuge;
     },
     "key ENTER\nkey ENTER\nkey ENTER\n"},
    {"step diagram, skipped steps and steps a key", kRealMode, kStepDiagram, 0,
     [](ParamRecord &r) {
       r.C = -0.7;
       r.Start1 = r.Start2 = 0.5;
       r.Skipped = kHuge;
       r.StepsPerIter = kHuge;
     },
     "key ENTER\nkey ENTER\nkey ENTER\n"},
    {"point, skipped steps", kComplexMode, kComplexStepwise, 0,
     [](ParamRecord &r) { r.Skipped = kHuge; }, ""},
    {"point, steps a pause", kComplexMode, kComplexStepwise, 0,
     [](ParamRecord &r) { r.StepsPerIter = kHuge; }, "key ENTER\n"},
    {"inverse iteration of a point, skipped steps", kComplexMode, kComplexInverse, 0,
     [](ParamRecord &r) { r.Skipped = kHuge; }, ""},
    {"rectangle, skipped steps", kComplexMode, kComplexStepwise, 2,
     [](ParamRecord &r) { r.Skipped = kHuge; },
     "mouse 300 200\ndown left\nmouse 340 240\nup left\ndown right\n"},
    {"Julia set by inverse iteration, skipped points", kComplexMode, kJuliaSet, 0,
     [](ParamRecord &r) {
       r.Iterations = kHuge;
       r.Skipped = kHuge;
     },
     "", kJuliaInverseIter},
};

TEST(LongRuns, EscStopsThemAndLeadsBackToTheMainMenu) {
  for (const LongRun &k : kLongRuns) {
    e2e::ReplayDir dir;
    WritePrm(dir, k.complexMode, k.diagram, k.set, k.startFigure, k.juliaMethod);
    const auto run =
        RunLogged(dir, kDrawLoaded + k.keysBeforeEsc + "now key ESC\n" + kBackToMainMenu, true);
    ExpectMainMenu(dir, run, k.name);
  }
}

// Two orbits that both leave the boundary beep at every step; with two
// thousand million steps a key press, ESC still ends them after a few.
TEST(LongRuns, TwoEscapedOrbitsBeepOnlyUntilEsc) {
  e2e::ReplayDir dir;
  WritePrm(dir, kRealMode, kWebDiagram, [](ParamRecord &r) {
    r.C = 1;
    r.Start1 = 1.4;
    r.Start2 = -1.5;
    r.StepsPerIter = kHuge;
  });
  const auto run = RunLogged(
      dir, kDrawLoaded + "key ENTER\nkey ENTER\nkey ENTER\nnow key ESC\n" + kBackToMainMenu, true);
  ExpectMainMenu(dir, run, "two escaped orbits");
  const Beeps b = ReadBeeps(dir);
  EXPECT_GE(b.escape, 1);
  EXPECT_LT(b.escape + b.further, 40);
}

} // namespace

// The keys typed during a long run before its ESC go with it; the keys
// after it are kept for the screens that follow: here the second ESC
// already passes the first opening screen of the finished picture.
TEST(LongRuns, KeysTypedAfterTheEscAreKept) {
  e2e::ReplayDir dir;
  WritePrm(dir, kComplexMode, kComplexStepwise, [](ParamRecord &r) { r.Skipped = kHuge; });
  const auto run =
      RunLogged(dir,
                kDrawLoaded + "now key ENTER\nnow key ESC\nnow key ESC\nkey ESC\nkey ESC\nkey ESC\n"
                              "snap menu.txt\n",
                true);
  ExpectMainMenu(dir, run, "ENTER, ESC, ESC typed during the skipped steps");
}
