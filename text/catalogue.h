// Every text the program shows, in Dutch and in English (catalogue.def), and
// the language chosen at start-up. Dutch is the default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

enum class Language : uint8_t { Dutch, English };

enum class Txt : uint16_t {
#define T(id, width, dutch, english) id,
#include "text/catalogue.def"
#undef T
};

struct CatalogueEntry {
  const char *id;
  int width; // characters the place holds; 0: the Dutch text's length
  const char *dutch;
  const char *english;
};

void SetLanguage(Language language);
Language CurrentLanguage();

// The text in the current language.
const char *Tx(Txt id);
// The text in the given language.
const char *TextIn(Language language, Txt id);

// The letter key an entry names (its first character), as an upper-case
// letter.
int KeyLetter(Txt id);
// Whether key is that letter, in either case.
bool IsKey(int key, Txt id);
// Whether key answers a question with yes: J in Dutch, Y in English.
inline bool IsYes(int key) {
  return IsKey(key, Txt::KeyYes);
}

// Maps a letter key typed on a screen whose texts name letters from entries
// to the letter that the screen's code knows (the Dutch one): in English the
// English letter becomes the Dutch one and a Dutch letter that English does
// not show becomes 0. Other keys pass unchanged.
int KeyAsDutch(int key, std::initializer_list<Txt> entries);

std::span<const CatalogueEntry> Catalogue();

// The language a locale asks for: the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty decides; Dutch when it names Dutch ("nl..."),
// "C" or "POSIX", or when none is set; English otherwise.
Language LanguageOfLocale(const char *lcAll, const char *lcMessages, const char *lang);
