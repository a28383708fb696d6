/*
 * Turns the text of a script into a list of actions in one pass, stopping at the first mistake.
 * The parsing loop takes a word as the verb, then pulls that verb's arguments from the same lexer,
 * so a line break does not end an action and arguments may stand on later lines. Ranges, names and
 * file endings are checked while parsing. A failed parse yields an empty action list, with the
 * error's line and message set.
 */
#include "platform/replay/script.h"

#include "platform/backend.h"
#include "platform/backend_support.h"
#include "platform/keymap.h"
#include "platform/pc.h"

#include <cctype>
#include <charconv>

namespace pc::replay {

namespace {

// Folds case byte by byte. The casts to unsigned char are needed because std::toupper is undefined
// for negative values, which bytes above 127 can be.
bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Splits the script into words: blanks and line breaks separate them, '#'
// at the start of a word comments out the rest of the line, and a word in
// double quotes may hold blanks and the escapes \" and \\.
class Lexer {
public:
  explicit Lexer(std::string_view text) : text_(text) {}

  // The line is where the word starts. The quoted flag lets the parser demand quotes for typed
  // text and refuse them for key names; it also marks "" as a real, empty word.
  struct Word {
    std::string text;
    int line = 0;
    bool quoted = false;
  };

  // Next word, or nullopt at the end; sets error_ on a malformed quote.
  std::optional<Word> next() {
    skip_blanks_and_comments();
    if (pos_ >= text_.size())
      return std::nullopt;
    Word word;
    word.line = line_;
    if (text_[pos_] == '"') {
      word.quoted = true;
      ++pos_;
      while (true) {
        // A quoted word cannot span lines, so a forgotten closing quote is reported on its own
        // line instead of swallowing the rest of the script.
        if (pos_ >= text_.size() || text_[pos_] == '\n') {
          error_ = ParseError{word.line, "text in double quotes is not closed on its line"};
          return std::nullopt;
        }
        char c = text_[pos_++];
        if (c == '"')
          break;
        if (c == '\\') {
          // A backslash as the last character of the text reads as '\0' here, which fails the test
          // below like any other unknown escape.
          char escaped = pos_ < text_.size() ? text_[pos_] : '\0';
          if (escaped != '"' && escaped != '\\') {
            error_ = ParseError{word.line,
                                R"(unknown escape in quoted text (only \" and \\ are allowed))"};
            return std::nullopt;
          }
          ++pos_;
          c = escaped;
        }
        word.text += c;
      }
      // Refuses "ab"cd, which would otherwise split silently into two words; the end of the text
      // is accepted after the quote.
      if (pos_ < text_.size() && !is_blank(text_[pos_])) {
        error_ = ParseError{word.line, "a blank must follow the closing double quote"};
        return std::nullopt;
      }
      return word;
    }
    // The skipping above stopped at a non-blank character, so the word is never empty. Quotes and
    // '#' inside it are ordinary: a#b is one word.
    while (pos_ < text_.size() && !is_blank(text_[pos_]))
      word.text += text_[pos_++];
    return word;
  }

  // After next() returns nullopt, this tells a malformed quote from the plain end of the text.
  const std::optional<ParseError> &error() const { return error_; }
  int line() const { return line_; }

private:
  static bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
  }

  void skip_blanks_and_comments() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      // Tested before is_blank(), which also accepts a line break; in the other order line_ would
      // stop counting.
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (is_blank(c)) {
        ++pos_;
      } else if (c == '#') {
        // Stops before the line break, so that the branch above counts it.
        while (pos_ < text_.size() && text_[pos_] != '\n')
          ++pos_;
      } else {
        break;
      }
    }
  }

  // Only a view: the script text must outlive the lexer, while the words handed out are copies.
  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::optional<ParseError> error_;
};

// The whole word must be the number: 12x stops at x and is refused, as are a leading '+' and
// values too large for int. Negative numbers pass, so callers check the range.
std::optional<int> parse_int(std::string_view word) {
  int value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size())
    return std::nullopt;
  return value;
}

// A word of the script as an error message shows it: a long one is cut,
// at a character boundary, so that the message stays readable.
std::string shown(std::string_view word) {
  constexpr std::size_t kShown = 40;
  if (word.size() <= kShown)
    return std::string(word);
  std::size_t cut = kShown;
  // Bytes of the form 10xxxxxx continue a UTF-8 character. If a two-byte character occupies bytes
  // 39 and 40, the cut moves from 40 to 39 and drops it whole.
  while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80)
    --cut;
  return std::string(word.substr(0, cut)) + "...";
}

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
  // Strictly longer, so a bare ".png" with no name before it is refused.
  return text.size() > suffix.size() &&
         same_ignoring_case(text.substr(text.size() - suffix.size()), suffix);
}

} // namespace

// Leaves the line at 0; the parser copies only the codes into an action that carries its own line.
std::optional<Action> key_named(std::string_view name) {
  std::optional<DosKey> key = dos_key_named(name);
  if (!key)
    return std::nullopt;
  Action action;
  action.kind = Action::Key;
  action.ch = key->ch;
  action.scan = key->scan;
  return action;
}

Script parse_script(std::string_view text) {
  Script script;
  Lexer lexer(text);
  // Takes the message by value because callers pass script.error's own text, which is overwritten
  // here. Clearing the actions keeps a half-read script from being run.
  auto fail = [&](int line, std::string message) {
    script.actions.clear();
    script.error = ParseError{line, std::move(message)};
    return script;
  };
  while (true) {
    std::optional<Lexer::Word> word = lexer.next();
    if (!word) {
      if (lexer.error())
        return fail(lexer.error()->line, lexer.error()->message);
      // Checked once the list is complete, since what follows a marker is unknown when it is read.
      // Both a trailing 'now' and 'now now' fail, at the line of the first marker without an
      // action.
      for (std::size_t i = 0; i < script.actions.size(); ++i) {
        const Action &marker = script.actions[i];
        if (marker.kind == Action::Now &&
            (i + 1 == script.actions.size() || script.actions[i + 1].kind == Action::Now))
          return fail(marker.line, "'now' must be followed by the action to deliver at once");
      }
      return script;
    }
    const int line = word->line;
    // The argument words of the action on this line.
    auto argument = [&](const char *what) -> std::optional<Lexer::Word> {
      // On failure script.error holds the reason for the caller to pass to fail(): the verb's line
      // if the text ended, the lexer's own error if a quote was malformed.
      std::optional<Lexer::Word> arg = lexer.next();
      if (!arg && !lexer.error())
        script.error =
            ParseError{line, std::string("'").append(shown(word->text)) + "' needs " + what};
      else if (!arg)
        script.error = lexer.error();
      return arg;
    };
    if (word->quoted)
      return fail(line, "quoted text \"" + shown(word->text) +
                            "\" without an action (use: type \"TEXT\")");
    Action action;
    action.line = line;
    const std::string &verb = word->text;
    if (verb == "key") {
      auto name = argument("a key name");
      if (!name)
        return fail(script.error->line, script.error->message);
      std::optional<Action> key = name->quoted ? std::nullopt : key_named(name->text);
      if (!key)
        return fail(line, "unknown key name '" + shown(name->text) + "' (" + dos_key_names() +
                              ", or one printable character)");
      action.kind = Action::Key;
      action.ch = key->ch;
      action.scan = key->scan;
    } else if (verb == "type") {
      auto quoted = argument("text in double quotes");
      if (!quoted)
        return fail(script.error->line, script.error->message);
      if (!quoted->quoted)
        return fail(line, "'type' needs text in double quotes, e.g. type \"x*x\"");
      action.kind = Action::Type;
      // Typed text becomes the code page's bytes, one key press each.
      for (std::size_t at = 0; at < quoted->text.size();) {
        char32_t c = next_utf8(quoted->text, at);
        // Zero means refusal: control characters and 127 are forced to it before the code page is
        // consulted.
        uint8_t byte = c < 32 || c == 127 ? 0 : cp437_from_unicode(c);
        if (byte == 0)
          return fail(line, "'type' text holds a character that no key types");
        // From here on the text is one byte per character, no longer UTF-8.
        action.text += static_cast<char>(byte);
      }
    } else if (verb == "mouse") {
      std::optional<int> coords[2];
      for (auto &coord : coords) {
        auto number = argument("two numbers X Y");
        if (!number)
          return fail(script.error->line, script.error->message);
        coord = parse_int(number->text);
        if (!coord)
          return fail(line,
                      "'mouse' needs two whole numbers X Y, not '" + shown(number->text) + "'");
      }
      // Both numbers are read before either is judged, so a missing Y is reported ahead of an X
      // out of range.
      if (*coords[0] < 0 || *coords[0] > 639 || *coords[1] < 0 || *coords[1] > 479)
        return fail(line, "mouse position outside the screen (X 0..639, Y 0..479)");
      action.kind = Action::Mouse;
      action.x = *coords[0];
      action.y = *coords[1];
    } else if (verb == "down" || verb == "up" || verb == "click") {
      auto which = argument("a button, left or right");
      if (!which)
        return fail(script.error->line, script.error->message);
      if (which->text == "left")
        action.button = 0;
      else if (which->text == "right")
        action.button = 1;
      else
        return fail(line, "unknown mouse button '" + shown(which->text) + "' (left or right)");
      action.kind = verb == "down" ? Action::Down : verb == "up" ? Action::Up : Action::Click;
    } else if (verb == "wheel") {
      auto direction = argument("a direction and a count, e.g. wheel up 1");
      if (!direction)
        return fail(script.error->line, script.error->message);
      if (direction->text != "up" && direction->text != "down")
        return fail(line, "'wheel' needs up or down, not '" + shown(direction->text) + "'");
      auto count = argument("a number of notches after the direction");
      if (!count)
        return fail(script.error->line, script.error->message);
      std::optional<int> notches = parse_int(count->text);
      if (!notches || *notches < 1 || *notches > 100)
        return fail(line, "'wheel' needs a number of notches from 1 to 100, not '" +
                              shown(count->text) + "'");
      action.kind = Action::Wheel;
      // The count is at least 1, so the sign comes from the direction alone: wheel down 3 gives
      // -3.
      action.notches = direction->text == "up" ? *notches : -*notches;
    } else if (verb == "snap") {
      auto path = argument("a file name ending in .png or .txt");
      if (!path)
        return fail(script.error->line, script.error->message);
      if (!ends_with_ignoring_case(path->text, ".png") &&
          !ends_with_ignoring_case(path->text, ".txt"))
        return fail(line, "snapshot file '" + shown(path->text) + "' must end in .png or .txt");
      action.kind = Action::Snap;
      action.text = path->text;
    } else if (verb == "now") {
      action.kind = Action::Now;
    } else {
      return fail(line, "unknown action '" + shown(verb) +
                            "' (key, type, mouse, down, up, click, wheel, snap, now)");
    }
    script.actions.push_back(std::move(action));
  }
}

} // namespace pc::replay
