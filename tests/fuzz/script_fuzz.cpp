// libFuzzer target: the replay script parser on arbitrary text. A script
// is either a list of actions in the order of their lines, with every
// "now" followed by an action, or an error on a line of the text with a
// message of readable length and no actions.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/replay/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  const pc::replay::Script script = pc::replay::parse_script(text);
  int lines = 1;
  for (char ch : text)
    lines += ch == '\n';
  if (script.error) {
    if (!script.actions.empty() || script.error->line < 1 || script.error->line > lines ||
        script.error->message.size() > 200)
      std::abort();
    return 0;
  }
  int line = 1;
  for (size_t i = 0; i < script.actions.size(); ++i) {
    const pc::replay::Action &a = script.actions[i];
    if (a.line < line || a.line > lines)
      std::abort();
    line = a.line;
    if (a.kind == pc::replay::Action::Now &&
        (i + 1 == script.actions.size() || script.actions[i + 1].kind == pc::replay::Action::Now))
      std::abort();
  }
  return 0;
}
