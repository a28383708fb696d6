/*
 * Looks up the program's texts by Txt value in the language kept in gLanguage, and matches typed
 * keys against the first letter of such a text. Tx, KeyLetter, IsKey and KeyAsDutch follow the
 * latest SetLanguage call. LanguageOfLocale only works out a language from locale names and does
 * not set it.
 */
#include "text/catalogue.h"

#include <cctype>
#include <string_view>

namespace {

// Filled from the same catalogue.def, in the same order, as the enum Txt, so a Txt value is the
// index of its entry.
constexpr CatalogueEntry kEntries[] = {
#define T(id, width, dutch, english) {#id, width, dutch, english},
#include "text/catalogue.def"
#undef T
};

Language gLanguage = Language::Dutch;

int Upper(int key) {
  // toupper is defined only for unsigned char values and EOF, so other key codes pass unchanged.
  return key >= 0 && key < 256 ? std::toupper(key) : key;
}

} // namespace

void SetLanguage(Language language) {
  gLanguage = language;
}

Language CurrentLanguage() {
  return gLanguage;
}

const char *TextIn(Language language, Txt id) {
  const CatalogueEntry &entry = kEntries[static_cast<std::size_t>(id)];
  return language == Language::English ? entry.english : entry.dutch;
}

const char *Tx(Txt id) {
  return TextIn(gLanguage, id);
}

int KeyLetter(Txt id) {
  return Upper(static_cast<unsigned char>(Tx(id)[0]));
}

bool IsKey(int key, Txt id) {
  return key > 0 && key < 256 && Upper(key) == KeyLetter(id);
}

int KeyAsDutch(int key, std::initializer_list<Txt> entries) {
  if (gLanguage == Language::Dutch || key <= 0 || key > 255)
    return key;
  // English letters go first, since a letter shown in English may also be the Dutch one of another
  // entry. For KeyYes, y becomes the Dutch J and j becomes 0.
  for (Txt id : entries)
    if (Upper(key) == KeyLetter(id))
      return static_cast<unsigned char>(TextIn(Language::Dutch, id)[0]);
  for (Txt id : entries)
    if (Upper(key) == Upper(static_cast<unsigned char>(TextIn(Language::Dutch, id)[0])))
      return 0;
  return key;
}

std::span<const CatalogueEntry> Catalogue() {
  return kEntries;
}

Language LanguageOfLocale(const char *lcAll, const char *lcMessages, const char *lang) {
  const char *value = nullptr;
  for (const char *candidate : {lcAll, lcMessages, lang})
    if (candidate != nullptr && candidate[0] != '\0') {
      value = candidate;
      break;
    }
  if (value == nullptr)
    return Language::Dutch;
  const std::string_view name(value);
  // Accepts nl and nl_BE.UTF-8 but not nlx.
  const auto named = [&](std::string_view language) {
    return name == language || (name.size() > language.size() && name.starts_with(language) &&
                                (name[language.size()] == '_' || name[language.size()] == '.' ||
                                 name[language.size()] == '@'));
  };
  if (named("nl") || named("C") || named("POSIX"))
    return Language::Dutch;
  return Language::English;
}
