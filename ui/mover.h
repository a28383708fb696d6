// The menu selector: a vertical list of items with a highlight bar.
#pragma once

#include <cstdint>

enum {
  MENU_ENTRY = 254, // confirmed with ENTER
  MENU_FIELD = 255, // returned as soon as the bar reaches it (forms)
};

// One row of a menu or form (82 bytes, as stored in the program's tables).
struct MenuItem {
  char Text[80];  // printed unchanged; exactly " " is a blank row the bar skips
  int16_t Marker; // MENU_ENTRY, or anything else for a field
};
static_assert(sizeof(MenuItem) == 82);

// Shows title two rows above the list, the items at column x from row y,
// the bar on item current (corrected to first when out of range or blank),
// applies key once (forms pass the key that ended the previous field; 0 for
// none) and moves the bar with CRSR-UP/CRSR-DN. Returns the index chosen with
// ENTER or the field the bar lands on, or 27 (ESC), 329 (PgUp), 337 (PgDn).
int mover(const char *title, int x, int y, int width, int hiText, int hiBack, int loText,
          int loBack, int first, int count, int current, int key, const MenuItem *items);
