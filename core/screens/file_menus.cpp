// The file menus: "BESTANDEN - MENU:", the save menu "WEGSCHRIJF - MENU:"
// and loading a parameter file through the directory browser.
#include "core/screens/file_menus.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/model/globals.h"
#include "core/model/picture_params.h"
#include "core/model/prmfile.h"
#include "core/model/records.h"
#include "files/files.h"
#include "platform/pc.h"
#include "ui/bgiext.h"
#include "ui/input.h"
#include "ui/mover.h"
#include "ui/pointer.h"

namespace {

// The file name last saved to or loaded from, initially "DEFAULT.PRM". A
// path chosen in the directory browser is kept whole, however long.
std::string hname = "DEFAULT.PRM";

constexpr int kNameWidth = 40;

enum SaveKind { kEpsPortrait = 0, kEpsLandscape = 1, kPcx = 2, kParameters = 3 };

void set_item(MenuItem &item, const char *text) {
  std::strncpy(item.Text, text, sizeof item.Text - 1);
  item.Text[sizeof item.Text - 1] = '\0';
  item.Marker = MENU_ENTRY;
}

void print_at(int x, int y, const char *text) {
  gotoxy(x, y);
  cputs(text);
}

void wait_for_key() {
  AwaitKeyOrClick();
  if (getch() == 0)
    getch();
}

// One key, upper case; the scan code of an extended key is read as well.
int read_answer() {
  AwaitAnswer();
  const int key = getch();
  if (key == 0) {
    getch();
    return 0;
  }
  return std::toupper(key);
}

// The kind of file is marked by the last two characters of the name:
// "S " for PostScript (the blank is dropped from the file name), "CX" for
// PCX, "RM" for parameter files.
void set_extension(SaveKind kind) {
  if (hname.size() < 2)
    hname = "DEFAULT.PRM";
  const char *ending = kind == kPcx ? "CX" : kind == kParameters ? "RM" : "S ";
  hname.replace(hname.size() - 2, 2, ending);
}

// The file name as DOS reads it: trailing blanks are not part of it.
std::string file_name_of(const std::string &typed) {
  const std::size_t end = typed.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : typed.substr(0, end + 1);
}

bool file_exists(const std::string &name) {
  std::FILE *file = std::fopen(name.c_str(), "rb");
  if (!file)
    return false;
  std::fclose(file);
  return true;
}

int16_t write_file(SaveKind kind, const std::string &name) {
  if (kind == kParameters)
    return WriteData(name.c_str(), kSectionAll);
  static const int16_t sections[] = {kSectionEPSPortrait, kSectionEPSLandscape, kSectionPCX};
  // The writers read the picture from the screen: show the saved copy.
  setgraphmode(getgraphmode());
  setallpalette(&Pal);
  if (Screen)
    PutScreen(PlaneSize, Screen);
  const int16_t written = WriteData(name.c_str(), sections[kind]);
  TextModeCrt();
  return written;
}

} // namespace

void Bestanden(int16_t *menuPos, int16_t *savePos) {
  MenuItem items[2];
  set_item(items[0], "Lezen      (alleen .PRM)        >");
  set_item(items[1], "Schrijven  (.PRM / .PCX / .EPS) >");
  clrscr();
  const int choice = mover("BESTANDEN - MENU:", 23, 12, 33, 0, 15, 15, 0, 0, 2, *menuPos, 0, items);
  if (choice == 0)
    Laden();
  else if (choice == 1)
    *savePos = Wegschrijven(*savePos);
  *menuPos = static_cast<int16_t>(choice);
}

int16_t Wegschrijven(int16_t initial) {
  static const char *const entries[4] = {"EPS (Portrait)   ", "EPS (Landscape)  ",
                                         "ZSoft PCX        ", "Parameter-bestand"};
  static const char *const kinds[4] = {"PostScript (.PS) Portrait bestand.",
                                       "PostScript (.PS) Landscape bestand.", "ZSoft .PCX plaatje.",
                                       "Parameter (.PRM) bestand."};
  MenuItem items[4];
  for (int i = 0; i < 4; ++i)
    set_item(items[i], entries[i]);
  clrscr();
  const int choice = mover("WEGSCHRIJF - MENU:", 23, 12, 17, 0, 15, 15, 0, 0, 4, initial, 0, items);
  if (choice < 0 || choice > 3)
    return initial;
  const auto kind = static_cast<SaveKind>(choice);
  set_extension(kind);

  textcolor(WHITE);
  textbackground(BLACK);
  clrscr();
  print_at(10, 10, "Wegschrijven als ");
  print_at(27, 10, kinds[kind]);
  print_at(10, 13, "Geef naam van het bestand: ");
  std::vector<char> edited(std::max<std::size_t>(kNameWidth + 2, hname.size() + 1), '\0');
  if (input(hname.c_str(), 10, 15, kNameWidth, 15, 0, CHARS_ANY, 0, edited.data()) == KEY_ESC)
    return static_cast<int16_t>(choice);
  const std::string typed(edited.data());
  const std::string name = file_name_of(typed);

  if (file_exists(name)) {
    print_at(10, 17, "Dit bestand bestaat al, wilt U dit overschrijven? (j/N):");
    if (read_answer() != 'J')
      return static_cast<int16_t>(choice);
  }
  const int16_t written = write_file(kind, name);
  hname = typed;
  if (!written) {
    // The overwrite question may still stand on the row.
    print_at(10, 17, std::string(70, ' ').c_str());
    print_at(10, 17, "Er is een fout opgetreden tijdens het schrijven.");
    print_at(10, 18, "Druk op een toets...");
    wait_for_key();
  }
  return static_cast<int16_t>(choice);
}

int16_t Laden() {
  clrscr();
  print_at(10, 10, "Laden van de parameters:");
  std::string path;
  if (Directory(path, "*.PRM", true) == -1)
    return -1;
  if (!path.empty() && ReadParameterFile(path.c_str(), kSectionAll)) {
    hname = path;
    Par.Changed = 1;
  } else {
    print_at(10, 17, "Er is een fout opgetreden tijdens het laden.");
    print_at(10, 18, "Druk op een toets...");
    wait_for_key();
  }
  return -1;
}
