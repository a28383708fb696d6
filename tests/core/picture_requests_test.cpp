// Pictures asked for from outside the program: a request leaves what the
// program is doing at its next wait and is drawn as -d draws, the drawing
// listener hears of every drawing and of which one was requested, and the
// fault message is never cut short by a request.
#include "core/pictures/picture_requests.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/model/globals.h"
#include "core/model/history.h"
#include "core/model/prmfile.h"
#include "core/model/records.h"
#include "core/screens/main_menu.h"
#include "eval/fpfault.h"
#include "platform/backend.h"
#include "platform/pc.h"
#include "tests/support/test_backend.h"
#include "ui/bgiext.h"
#include "ui/input.h"

namespace {

constexpr int kFault = -1; // the wait throws FloatFault instead of a key

struct Told {
  double c;
  bool requested;
};
std::vector<Told> told;
void Listen(bool requested) {
  told.push_back({Cur().C, requested});
}

bool ScreenShows(const std::string &text) {
  for (const std::string &line : pc::text_lines())
    if (line.find(text) != std::string::npos)
      return true;
  return false;
}

// Hands out the test's keys; after them ESC, and the quit answer once the
// test has seen what it needs and the main menu shows (with the bar on
// "Grafiek tekenen", as after every drawing: five items up wrap to the last).
class RequestBackend : public testsupport::QuietBackend {
public:
  std::deque<int> keys;
  std::function<void(int)> onWait; // with the number of the wait
  std::function<bool()> done;
  int waits = 0;
  void wait() override {
    if (onWait)
      onWait(waits);
    if (++waits > 500)
      throw std::runtime_error("the program does not come back to the main menu");
    if (keys.empty()) {
      if (done() && ScreenShows("HOOFD MENU:"))
        keys = {KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_ENTER, 'j'};
      else
        keys = {KEY_ESC};
    }
    const int code = keys.front();
    keys.pop_front();
    if (code == kFault)
      raise_float_fault();
    testsupport::press(code);
  }
};

class PictureRequestTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The records as other tests find them: a request loads all of them.
    keptPar = Par;
    keptPal = Pal;
    keptSets = Sets;
    std::copy(std::begin(HPar), std::end(HPar), std::begin(keptHistory));
    pc::reset_machine();
    pc::set_backend(&backend);
    Crt = 3;
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    // The quit answer frees the screen copy, as the program's own.
    Screen = new uint8_t[static_cast<std::size_t>(GetScreenSize())]();
    PlaneSize = static_cast<uint16_t>(GetScreenSize() / 4);
    Init();
    ResetPar(0);
    Hist(1);
    told.clear();
    SetDrawingListener(Listen);
    // The picture asked for: the web diagram at c = 0.25.
    Cur().C = 0.25;
    request = LinkImage();
    ResetPar(0);
  }
  void TearDown() override {
    delete[] Screen;
    Screen = nullptr;
    SetDrawingListener(nullptr);
    pc::set_outside_check(nullptr);
    pc::set_backend(nullptr);
    Par = keptPar;
    Pal = keptPal;
    Sets = keptSets;
    std::copy(std::begin(keptHistory), std::end(keptHistory), std::begin(HPar));
  }

  int Run(std::initializer_list<int> codes, std::function<bool()> done) {
    backend.keys.assign(codes);
    backend.done = std::move(done);
    try {
      Hoofdmenu();
    } catch (const pc::ProgramExit &exit) {
      return exit.code;
    }
  }

  ParamBlock keptPar;
  PaletteRecord keptPal;
  SettingsRecord keptSets;
  ParamBlock keptHistory[kHistorySize];
  RequestBackend backend;
  std::vector<uint8_t> request;
};

// Asked for in the main menu: drawn at once with its own c, told as
// requested; ESC leaves the picture for the parameter form as after
// "Grafiek tekenen". A drawing from the menu afterwards is the user's own.
TEST_F(PictureRequestTest, ARequestInTheMenuIsDrawnAtOnce) {
  bool formAfterPicture = false;
  bool drawnAgain = false;
  backend.onWait = [&](int wait) {
    if (wait == 0)
      RequestPicture(request);
    formAfterPicture |= told.size() == 1 && ScreenShows("PARAMETER - MENU:");
    // Back in the main menu after the form, the bar on "Grafiek tekenen"
    // as after that item: ENTER, J.
    if (formAfterPicture && !drawnAgain && ScreenShows("HOOFD MENU:")) {
      drawnAgain = true;
      backend.keys = {KEY_ENTER, 'j'};
    }
  };
  ASSERT_EQ(Run({KEY_ESC}, [] { return told.size() == 2; }), 0);
  EXPECT_TRUE(formAfterPicture);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_DOUBLE_EQ(told[0].c, 0.25);
  EXPECT_TRUE(told[0].requested);
  EXPECT_DOUBLE_EQ(told[1].c, 0.25);
  EXPECT_FALSE(told[1].requested);
}

// A request while the fault message waits for its key is taken once the
// main menu lives again, not in the middle of the message.
TEST_F(PictureRequestTest, TheFaultMessageIsNotCutShort) {
  bool messageWaited = false;
  backend.onWait = [&](int wait) {
    if (wait == 1) {
      RequestPicture(request);
      messageWaited = ScreenShows("Druk op een toets...");
    }
  };
  ASSERT_EQ(Run({kFault, ' '}, [] { return !told.empty(); }), 0);
  EXPECT_TRUE(messageWaited);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].requested);
  EXPECT_DOUBLE_EQ(Cur().C, 0.25);
}

} // namespace
