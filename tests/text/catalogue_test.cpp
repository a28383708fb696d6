// The catalogue of texts: every entry in both languages and inside its
// place; the language of a locale; letter keys in either language.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "text/catalogue.h"

namespace {

// Characters of the longest line as the screen shows them: a backspace
// moves back instead of taking a place, "%2d" is two digits, "%s" the
// program's name (not counted).
int WidestLine(std::string_view text) {
  int widest = 0, column = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      column = 0;
      continue;
    }
    if (text[i] == '\b') {
      column = column > 0 ? column - 1 : 0;
      continue;
    }
    if (text.substr(i, 3) == "%2d") {
      column += 2, i += 2;
    } else if (text.substr(i, 2) == "%s") {
      i += 1;
    } else {
      ++column;
    }
    widest = std::max(widest, column);
  }
  return widest;
}

TEST(Catalogue, EveryEntryHasBothLanguagesAndFitsItsPlace) {
  ASSERT_GT(Catalogue().size(), 200u);
  for (const CatalogueEntry &entry : Catalogue()) {
    SCOPED_TRACE(entry.id);
    ASSERT_NE(entry.dutch, nullptr);
    ASSERT_NE(entry.english, nullptr);
    EXPECT_GT(std::strlen(entry.dutch), 0u);
    EXPECT_GT(std::strlen(entry.english), 0u);
    const int width = entry.width > 0 ? entry.width : WidestLine(entry.dutch);
    EXPECT_LE(WidestLine(entry.dutch), width);
    EXPECT_LE(WidestLine(entry.english), width);
  }
}

// A text padded to its box (a menu item, a key-box line, a form row) keeps
// its length in English, so that the bar, the values and the '>' or ':' at
// its end stand where they stand in Dutch (an English text may fill its
// last blanks).
TEST(Catalogue, PaddedTextsKeepTheirLengthAndEnding) {
  for (const CatalogueEntry &entry : Catalogue()) {
    const std::string_view dutch(entry.dutch), english(entry.english);
    if (entry.width != 0 || dutch.size() < 2 || dutch.find('%') != std::string_view::npos)
      continue;
    SCOPED_TRACE(entry.id);
    if (dutch.back() == ' ' || dutch.back() == '>' || dutch.back() == ':') {
      EXPECT_EQ(WidestLine(english), WidestLine(dutch));
      if (dutch.back() != ' ') {
        EXPECT_EQ(english.back(), dutch.back());
      }
    }
  }
}

TEST(Catalogue, TheLanguageChoosesTheColumn) {
  SetLanguage(Language::English);
  EXPECT_STREQ(Tx(Txt::MainTitle), "MAIN MENU:");
  EXPECT_TRUE(IsYes('y'));
  EXPECT_TRUE(IsYes('Y'));
  EXPECT_FALSE(IsYes('j'));
  SetLanguage(Language::Dutch);
  EXPECT_STREQ(Tx(Txt::MainTitle), "HOOFD MENU:");
  EXPECT_TRUE(IsYes('j'));
  EXPECT_FALSE(IsYes('y'));
  EXPECT_FALSE(IsYes(0x100 | 'J')); // an extended key is never an answer
}

TEST(Catalogue, LetterKeysFollowTheShownLetters) {
  const std::initializer_list<Txt> methods = {Txt::KeyFilled, Txt::KeyEscapeTime,
                                              Txt::KeyBoundaryScan};
  struct Case {
    Language language;
    int typed, expected;
  } cases[] = {
      {Language::Dutch, 'O', 'O'},   {Language::Dutch, 'v', 'v'},   {Language::Dutch, 'F', 'F'},
      {Language::English, 'f', 'O'}, {Language::English, 'E', 'V'}, {Language::English, 'b', 'R'},
      {Language::English, 'O', 0},   {Language::English, 'v', 0},   {Language::English, 'r', 0},
      {Language::English, 'I', 'I'}, {Language::English, 27, 27},
  };
  for (const Case &c : cases) {
    SetLanguage(c.language);
    EXPECT_EQ(KeyAsDutch(c.typed, methods), c.expected) << char(c.typed);
  }
  SetLanguage(Language::Dutch);
}

TEST(Catalogue, LanguageOfTheLocale) {
  struct Case {
    const char *lcAll, *lcMessages, *lang;
    Language expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, Language::Dutch},
      {nullptr, nullptr, "nl_NL.UTF-8", Language::Dutch},
      {nullptr, nullptr, "nl_BE", Language::Dutch},
      {nullptr, nullptr, "nl", Language::Dutch},
      {nullptr, nullptr, "C", Language::Dutch},
      {nullptr, nullptr, "C.UTF-8", Language::Dutch},
      {nullptr, nullptr, "POSIX", Language::Dutch},
      {nullptr, nullptr, "en_GB.UTF-8", Language::English},
      {nullptr, nullptr, "de_DE", Language::English},
      {nullptr, nullptr, "nld", Language::English}, // not "nl": some other language
      {"", "", "fr_FR", Language::English},         // empty variables are not set
      {"nl_NL", nullptr, "en_US", Language::Dutch}, // LC_ALL first
      {nullptr, "en_US", "nl_NL", Language::English},
      {"C", "en_US", nullptr, Language::Dutch},
  };
  for (const Case &c : cases)
    EXPECT_EQ(LanguageOfLocale(c.lcAll, c.lcMessages, c.lang), c.expected)
        << (c.lcAll ? c.lcAll : "-") << ' ' << (c.lcMessages ? c.lcMessages : "-") << ' '
        << (c.lang ? c.lang : "-");
}

} // namespace
