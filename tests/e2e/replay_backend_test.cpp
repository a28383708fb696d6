// quirnel-replay's own behaviour, driving the demonstration program: the
// command line, delivery of the script's actions, snapshots, the sound log
// and the exit statuses.
#include "replay_harness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using replay_e2e::RunResult;
using replay_e2e::Scratch;

const std::string kDemo = QUIRNEL_DEMO_REPLAY;

bool contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

int count_of(const std::string &text, const std::string &part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// The demonstration: text screen, key, graphics (drawing, then keys counted
// until ESC), text summary, key.
TEST(ReplayBackend, SnapshotsShowTheScreenAtEachWait) {
  Scratch dir;
  RunResult run = dir.run(kDemo, "snap text.txt snap text.png\n"
                                 "key ENTER\n"
                                 "snap graphics.png snap graphics.txt\n"
                                 "key ESC\n"
                                 "snap summary.txt\n"
                                 "key ENTER\n");
  ASSERT_EQ(run.status, 0) << run.err;

  std::vector<std::string> text = dir.lines("text.txt");
  ASSERT_EQ(text.size(), 25u);
  EXPECT_EQ(text[0], " Quirnel - demonstratie van de ge\xC3\xAB"
                     "muleerde PC"); // UTF-8
  EXPECT_EQ(text[6], "  Co\xC3\xAB"
                     "ffici\xC3\xAB"
                     "nt, na\xC3\xAF"
                     "ef: letters uit codetabel 437.");
  EXPECT_EQ(text[11], "  Druk op een toets...");
  for (const std::string &line : text)
    EXPECT_TRUE(line.empty() || line.back() != ' ') << "'" << line << "'";

  EXPECT_EQ(dir.read("graphics.txt"), "[graphics 640x480]\n");
  EXPECT_EQ(dir.lines("summary.txt")[0], "Tekening: klaar");

  replay_e2e::Image screen = dir.png("text.png");
  ASSERT_TRUE(screen.ok);
  EXPECT_TRUE(screen.indexed);
  EXPECT_EQ(screen.width, 640u);
  EXPECT_EQ(screen.height, 400u);          // 25 rows of 16 pixels
  EXPECT_EQ(screen.at(639, 8), 0xAAAAAAu); // the title bar: light grey to the right edge
  EXPECT_EQ(screen.at(320, 200), 0x000000u);

  replay_e2e::Image picture = dir.png("graphics.png");
  ASSERT_TRUE(picture.ok);
  EXPECT_TRUE(picture.indexed);
  EXPECT_EQ(picture.width, 640u);
  EXPECT_EQ(picture.height, 480u);
  // The demonstration's bars: colour c at x = 250 + 22c, rows 150..250.
  EXPECT_EQ(picture.at(250 + 22 * 14 + 9, 200), 0xFFFF55u); // yellow
  EXPECT_EQ(picture.at(250 + 22 * 1 + 9, 200), 0x0000AAu);  // blue
}

TEST(ReplayBackend, DeliversOneActionPerWaitInScriptOrder) {
  Scratch dir;
  // -k logs every key press and mouse change as a line.
  RunResult run = dir.run(kDemo,
                          "key j key UP type \"a\\\"\" key F10\n"
                          "mouse 100 50 down left up left down right\n"
                          "key ESC snap log.txt key ENTER\n",
                          {}, {"-k"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> log = dir.lines("log.txt");
  ASSERT_GE(log.size(), 10u);
  EXPECT_EQ(log[0], "muis: ja");
  EXPECT_EQ(log[1], "toets 106");
  EXPECT_EQ(log[2], "toets 328"); // extended keys: 256 + scan code
  EXPECT_EQ(log[3], "toets 97");
  EXPECT_EQ(log[4], "toets 34");
  EXPECT_EQ(log[5], "toets 324");
  EXPECT_EQ(log[6].rfind("muis 100 50 knoppen 0 beweging", 0), 0u) << log[6];
  EXPECT_EQ(log[7], "muis 100 50 knoppen 1 beweging 0 0");
  EXPECT_EQ(log[8], "muis 100 50 knoppen 0 beweging 0 0");
  EXPECT_EQ(log[9], "muis 100 50 knoppen 2 beweging 0 0");
  EXPECT_EQ(log[10], "toets 27");
}

TEST(ReplayBackend, NoMouseMakesTheDriverReportNone) {
  Scratch dir;
  RunResult run = dir.run(kDemo, "snap log.txt key ESC key ENTER\n", {"--no-mouse"}, {"-k"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.lines("log.txt")[0], "muis: nee");
}

TEST(ReplayBackend, NowDeliversDuringABusyDrawing) {
  // Without "now" the ESC waits until the drawing is done; with it, the first
  // keyboard check of the drawing (after its first row, 20) gets it.
  struct Case {
    const char *script;
    const char *summary;
  };
  const Case cases[] = {
      {"key ENTER key ESC snap s.txt key ENTER", "Tekening: klaar"},
      {"key ENTER now key ESC key ESC snap s.txt key ENTER", "Tekening: onderbroken bij rij 20"},
  };
  for (const Case &c : cases) {
    Scratch dir;
    RunResult run = dir.run(kDemo, c.script);
    ASSERT_EQ(run.status, 0) << c.script << "\n" << run.err;
    EXPECT_EQ(dir.lines("s.txt")[0], c.summary) << c.script;
    EXPECT_EQ(dir.lines("s.txt")[1], "Toetsen in de grafische modus: 0") << c.script;
  }
}

TEST(ReplayBackend, NowBeforeASnapshotCatchesTheDrawingUnderWay) {
  Scratch dir;
  RunResult run = dir.run(kDemo, "key ENTER now snap busy.png key ESC key ENTER");
  ASSERT_EQ(run.status, 0) << run.err;
  replay_e2e::Image busy = dir.png("busy.png");
  ASSERT_TRUE(busy.ok);
  EXPECT_NE(busy.at(5, 20), 0x000000u);  // the first row is drawn
  EXPECT_EQ(busy.at(5, 130), 0x000000u); // the last is not yet
}

TEST(ReplayBackend, SoundLogHasEachToneInVirtualTime) {
  Scratch dir;
  // The finished drawing beeps at 880 Hz for 100 ms; delays take no real time.
  RunResult run = dir.run(kDemo, "key ENTER key ESC key ENTER", {"--sound-log", "sound.log"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.read("sound.log"), "sound 880 100\n");
}

TEST(ReplayBackend, ExitStatusIsTheProgramsOwn) {
  Scratch dir;
  EXPECT_EQ(dir.run(kDemo, "key ENTER", {}, {"-e7"}).status, 7);
  RunResult unknown = dir.run(kDemo, "", {}, {"-q"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_TRUE(contains(unknown.out, "Onbekende optie -q")) << unknown.out;
}

TEST(ReplayBackend, ScriptEndingWhileTheProgramWaitsGivesStatus3) {
  Scratch dir;
  RunResult run = dir.run(kDemo, "key ENTER\nsnap last.txt\n");
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "script ended while the program waits for input\n");
  EXPECT_EQ(dir.read("last.txt"), "[graphics 640x480]\n"); // snapshots before the end are taken
}

TEST(ReplayBackend, BadScriptsAndCommandLinesGiveStatus2BeforeAnythingRuns) {
  Scratch dir;
  RunResult run = dir.run(kDemo, "snap early.txt\nkey ENTER\n\nkey ENTR\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(contains(run.err, "script.txt, line 4: unknown key name 'ENTR' (ENTER, ESC, BS, "
                                "TAB, SPACE, DEL, INS, HOME, END, PGUP, PGDN, UP, DOWN, LEFT, "
                                "RIGHT, F1..F12, or one printable character)"))
      << run.err;
  EXPECT_FALSE(dir.exists("early.txt"));

  dir.write("script.txt", "key ESC\n");
  const std::vector<std::vector<std::string>> bad_lines = {
      {},                                  // no script
      {"--speed", "2", "script.txt"},      // unknown option
      {"--timeout", "soon", "script.txt"}, // not a number
      {"--timeout"},                       // no value
      {"script.txt", "-k"},                // program options without --
      {"missing.txt"},                     // unreadable script
      {"."},                               // a directory as the script
      {"--sound-log", "no/such/dir/s.log", "script.txt"},
  };
  for (const auto &args : bad_lines) {
    RunResult bad = dir.run_args(kDemo, args);
    std::string shown;
    for (const auto &arg : args)
      shown += arg + " ";
    EXPECT_EQ(bad.status, 2) << shown;
    EXPECT_TRUE(contains(bad.err, "quirnel-replay")) << shown << bad.err;
  }
  EXPECT_TRUE(contains(dir.run_args(kDemo, {"."}).err, "cannot read script .: Is a directory"));
}

TEST(ReplayBackend, TimeoutGives124WhetherTheProgramChecksTheKeyboardOrNot) {
  // -r draws forever, checking the keyboard after every row; -x computes
  // forever without any check.
  for (const char *option : {"-r", "-x"}) {
    Scratch dir;
    RunResult run = dir.run(kDemo, "key ENTER", {"--timeout", "0.3"}, {option});
    EXPECT_EQ(run.status, 124) << option << "\n" << run.err;
    EXPECT_TRUE(contains(run.err, "timeout")) << option << "\n" << run.err;
  }
}

TEST(ReplayBackend, CheckingWithoutWaitingIsTakenAsAWaitWithOneWarning) {
  Scratch dir;
  // -s checks the keyboard without waiting until a key comes.
  RunResult run = dir.run(kDemo, "key x key ESC snap s.txt key ENTER", {}, {"-s"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(count_of(run.err, "warning"), 1) << run.err;
  EXPECT_TRUE(contains(run.err, "spin_until_key")) << run.err;
  EXPECT_EQ(dir.lines("s.txt")[0], "Tekening: klaar");
}

} // namespace
