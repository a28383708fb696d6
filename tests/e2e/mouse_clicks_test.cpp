// Quick clicks: a press and release that reach the program at one check
// (`click`) do what a press and a release at two checks do, in every screen
// that reads the mouse buttons.
#include <ostream>
#include <string>
#include <vector>

#include "complex_support.h"
#include "real_support.h"

namespace {

using replay_e2e::Scratch;

// Replaces every {L} by the left click and every {R} by the right one.
std::string WithClicks(const std::string &script, const std::string &left,
                       const std::string &right) {
  std::string out;
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script.compare(i, 3, "{L}") == 0) {
      out += left;
      i += 2;
    } else if (script.compare(i, 3, "{R}") == 0) {
      out += right;
      i += 2;
    } else {
      out += script[i];
    }
  }
  return out;
}

struct ClickCase {
  const char *name;
  std::string script;              // {L}, {R}: the clicks
  std::vector<std::string> shots;  // snapshots compared
  std::string withoutClicksDiffer; // a snapshot that a run without the clicks shows otherwise
  friend void PrintTo(const ClickCase &c, std::ostream *os) { *os << c.name; }
};

std::vector<ClickCase> Cases() {
  const std::string julia = std::string(complex_e2e::kMandelbrot) + complex_e2e::kToMenu +
                            "key BS\nkey ENTER\nmouse 250 150\nmouse 260 200\n";
  return {
      {"CChoiceLeftGivesTheJuliaSet",
       julia + "{L}key o\nsnap julia.png\n" + complex_e2e::kToMenu + "key ESC\nsnap form.txt\n",
       {"julia.png", "form.txt"},
       "form.txt"},
      {"CChoiceRightGivesTheInverseJuliaSet",
       julia + "{R}snap inverse.png\n" + complex_e2e::kToMenu + "key ESC\nsnap form.txt\n",
       {"inverse.png", "form.txt"},
       "form.txt"},
      {"PointingAtCOnTheOrbitDiagram",
       real_e2e::kDrawOrbitOverC + "key ESC\nkey ESC\nkey BS\nmouse 320 200\n{L}"
                                   "snap orbitx.png\nkey ESC\nkey ESC\nkey ESC\nsnap form.txt\n",
       {"orbitx.png", "form.txt"},
       "form.txt"},
      // A click in the zoom box puts the rectangle's corners at the pointer;
      // the arrows then move that rectangle.
      {"ZoomBoxCorner",
       real_e2e::kDrawOrbitOverC + "key ESC\nkey ESC\nkey ENTER\nkey SPACE\nmouse 200 150\n{L}"
                                   "key RIGHT\nsnap box.png\nkey ESC\n",
       {"box.png"},
       "box.png"},
      // A line as start figure: the left click fixes its start, the right
      // click its end.
      {"StartFigureLine",
       std::string(complex_e2e::kStepwise) + "key ESC\n" + complex_e2e::kToMenu +
           "key t\nkey 1\nkey l\nmouse 300 200\n{L}mouse 380 240\nmouse 400 260\n{R}"
           "snap line.png\n",
       {"line.png"},
       "line.png"},
  };
}

class QuickClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P(QuickClick, DoesWhatAPressAndAReleaseDo) {
  const ClickCase &c = GetParam();
  Scratch slow, quick, none;
  EXPECT_EQ(slow.run(QUIRNEL_REPLAY,
                     WithClicks(c.script, "down left\nup left\n", "down right\nup right\n"))
                .status,
            3);
  EXPECT_EQ(quick.run(QUIRNEL_REPLAY, WithClicks(c.script, "click left\n", "click right\n")).status,
            3);
  EXPECT_EQ(none.run(QUIRNEL_REPLAY, WithClicks(c.script, "", "")).status, 3);
  for (const std::string &shot : c.shots) {
    SCOPED_TRACE(shot);
    ASSERT_TRUE(slow.exists(shot));
    EXPECT_TRUE(quick.read(shot) == slow.read(shot)) << "the quick clicks differ";
  }
  EXPECT_TRUE(none.read(c.withoutClicksDiffer) != slow.read(c.withoutClicksDiffer))
      << "the clicks change what the run shows";
}

INSTANTIATE_TEST_SUITE_P(EveryPointingScreen, QuickClick, ::testing::ValuesIn(Cases()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
