// Browser of the twenty parameter sets last drawn.
#pragma once

#include <cstdint>

// row: the parameter form's row, handed to the form and updated with its
// result when the user edits an entry.
void HistList(int16_t &row);
