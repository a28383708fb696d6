// The main menu "HOOFD MENU:" (Hoofdmenu), its quit question and the fresh
// start after a fault.
#include "core/screens/main_menu.h"

#include <cctype>
#include <cstring>

#include "core/model/boundary.h"
#include "core/model/globals.h"
#include "core/model/records.h"
#include "core/pictures/dispatcher.h"
#include "core/pictures/picture_requests.h"
#include "core/screens/fault_message.h"
#include "core/screens/file_menus.h"
#include "core/screens/function_menu.h"
#include "core/screens/overview.h"
#include "core/screens/parameter_form.h"
#include "core/screens/settings_menus.h"
#include "core/screens/type_menus.h"
#include "eval/fpfault.h"
#include "platform/pc.h"
#include "ui/input.h"
#include "ui/logo.h"
#include "ui/mover.h"
#include "ui/pointer.h"

namespace {

enum MainItem {
  kItemFunctionType = 0,
  kItemDiagramType = 1,
  kItemFunction = 2,
  kItemParameters = 3,
  kItemDraw = 4,
  kItemLastPicture = 5,
  kItemSettings = 6,
  kItemFiles = 7,
  kItemMenuStyle = 8,
  kItemQuit = 9,
  kItemCount = 10,
};

void SetText(MenuItem &item, const char *text) {
  std::memset(item.Text, 0, sizeof item.Text);
  std::strncpy(item.Text, text, sizeof item.Text - 1);
  item.Marker = MENU_ENTRY;
}

int16_t CurrentDiagram() {
  return Par.ComplexMode == kComplexMode ? Par.ComplexDiagram : Par.RealDiagram;
}

// The state of one run of the main menu; a fresh one after a fault or after
// the quit question was answered with no.
class MainMenu {
public:
  MainMenu() {
    SetText(items_[kItemDiagramType], "Type grafiek              >");
    SetText(items_[kItemFunction], "Functie                   >");
    SetText(items_[kItemParameters], "Parameters                >");
    SetText(items_[kItemDraw], "Grafiek tekenen           >");
    SetText(items_[kItemQuit], "Einde van dit programma    ");
    UpdateItems();
  }

  // Returns when the menu is to start afresh. drawFirst: the current record
  // is drawn at once, as "Grafiek tekenen" answered with J draws it.
  void Run(bool drawFirst) {
    TextModeCrt();
    if (drawFirst) {
      Draw();
      setvisualpage(0);
    } else {
      delay(130);
    }
    for (;;) {
      clrscr();
      UpdateItems();
      const int choice =
          mover("HOOFD MENU:", 23, 10, 27, 0, 15, 15, 0, 0, kItemCount, current_, 0, items_);
      if (choice == kItemQuit) {
        StopDialogue();
        return;
      }
      Do(choice);
      setvisualpage(0);
    }
  }

private:
  // Items that depend on the block and the settings. Loading a file can
  // change both, so they are brought up to date before every showing.
  void UpdateItems() {
    SetText(items_[kItemFunctionType], Par.ComplexMode == kComplexMode
                                           ? "Functietype: van C naar C  "
                                           : "Functietype: van R naar R  ");
    SetText(items_[kItemLastPicture], Par.Changed == 0 ? "Laatst getekende grafiek  >" : " ");
    const bool advanced = Sets.StandardMenus == 0;
    SetText(items_[kItemSettings], advanced ? "Instellingen              >" : " ");
    SetText(items_[kItemFiles], advanced ? "Bestanden                 >" : " ");
    SetText(items_[kItemMenuStyle],
            advanced ? "Menu's: Geavanceerd        " : "Menu's: Standaard          ");
  }

  int16_t &FormRow() { return Par.ComplexMode == kComplexMode ? complexRow_ : realRow_; }

  void OpenForm() { FormRow() = Gegevens(FormRow(), &Par, CurrentDiagram()); }

  void Draw() {
    Tekenen(0, CurrentDiagram());
    AfterDrawing();
  }

  // A drawing may have switched to another diagram: the form opens on the
  // one now in use.
  void AfterDrawing() {
    OpenForm();
    current_ = kItemDraw;
  }

  void Do(int choice) {
    switch (choice) {
    case kItemFunctionType:
      clrscr();
      Par.ComplexMode = static_cast<int16_t>(1 - Par.ComplexMode);
      Par.Changed = 1;
      firstType_ = true;
      Par.CurRecord = RecordFor(Par);
      current_ = kItemFunctionType;
      break;
    case kItemDiagramType: {
      current_ = firstType_ ? kItemFunction : kItemParameters;
      firstType_ = false;
      const int16_t r = TypeGrafiek(CurrentDiagram());
      if (r != KEY_ESC)
        (Par.ComplexMode == kComplexMode ? Par.ComplexDiagram : Par.RealDiagram) = r;
      break;
    }
    case kItemFunction: {
      current_ = kItemParameters;
      int16_t &function = Par.ComplexMode == kComplexMode ? Par.ComplexFunction : Par.RealFunction;
      function = SelecteerFunctie(function);
      Cur().Boundary = CalcBoundary();
      break;
    }
    case kItemParameters:
      current_ = kItemDraw;
      OpenForm();
      break;
    case kItemDraw:
      if (ToonGegevens(&Par, -1, 0) != 0)
        Tekenen(0, CurrentDiagram());
      AfterDrawing();
      break;
    case kItemLastPicture:
      Tekenen(1, CurrentDiagram());
      current_ = kItemLastPicture;
      break;
    case kItemSettings:
      Instellingen(&settingsPos_[0], &settingsPos_[1], &settingsPos_[2], &settingsPos_[3],
                   &settingsPos_[4]);
      current_ = kItemDraw;
      break;
    case kItemFiles:
      Bestanden(&filePos_[0], &filePos_[1]);
      current_ = kItemDraw;
      break;
    case kItemMenuStyle:
      Sets.StandardMenus = static_cast<int16_t>(1 - Sets.StandardMenus);
      UpdateItems();
      current_ = kItemMenuStyle;
      break;
    default: // ESC, PgUp, PgDn: the bar stays where it is
      break;
    }
  }

  MenuItem items_[kItemCount]{};
  int current_ = 0;
  bool firstType_ = true;
  int16_t realRow_ = 0;
  int16_t complexRow_ = 1;
  int16_t settingsPos_[5] = {0, 0, 0, 0, 0};
  int16_t filePos_[2] = {1, 2};
};

} // namespace

void StopDialogue() {
  clrscr();
  gotoxy(25, 12);
  cputs("Stoppen met programma? (j/N):");
  AwaitAnswer();
  const int key = getkey();
  if (key > 255 || std::toupper(key) != 'J')
    return;
  delete[] Screen;
  Screen = nullptr;
  PlaneSize = 0;
  closegraph();
  _setcursortype(_NOCURSOR);
  Tlogo();
  gotoxy(1, 24);
  _setcursortype(_NORMALCURSOR);
  dos_exit(0);
}

void Hoofdmenu(bool drawFirst) {
  for (;;) {
    try {
      const RequestScope requests;
      if (TakePictureRequest())
        drawFirst = true;
      MainMenu menu;
      menu.Run(drawFirst);
    } catch (const FloatFault &) {
      Catch_Error();
    } catch (const PictureRequest &) {
      // The next life loads and draws it.
    }
    drawFirst = false;
  }
}
