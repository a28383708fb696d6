// The diagram-type menu "TYPE GRAFIEK - MENU:" and its sub-menus: the kind of
// stepwise real diagram, the start figure and colour method of complex
// stepwise iteration, and the method of the Julia and Mandelbrot sets.
// Every menu returns 27 when left with ESC.
#pragma once

#include <cstdint>

struct MenuItem;

// old: the current diagram of the function type (RealDiagram or
// ComplexDiagram). Returns the diagram chosen, or 27. Keeps CurRecord in
// step with the choice, carries windows between the real records when
// LinkSets is on, and proposes a new boundary when the record changes.
int16_t TypeGrafiek(int16_t old);

// The stepwise real diagrams 0..3 (web, iteration values, step diagram,
// combination); sub is the current one. Returns the one chosen, or 27.
int16_t SI_Menu(int16_t sub);

// Start figure, then colour method. Returns 0 when a figure was chosen (the
// references are updated), 27 when cancelled at the first menu.
int16_t CA_Menu(int16_t &figure, int16_t &method);

// Colour method of complex stepwise iteration; stores the method chosen.
// Returns it, or 27.
int16_t CAC_Menu(int16_t &method);

// set: 4 Julia set, 5 Mandelbrot set (which has no inverse iteration);
// method: the current JuliaMethod. Returns the method chosen, or 27.
int16_t JB_Menu(int16_t set, int16_t method);

// The real records' windows follow the change of diagram from old to
// result when LinkSets is 1: the x range of the stepwise diagrams becomes
// the orbit diagrams' range and back.
void LinkWindows(int16_t old, int16_t result);

// Shows a menu of entries with mover in the menus' colours and waits until
// an entry is chosen or ESC is pressed (PgUp and PgDn mean nothing here).
// Returns the index chosen, or 27.
int16_t ChooseEntry(const char *title, int x, int y, int width, int count, int current,
                    const MenuItem *items);
