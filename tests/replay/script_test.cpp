/*
 * Feeds script texts to parse_script and single names to key_named, then checks the resulting
 * actions or the error. A script gives either its list of actions, each with the line it stands
 * on, or an error with a line and a message and no actions. The tests go from well-formed scripts
 * through key names and quoted text to faulty scripts and very long words. No backend runs here,
 * so the actions are only inspected, not played.
 */
#include "platform/replay/script.h"

#include "platform/pc.h"

#include <gtest/gtest.h>

namespace pc::replay {
namespace {

using Kind = Action::Kind;

TEST(ReplayScript, ReadsEveryActionInOrderAcrossBlanksLinesAndComments) {
  Script script = parse_script("# a session\n"
                               "key ENTER key j   type \"a b\"\n"
                               "\tmouse 10 479 down left up right # click\n"
                               "now key ESC snap out/screen.png snap t.TXT\n");
  ASSERT_FALSE(script.error);
  const std::vector<Kind> kinds = {Kind::Key, Kind::Key, Kind::Type, Kind::Mouse, Kind::Down,
                                   Kind::Up,  Kind::Now, Kind::Key,  Kind::Snap,  Kind::Snap};
  // Fatal on a mismatch, because the checks below index the list directly.
  ASSERT_EQ(script.actions.size(), kinds.size());
  for (std::size_t i = 0; i < kinds.size(); ++i)
    EXPECT_EQ(script.actions[i].kind, kinds[i]) << "action " << i;
  EXPECT_EQ(script.actions[1].ch, 'j');
  EXPECT_EQ(script.actions[2].text, "a b");
  EXPECT_EQ(script.actions[3].x, 10);
  EXPECT_EQ(script.actions[3].y, 479);
  EXPECT_EQ(script.actions[3].line, 3);
  EXPECT_EQ(script.actions[4].button, 0);
  EXPECT_EQ(script.actions[5].button, 1);
  EXPECT_EQ(script.actions[8].text, "out/screen.png");
  EXPECT_EQ(script.actions[9].line, 4);
}

TEST(ReplayScript, ClicksAndWheelNotches) {
  Script script = parse_script("click left click right wheel up 3\nwheel down 1\n");
  ASSERT_FALSE(script.error);
  ASSERT_EQ(script.actions.size(), 4u);
  EXPECT_EQ(script.actions[0].kind, Kind::Click);
  EXPECT_EQ(script.actions[0].button, 0);
  EXPECT_EQ(script.actions[1].button, 1);
  EXPECT_EQ(script.actions[2].kind, Kind::Wheel);
  EXPECT_EQ(script.actions[2].notches, 3) << "up is forward";
  // The sign carries the direction: "down 1" is stored as -1, and "up 3" above as 3.
  EXPECT_EQ(script.actions[3].notches, -1);
  EXPECT_EQ(script.actions[3].line, 2);
}

TEST(ReplayScript, KeyNamesGiveDosCodes) {
  struct Case {
    const char *name;
    int ch, scan;
  };
  // Keys without a character have ch 0 and are told apart by scan code alone. Names match in
  // either case ("enter" equals "ENTER"), but a single character keeps its case: j and J share
  // scan code 36 and differ in ch.
  const Case cases[] = {
      {"ENTER", 13, 28},      {"ESC", 27, 1},         {"BS", 8, 14},
      {"TAB", 9, 15},         {"SPACE", 32, 57},      {"DEL", 0, SCAN_DEL},
      {"INS", 0, SCAN_INS},   {"HOME", 0, SCAN_HOME}, {"END", 0, SCAN_END},
      {"PGUP", 0, SCAN_PGUP}, {"PGDN", 0, SCAN_PGDN}, {"UP", 0, SCAN_UP},
      {"DOWN", 0, SCAN_DOWN}, {"LEFT", 0, SCAN_LEFT}, {"RIGHT", 0, SCAN_RIGHT},
      {"F1", 0, SCAN_F1},     {"F10", 0, SCAN_F10},   {"j", 'j', 36},
      {"J", 'J', 36},         {"5", '5', 6},          {"?", '?', 53},
      {"F11", 0, SCAN_F11},   {"F12", 0, SCAN_F12},   {"enter", 13, 28},
  };
  for (const Case &c : cases) {
    std::optional<Action> key = key_named(c.name);
    ASSERT_TRUE(key) << c.name;
    EXPECT_EQ(key->ch, c.ch) << c.name;
    EXPECT_EQ(key->scan, c.scan) << c.name;
  }
  // Near misses must give no key at all: a function key past F12, a misspelt name, two characters
  // that are not a name, and nothing.
  for (const char *bad : {"F13", "ENTR", "ab", ""})
    EXPECT_FALSE(key_named(bad)) << bad;
}

TEST(ReplayScript, TypedTextKeepsEscapesAndBecomesCodePageBytes) {
  Script script = parse_script(R"(type "say \"hi\" \\ x#y" type "")"
                               "\n type \"na\xC3\xAF"
                               "ef\"");
  ASSERT_FALSE(script.error) << script.error->message;
  ASSERT_EQ(script.actions.size(), 3u);
  EXPECT_EQ(script.actions[0].text, R"(say "hi" \ x#y)");
  // Empty quotes still make an action, with no text; the count of three above depends on it.
  EXPECT_EQ(script.actions[1].text, "");
  EXPECT_EQ(script.actions[2].text, "na\x8b"
                                    "ef"); // UTF-8 i-diaeresis typed as CP437 8Bh
}

TEST(ReplayScript, ErrorsNameTheLine) {
  struct Case {
    const char *script;
    int line;
    const char *says; // part of the message
  };
  const Case cases[] = {
      {"key ENTER\n\nkey ENTR", 3, "ENTR"},
      {"key ENTER\njump 3", 2, "unknown action 'jump'"},
      {"# only a comment\nkey", 2, "key name"},
      {"type \"open\nkey ENTER", 1, "not closed"},
      {"key ESC\ntype \"a\\nb\"", 2, "escape"},
      {"type word", 1, "double quotes"},
      {"mouse 10\n", 1, "two numbers"},
      {"\nmouse 10 y", 2, "whole numbers"},
      {"mouse 640 0", 1, "outside the screen"},
      {"down middle", 1, "left or right"},
      {"click", 1, "a button"},
      {"click middle", 1, "left or right"},
      {"wheel left 1", 1, "up or down"},
      {"wheel up", 1, "number of notches"},
      {"wheel down 0", 1, "from 1 to 100"},
      {"wheel up x", 1, "from 1 to 100"},
      {"snap screen.bmp", 1, ".png or .txt"},
      {"key ESC\nnow", 2, "now"},
      {"now now key ESC", 1, "now"},
      {"\"stray\"", 1, "without an action"},
  };
  for (const Case &c : cases) {
    Script script = parse_script(c.script);
    ASSERT_TRUE(script.error) << c.script;
    EXPECT_EQ(script.error->line, c.line) << c.script;
    // Only a telling part of the message is compared, so the rest of the wording can change
    // without touching the table.
    EXPECT_NE(script.error->message.find(c.says), std::string::npos)
        << c.script << " -> " << script.error->message;
    // The valid actions before the error are dropped too: "key ENTER" in the second case must not
    // survive, or half a script could be played.
    EXPECT_TRUE(script.actions.empty());
  }
}

// A long offending word is cut in the message, after whole characters.
TEST(ReplayScript, ErrorsCutALongWord) {
  std::string umlauts; // e-diaeresis, two bytes each in UTF-8
  for (int i = 0; i < 50000; ++i)
    umlauts += "\xC3\xAB";
  // Each text reaches a different complaint: unknown action, key name, mouse number, snap file
  // name, button and stray quoted text. Every one of these messages has to shorten the word it
  // quotes. The first word is 1,048,576 bytes long, the umlauts 100,000.
  const std::string scripts[] = {std::string(1 << 20, 'a'),
                                 "key " + std::string(500, 'K'),
                                 "mouse " + std::string(300, '9') + " 1",
                                 "snap " + umlauts,
                                 "down " + umlauts,
                                 "\"" + umlauts + "\""};
  for (const std::string &text : scripts) {
    Script script = parse_script(text);
    ASSERT_TRUE(script.error) << text.substr(0, 20);
    const std::string &message = script.error->message;
    // The limit is in bytes, not characters. The failure output is itself cut to 300 bytes, so an
    // uncut message does not flood the log.
    EXPECT_LT(message.size(), 250u) << message.substr(0, 300);
    EXPECT_NE(message.find("..."), std::string::npos) << message;
    // No character is cut in two.
    EXPECT_NE(static_cast<unsigned char>(message[message.find("...") - 1]), 0xC3) << message;
  }
}

} // namespace
} // namespace pc::replay
