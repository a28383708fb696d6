// Browser of the history: one overview page per stored parameter set; one
// of them can be taken back as the current block and drawn at once.
#include "core/histlist.h"

#include "core/gegevens.h"
#include "core/records.h"
#include "core/tekenen.h"
#include "core/toongegevens.h"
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
      if (!ToonGegevens(&entry, -1, 0))
        row = Gegevens(row, &entry, diagram_of(entry));
      Par = entry;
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
