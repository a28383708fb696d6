// The history browser: one overview page per stored parameter set; one
// of them can be taken back as the current block and drawn at once.
#include "core/screens/history_list.h"

#include "core/model/records.h"
#include "core/pictures/dispatcher.h"
#include "core/screens/overview.h"
#include "core/screens/parameter_form.h"
#include "platform/pc.h"
#include "ui/input.h"

namespace {

int16_t diagram_of(const ParamBlock &block) {
  return block.ComplexMode ? block.ComplexDiagram : block.RealDiagram;
}

} // namespace

void HistList(int16_t &row) {
  int page = 0;
  for (;;) {
    ParamBlock &entry = HPar[page];
    ToonGegevens(&entry, -1, 1);
    textcolor(BLACK);
    textbackground(WHITE);
    gotoxy(1, 24);
    cputs("   ESC   |  ENTER  | CRSR-L  | CRSR-R  |");
    gotoxy(41, 24);
    cprintf(" <T> = Tekenen  |         Pagina: %2d/%2d ", page + 1, kHistorySize);
    textcolor(WHITE);
    textbackground(BLACK);

    const int key = getkey();
    if (key == 't' || key == 'T' || key == KEY_ENTER) {
      // The form and this browser reach each other (F2 in the form opens the
      // browser; a page taken back opens the form on it): a nesting the
      // user builds one key at a time and leaves with ESC.
      if (!ToonGegevens(&entry, -1, 0))
        row = Gegevens(row, &entry, diagram_of(entry));
      Par = entry;
      // A page drawn from a picture's browser nests a new picture inside the
      // old one's interaction (Tekenen, ExitCT, this browser).
      if (key != KEY_ENTER)
        Tekenen(0, diagram_of(Par));
      return;
    }
    if (key == KEY_ESC)
      return;
    if (key == KEY_LEFT && page > 0)
      --page;
    if (key == KEY_RIGHT && page < kHistorySize - 1)
      ++page;
  }
}
