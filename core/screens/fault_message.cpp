// The fault message "Er is een fout opgetreden tijdens het itereren": shown
// after a floating-point fault, before the main menu starts afresh.
#include "core/screens/fault_message.h"

#include "core/model/globals.h"
#include "eval/fpfault.h"
#include "platform/pc.h"
#include "text/catalogue.h"
#include "ui/input.h"
#include "ui/pointer.h"

std::string FaultText() {
  // The three lines as the console shows them (the first after its line feed).
  const char *const lines[] = {Tx(Txt::Fault1) + 1, Tx(Txt::Fault2), Tx(Txt::Fault3)};
  std::string text;
  for (const char *line : lines) {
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
  dos_puts(Tx(Txt::Fault1));
  dos_puts(Tx(Txt::Fault2));
  dos_puts(Tx(Txt::Fault3));
  dos_puts(Tx(Txt::Fault4));
  AwaitKeyOrClick();
  getkey();
  TextModeCrt();
  // The next computation starts from clean flags.
  fp_clear();
}
