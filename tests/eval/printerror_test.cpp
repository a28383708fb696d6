// The box of a formula error: the four lines of its code, one key, and the
// picture back.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "eval/iterfun.h"
#include "platform/backend.h"
#include "platform/pc.h"
#include "tests/support/test_backend.h"
#include "ui/message.h"

namespace {

// Takes a snapshot of the screen at each wait, then presses a key.
class SnapshotBackend : public testsupport::QuietBackend {
public:
  SnapshotBackend() { mouse = false; }
  std::vector<std::vector<unsigned>> shots;
  void wait() override {
    // Five snapshots are allowed; a sixth wait throws, so a box that never takes its key fails the
    // test instead of hanging it.
    if (shots.size() > 4)
      throw std::runtime_error("more waits than keys");
    // The snapshot comes before the key, while the box is still up.
    shots.push_back(screen());
    pc::push_key(' ', 0);
  }

  static std::vector<unsigned> screen() {
    std::vector<unsigned> all;
    for (int y = 0; y <= getmaxy(); ++y)
      for (int x = 0; x <= getmaxx(); ++x)
        all.push_back(getpixel(x, y));
    return all;
  }
};

class PrintErrorTest : public testing::Test {
protected:
  SnapshotBackend backend;
  void SetUp() override {
    pc::reset_machine();
    pc::set_backend(&backend);
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
    // Scattered dots in colours 1 to 15 make a box that is not fully removed, or a picture put
    // back out of place, show up in the comparison.
    for (int y = 0; y <= getmaxy(); y += 3)
      for (int x = 0; x <= getmaxx(); x += 5)
        putpixel(x, y, (x + y) % 15 + 1);
  }
  // The backend is a member and dies after TearDown, so the pointer to it must be dropped here.
  void TearDown() override { pc::set_backend(nullptr); }
};

TEST_F(PrintErrorTest, ShowsTheMessageOfTheCodeInABoxOf21Characters) {
  const char *const messages[] = {"Syntaxis",        "Buiten bereik",     "Ongeldig teken  ",
                                  "Geen getal",      "Teveel variabelen", "+ of - verwacht",
                                  "* of / verwacht", "^ verwacht"};
  const std::vector<unsigned> picture = SnapshotBackend::screen();
  for (int16_t code = 1; code <= 8; ++code) {
    // Each code starts from no snapshots, so that shots[0] is the box of PrintError and shots[1]
    // the one InfoBox draws below.
    backend.shots.clear();
    PrintError(code);
    // Must stop the test on failure, since shots[0] is read next.
    ASSERT_EQ(backend.shots.size(), 1u) << "one key for code " << code;
    EXPECT_TRUE(SnapshotBackend::screen() == picture) << "the picture is back";
    EXPECT_FALSE(backend.shots[0] == picture) << "a box was shown";

    const char *const lines[4] = {"Fout in functie-    ", "voorschrift:        ", " ",
                                  messages[code - 1]};
    // Draws the expected box over the restored picture. The whole screens are compared, so text,
    // width and place must all agree.
    InfoBox(lines, 21, 4);
    ASSERT_EQ(backend.shots.size(), 2u);
    EXPECT_TRUE(backend.shots[0] == backend.shots[1]) << "the box of code " << code;
  }
}

} // namespace
