// The fault message "Er is een fout opgetreden tijdens het itereren": shown
// after a floating-point fault, before the main menu starts afresh.
#include "core/screens/fault_message.h"

#include "core/model/globals.h"
#include "eval/fpfault.h"
#include "platform/pc.h"
#include "ui/input.h"
#include "ui/pointer.h"

namespace {
// The lines as the console shows them.
const char *const kFaultLines[] = {"Er is een fout opgetreden tijdens het itereren ",
                                   "van een functie. Waarschijnlijk een waarde die",
                                   "buiten bereik is getreden."};
} // namespace

std::string FaultText() {
  std::string text;
  for (const char *line : kFaultLines) {
    if (!text.empty() && text.back() != ' ')
      text += ' ';
    text += line;
  }
  return text;
}

void Catch_Error() {
  // A fault may have struck while a tone was sounding; never leave the
  // speaker on behind the message.
  nosound();
  dos_puts((std::string("\n") + kFaultLines[0]).c_str());
  dos_puts(kFaultLines[1]);
  dos_puts(kFaultLines[2]);
  dos_puts("\nDruk op een toets...");
  AwaitKeyOrClick();
  getkey();
  TextModeCrt();
  // The next computation starts from clean flags.
  fp_clear();
}
