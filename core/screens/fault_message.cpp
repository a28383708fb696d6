// The fault message "Er is een fout opgetreden tijdens het itereren": shown
// after a floating-point fault, before the main menu starts afresh.
#include "core/screens/fault_message.h"

#include "core/model/globals.h"
#include "eval/fpfault.h"
#include "platform/pc.h"
#include "ui/input.h"

void Catch_Error() {
  // A fault may have struck while a tone was sounding; never leave the
  // speaker on behind the message.
  nosound();
  dos_puts("\nEr is een fout opgetreden tijdens het itereren ");
  dos_puts("van een functie. Waarschijnlijk een waarde die");
  dos_puts("buiten bereik is getreden.");
  dos_puts("\nDruk op een toets...");
  getkey();
  TextModeCrt();
  // The next computation starts from clean flags.
  fp_clear();
}
