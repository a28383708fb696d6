// The student task "bifurcation diagram of the logistic map, zoom into the
// period-3 window, then a Julia set of a point on the Mandelbrot set", by its
// shortest path with the mouse and with the keyboard: both end in the same
// picture. The counts of actions are those the closing note gives.
#include <string>

#include "replay_harness.h"

namespace {

using replay_e2e::Scratch;

// Clicks on the menu rows, the J of the question, a drag over the period-3
// window, right clicks back to the menus, the key-box lines, the point.
const char *const kByMouse = "click left\n"
                             "mouse 236 92\n"
                             "click left\n"
                             "mouse 236 92\n"
                             "click left\n"
                             "mouse 236 84\n"
                             "click left\n"
                             "mouse 236 132\n"
                             "click left\n"
                             "mouse 236 108\n"
                             "click left\n"
                             "mouse 396 188\n"
                             "click left\n"
                             "mouse 474 20\n"
                             "down left\n"
                             "mouse 482 440\n"
                             "up left\n"
                             "click right\n"
                             "click right\n"
                             "click right\n"
                             "click right\n"
                             "mouse 236 76\n"
                             "click left\n"
                             "mouse 236 84\n"
                             "click left\n"
                             "mouse 236 132\n"
                             "click left\n"
                             "mouse 236 92\n"
                             "click left\n"
                             "mouse 236 108\n"
                             "click left\n"
                             "mouse 396 188\n"
                             "click left\n"
                             "click right\n"
                             "click right\n"
                             "mouse 320 240\n"
                             "click left\n"
                             "mouse 320 260\n"
                             "click left\n"
                             "mouse 209 215\n"
                             "click left\n"
                             "mouse 320 232\n"
                             "click left\n";

// The same with keys, the zoom box's drag and the click on c.
const char *const kByKeys = "key SPACE\n"
                            "key DOWN\n"
                            "key DOWN\n"
                            "key ENTER\n"
                            "key DOWN\n"
                            "key DOWN\n"
                            "key DOWN\n"
                            "key ENTER\n"
                            "key UP\n"
                            "key UP\n"
                            "key ENTER\n"
                            "key DOWN\n"
                            "key DOWN\n"
                            "key ENTER\n"
                            "key DOWN\n"
                            "key DOWN\n"
                            "key ENTER\n"
                            "key j\n"
                            "key ESC\n"
                            "key ESC\n"
                            "key ENTER\n"
                            "key SPACE\n"
                            "mouse 474 20\n"
                            "down left\n"
                            "mouse 482 440\n"
                            "up left\n"
                            "key ENTER\n"
                            "key ESC\n"
                            "key ESC\n"
                            "key ESC\n"
                            "key ESC\n"
                            "key UP\n"
                            "key UP\n"
                            "key UP\n"
                            "key UP\n"
                            "key ENTER\n"
                            "key DOWN\n"
                            "key ENTER\n"
                            "key DOWN\n"
                            "key DOWN\n"
                            "key DOWN\n"
                            "key ENTER\n"
                            "key ENTER\n"
                            "key DOWN\n"
                            "key DOWN\n"
                            "key ENTER\n"
                            "key j\n"
                            "key ESC\n"
                            "key ESC\n"
                            "key BS\n"
                            "key ENTER\n"
                            "mouse 209 215\n"
                            "click left\n"
                            "key o\n";

// Counts the lines of a script that begin with verb, by searching the text alone, so it tells
// nothing about how the program took the actions. Callers pass the verb with its trailing blank,
// which keeps it from matching a longer word with the same start. The search is case-sensitive,
// and verb must not be null.
int Actions(const std::string &script, const char *verb) {
  int n = 0;
  // A match counts just at the start of the text or right after a line break; the test for 0 comes
  // first so that script[at - 1] is never read before the string. Searching on from at + 1 makes
  // the loop advance and end. With "click left\nmouse 236 92\nclick left\n" and "click ", the
  // matches are at 0 and 24, both at line starts, so n becomes 2.
  for (std::size_t at = script.find(verb); at != std::string::npos; at = script.find(verb, at + 1))
    n += at == 0 || script[at - 1] == '\n';
  return n;
}

// Plays both scripts to their end and compares the final pictures, then checks the lengths of the
// two paths. The counts come from the script constants and not from the runs, so an edit that adds
// or drops an action must change the expected number too.
TEST(StudentTask, MouseAndKeyboardPathsEndInTheSameJuliaSet) {
  // Two directories, because both runs save their picture under the same name.
  Scratch mouse, keys;
  // The snapshot line can simply be appended since each script ends with a line break. Status 3
  // means that the script ran out while the program was still running; an exit of the program
  // itself would give its own code.
  EXPECT_EQ(mouse.run(QUIRNEL_REPLAY, std::string(kByMouse) + "snap julia.png\n").status, 3);
  EXPECT_EQ(keys.run(QUIRNEL_REPLAY, std::string(kByKeys) + "snap julia.png\n").status, 3);
  // An ASSERT leaves the test here, so the comparison is not made without a picture from the mouse
  // run.
  ASSERT_TRUE(mouse.exists("julia.png"));
  // EXPECT_TRUE on the comparison reports just false on a difference, where EXPECT_EQ would print
  // both pictures' contents.
  EXPECT_TRUE(mouse.read("julia.png") == keys.read("julia.png"));
  // A drag is a "down", a move and an "up"; counting the "up" alone makes it one action. Pointer
  // moves are not counted, so 23 + 1 = 24.
  EXPECT_EQ(Actions(kByMouse, "click ") + Actions(kByMouse, "up "), 24) << "23 clicks and a drag";
  EXPECT_EQ(Actions(kByMouse, "key "), 0);
  // Key presses only: the zoom drag and the click on the point, which this script still does with
  // the mouse, are not among the 48.
  EXPECT_EQ(Actions(kByKeys, "key "), 48);
}

} // namespace
