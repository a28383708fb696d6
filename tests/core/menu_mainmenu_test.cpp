// The main menu driven with keys until the quit dialogue ends the program:
// the record in use across function-type switches, the quit answers, and
// the recovery from a floating-point fault.
#include "core/screens/main_menu.h"

#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/model/globals.h"
#include "core/model/history.h"
#include "core/model/prmfile.h"
#include "core/model/records.h"
#include "eval/fpfault.h"
#include "platform/backend.h"
#include "platform/pc.h"
#include "tests/support/test_backend.h"
#include "ui/input.h"

namespace {

// A key that makes the wait throw FloatFault instead, as a computation
// started from the menu would.
constexpr int kFault = -1;

class MenuBackend : public testsupport::QuietBackend {
public:
  std::deque<int> keys;
  std::function<void()> onWait;
  void wait() override {
    if (onWait)
      onWait();
    if (keys.empty())
      throw std::runtime_error("the program waits for a key the test did not give");
    const int code = keys.front();
    keys.pop_front();
    if (code == kFault)
      raise_float_fault();
    testsupport::press(code);
  }
};

bool ScreenShows(const std::string &text) {
  for (const std::string &line : pc::text_lines())
    if (line.find(text) != std::string::npos)
      return true;
  return false;
}

class MainMenuTest : public ::testing::Test {
protected:
  void SetUp() override {
    pc::reset_machine();
    pc::set_backend(&backend);
    Crt = 3;
    Init();
    ResetPar(0);
    Hist(1);
  }
  void TearDown() override { pc::set_backend(nullptr); }

  // Runs the main menu on the keys; returns the exit code of the program.
  int Run(std::initializer_list<int> codes) {
    backend.keys.assign(codes);
    try {
      Hoofdmenu();
    } catch (const pc::ProgramExit &exit) {
      EXPECT_TRUE(backend.keys.empty()) << "keys left over";
      return exit.code;
    }
  }

  MenuBackend backend;
};

// Quit from the first item: CRSR-UP wraps to "Einde van dit programma".
#define QUIT KEY_UP, KEY_ENTER, 'j'

// R to R with the step diagram, to C to C and back: record 0 again.
TEST_F(MainMenuTest, FunctionTypeSwitchSelectsTheRecordOfTheType) {
  ASSERT_EQ(Run({KEY_DOWN, KEY_ENTER, KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_ENTER, // step diagram
                 KEY_UP, KEY_UP, KEY_ENTER,                                     // to C to C
                 KEY_ENTER,                                                     // and back
                 QUIT}),
            0);
  EXPECT_EQ(Par.ComplexMode, kRealMode);
  EXPECT_EQ(Par.RealDiagram, kStepDiagram);
  EXPECT_EQ(Par.CurRecord, kRecRealStepwise);
  EXPECT_EQ(Par.Changed, 1);
}

TEST_F(MainMenuTest, JuliaByInverseIterationComesBackWithItsRecord) {
  Par.ComplexMode = kComplexMode;
  Par.ComplexDiagram = kJuliaSet;
  Par.JuliaMethod = kJuliaInverseIter;
  Par.CurRecord = kRecJuliaInverse;
  ASSERT_EQ(Run({KEY_ENTER, KEY_ENTER, QUIT}), 0);
  EXPECT_EQ(Par.ComplexMode, kComplexMode);
  EXPECT_EQ(Par.CurRecord, kRecJuliaInverse);
}

// After the first choice of diagram type the bar rests on "Functie", after
// later ones on "Parameters" (item 3: two CRSR-UPs reach the type menu).
TEST_F(MainMenuTest, BarAfterTheDiagramTypeMenu) {
  int typeMenus = 0;
  backend.onWait = [&] { typeMenus += ScreenShows("TYPE GRAFIEK - MENU:") ? 1 : 0; };
  // clang-format off
  ASSERT_EQ(Run({KEY_DOWN, KEY_ENTER, KEY_ESC,               // first choice: bar to item 2
                 KEY_UP, KEY_ENTER, KEY_ESC,                 // from 2; later ones: bar to item 3
                 KEY_UP, KEY_UP, KEY_ENTER, KEY_ESC,         // from 3, and it stays there
                 KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_ENTER,  // from 3 up to the quit item
                 'n',                                        // no: the menu starts afresh
                 KEY_DOWN, KEY_ENTER, KEY_ESC,               // a first choice again: item 2
                 KEY_UP, KEY_ENTER, KEY_ESC,                 // from 2; then item 3 again
                 KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_ENTER, 'J'}),
            // clang-format on
            0);
  EXPECT_EQ(typeMenus, 5);
}

// Any answer but j or J returns to a fresh main menu; ESC there changes
// nothing.
TEST_F(MainMenuTest, QuitAnswers) {
  for (int answer : {int(KEY_ENTER), int(KEY_ESC), int('n'), int('N'), int('x'), int(KEY_F1)}) {
    SCOPED_TRACE(answer);
    SetUp();
    const ParamBlockImage before = ToImage(Par);
    ASSERT_EQ(Run({KEY_ESC, KEY_UP, KEY_ENTER, answer, KEY_ESC, QUIT}), 0);
    EXPECT_EQ(ToImage(Par), before);
  }
  for (int answer : {'j', 'J'}) {
    SCOPED_TRACE(answer);
    SetUp();
    Screen = new uint8_t[16];
    EXPECT_EQ(Run({KEY_UP, KEY_ENTER, answer}), 0);
    EXPECT_EQ(Screen, nullptr) << "the screen copy is freed";
  }
}

// "Laatst getekende grafiek" is offered only while nothing has changed since
// the last drawing; switching the function type counts as a change.
TEST_F(MainMenuTest, LastPictureOfferedOnlyWhileNothingChanged) {
  std::vector<std::string> rows;
  backend.onWait = [&] {
    const auto lines = pc::text_lines();
    if (lines.size() > 14 && lines[7].find("HOOFD MENU:") != std::string::npos)
      rows.push_back(lines[14]);
  };
  Par.Changed = 0;
  ASSERT_EQ(Run({KEY_ENTER, KEY_ENTER, QUIT}), 0);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], std::string(22, ' ') + "Laatst getekende grafiek  >");
  EXPECT_EQ(rows[1], "");
  EXPECT_EQ(rows[2], "");
  EXPECT_EQ(Par.Changed, 1);
}

// With the item shown, the bar stops on it between "Grafiek tekenen" and
// "Menu's: Standaard".
TEST_F(MainMenuTest, BarStopsOnTheLastPictureItem) {
  Par.Changed = 0;
  // From item 0: four CRSR-DN reach "Grafiek tekenen", the sixth reaches the
  // menu style; with the item blank the fifth would already.
  ASSERT_EQ(Run({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_DOWN,
                 KEY_ENTER, 'j'}),
            0);
  EXPECT_EQ(Sets.StandardMenus, 0) << "ENTER landed on the menu style";
}

// The quit question and what the screen shows after leaving: the text logo.
TEST_F(MainMenuTest, QuitScreens) {
  std::vector<std::string> question;
  backend.onWait = [&] {
    if (ScreenShows("Stoppen met programma?"))
      question = pc::text_lines();
  };
  ASSERT_EQ(Run({QUIT}), 0);
  ASSERT_GE(question.size(), 12u);
  EXPECT_EQ(question[11], std::string(24, ' ') + "Stoppen met programma? (j/N):");
  EXPECT_TRUE(ScreenShows("Versie 1.0"));
  EXPECT_EQ(wherey(), 24);
}

// A fault in anything started from the menu: the four lines and the key
// prompt, then a fresh main menu; the block, settings and history keep what
// the user had set.
TEST_F(MainMenuTest, FloatingPointFaultStartsTheMenuAfresh) {
  std::vector<std::string> report;
  backend.onWait = [&] {
    if (ScreenShows("Druk op een toets..."))
      report = pc::text_lines();
  };
  Sets.ShowGrid = 1;
  HPar[3].Rec[0].C = 0.25;
  ASSERT_EQ(Run({KEY_DOWN, KEY_ENTER, KEY_UP, KEY_ENTER, // orbit diagram over c; bar on item 2
                 kFault,                                 // a fault while the menu waits
                 ' ',                                    // the key after the report
                 KEY_UP, KEY_ENTER, 'j'}),               // from item 0: the quit item
            0);
  // The four lines one under the other (the last after an empty one).
  auto rowOf = [&report](const std::string &text) {
    for (std::size_t row = 0; row < report.size(); ++row)
      if (report[row].find(text) != std::string::npos)
        return static_cast<int>(row);
    return -100;
  };
  const int first = rowOf("Er is een fout opgetreden tijdens het itereren");
  ASSERT_GE(first, 0);
  EXPECT_EQ(rowOf("van een functie. Waarschijnlijk een waarde die"), first + 1);
  EXPECT_EQ(rowOf("buiten bereik is getreden."), first + 2);
  EXPECT_EQ(rowOf("Druk op een toets..."), first + 4);
  EXPECT_EQ(Par.RealDiagram, kOrbitOverC);
  EXPECT_EQ(Par.CurRecord, kRecOrbitC);
  EXPECT_EQ(Sets.ShowGrid, 1);
  EXPECT_EQ(HPar[3].Rec[0].C, 0.25);
}

} // namespace
