// The parameter form "PARAMETER - MENU:".
#pragma once

#include <cstdint>

struct ParamBlock;

// Edits the record named by block's CurRecord. row: the row the bar starts
// on; diagram: the block's RealDiagram or ComplexDiagram (as its
// ComplexMode says). Returns the row on which the user left the form.
int16_t Gegevens(int16_t row, ParamBlock *block, int16_t diagram);

// The two steps of the form that change the block, also used by its tests.
// Stores the edited text of one row (before: the text the row showed) into
// record recordIndex, with the window check, the minimums and the boundary
// recomputation of the form.
void GegevensStore(ParamBlock &block, int16_t recordIndex, int16_t diagram, int row,
                   const char *before, const char *edited);
// Closing: turns a window given the wrong way round and keeps the two Julia
// records (filled set and inverse iteration) in step, each keeping its own
// counts.
void GegevensClose(ParamBlock &block, int16_t recordIndex);
