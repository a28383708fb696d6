// Start-up: defaults, history, command line, arithmetic path, video mode,
// screen copy and logo, then the main menu, which never returns.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "core/model/globals.h"
#include "core/model/history.h"
#include "core/model/picture_params.h"
#include "core/model/prmfile.h"
#include "core/model/records.h"
#include "core/program.h"
#include "core/screens/main_menu.h"
#include "eval/fixed.h"
#include "eval/fpfault.h"
#include "files/lesson_folder.h"
#include "platform/pc.h"
#include "ui/bgiext.h"
#include "ui/input.h"
#include "ui/logo.h"
#include "ui/pointer.h"
#include "ui/screen.h"

namespace {

// Exit codes of start-up.
enum {
  kExitRegister = 1,
  kExitMemory = 10,
  kExitHelp = 20,
  kExitFile = 30,
  kExitUnknownOption = 40,
};

// The file-name buffer of the options -f and -p holds 79 characters.
constexpr std::size_t kMaxFileName = 79;

struct StartupChoices {
  bool textLogo = false;
  bool modeChosen = false;
  bool drawAtOnce = false; // -d: no logo, the current record drawn at once
};

[[noreturn]] void FailOpening(const char *name) {
  TextModeCrt();
  dos_printf("Fout opgetreden bij openen van %s", name);
  dos_exit(kExitFile);
}

// Loads sections of a file named after an option; a name too long for the
// file-name buffer is refused like a file that cannot be opened, rather
// than cut to the name of some other file.
void LoadOptionFile(const char *name, int16_t sections) {
  if (std::strlen(name) > kMaxFileName || ReadParameterFile(name, sections) == 0)
    FailOpening(name);
}

// -f of a bare name that is not in the working directory opens the lesson
// of that name.
void LoadParameterFile(const char *name) {
  if (std::strlen(name) > kMaxFileName)
    FailOpening(name);
  if (ReadParameterFile(LessonOrFile(name).c_str(), kSectionAll) == 0)
    FailOpening(name);
}

// The value of -m as a decimal number: optional sign, then digits; no
// digits give 0; the low 16 bits count.
int16_t ModeNumber(const char *text) {
  bool negative = false;
  if (*text == '-' || *text == '+')
    negative = *text++ == '-';
  uint32_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text)
    value = value * 10u + static_cast<uint32_t>(*text - '0');
  if (negative)
    value = 0u - value;
  const uint16_t low = static_cast<uint16_t>(value & 0xFFFFu);
  return static_cast<int16_t>(low >= 0x8000u ? static_cast<int>(low) - 0x10000 : low);
}

[[noreturn]] void PrintUsage(const char *program) {
  TextModeCrt();
  dos_printf("\nUsage: %s [-2] [-v0|1] [-f<bestands-naam>] [-mselect] [-?|-h]\n", program);
  dos_printf("\n-2       = Voor 80286, zonder cpu-detectie");
  dos_printf("\n-t       = Tekst-logo i.p.v. Grafisch-logo");
  dos_printf("\n-f       = laad parameterset");
  dos_printf("\n-v       = directvideo aan/uit (0 = uit, 1 = aan)");
  dos_printf("\n-mselect = schermkeuze met behulp van een menu");
  dos_printf("\n-? or -h = help");
  dos_printf("\n\nOpties moeten in kleine letters!");
  dos_exit(kExitHelp);
}

bool Starts(const char *argument, const char *option) {
  return std::strncmp(argument, option, std::strlen(option)) == 0;
}

// Each argument in turn, compared by its first characters; options act in
// the order given.
StartupChoices ReadCommandLine(int argc, char **argv) {
  StartupChoices choices;
  const char *program = argc > 0 && argv[0] ? argv[0] : "QUIRNEL";
  for (int i = 1; i < argc; ++i) {
    const char *argument = argv[i];
    // The text after the two option characters (only read once an option matched).
    const char *value = argument + std::min<std::size_t>(std::strlen(argument), 2);
    if (Starts(argument, "-f")) {
      LoadParameterFile(value);
      Par.Changed = 1;
    } else if (Starts(argument, "-v")) {
      directvideo = value[0] == '0' ? 0 : 1;
    } else if (Starts(argument, "-t")) {
      choices.textLogo = true;
    } else if (Starts(argument, "-m")) {
      if (std::strncmp(value, "select", 6) == 0)
        InitScreen(0, -1);
      else
        InitScreen(1, ModeNumber(value));
      choices.modeChosen = true;
    } else if (Starts(argument, "-p")) {
      LoadOptionFile(value, kSectionPalette);
    } else if (std::strcmp(argument, "-2") == 0) {
      Sets.UseInteger = 0;
    } else if (std::strcmp(argument, "-d") == 0) {
      choices.drawAtOnce = true;
    } else if (Starts(argument, "-?") || Starts(argument, "-h")) {
      PrintUsage(program);
    } else {
      TextModeCrt();
      dos_printf("Onbekende optie, voor meer info: -h of -?.");
      dos_exit(kExitUnknownOption);
    }
  }
  return choices;
}

void AllocateScreenCopy() {
  const int32_t size = GetScreenSize();
  delete[] Screen;
  Screen = nullptr;
  // A mode without a copy (size 0) cannot be used either.
  if (size > 0)
    Screen = new (std::nothrow) uint8_t[static_cast<std::size_t>(size)];
  if (Screen == nullptr)
    dos_exit(kExitMemory);
  PlaneSize = static_cast<uint16_t>(static_cast<uint32_t>(size) / 4u);
}

void ShowLogo(bool textLogo) {
  if (!textLogo) {
    Glogo();
    TextModeCrt();
    delay(130);
    return;
  }
  TextModeCrt();
  Tlogo();
  gotoxy(10, 23);
  cputs("Druk op een toets...");
  AwaitKeyOrClick();
  getkey();
}

} // namespace

int quirnel_main(int argc, char **argv) {
  // Par, HPar and Sets are static records: nothing to allocate.
  Crt = GetGraphMode();
  if (registerbgidriver(EGAVGA_driver) < 0 || registerbgifont(small_font) < 0)
    dos_exit(kExitRegister);
  Init();
  ResetPar(0);
  Hist(1);
  RegisterSnapshotParameters();

  const StartupChoices choices = ReadCommandLine(argc, argv);
  if (Sets.UseInteger != 0)
    Sets.UseInteger = static_cast<int16_t>(WhatCpu());
  // Floating-point faults are not signals here: computing code tests the
  // exception flags and throws FloatFault, which the main menu catches.
  fp_clear();
  if (!choices.modeChosen)
    InitScreen(1, -1);
  AllocateScreenCopy();
  if (!choices.drawAtOnce)
    ShowLogo(choices.textLogo);
  Hoofdmenu(choices.drawAtOnce);
}
