// Orbit columns of the built-in functions, several neighbouring columns
// (lanes) iterated in step so that the processor overlaps their independent
// chains of operations; the rows come from the window's tables.
#pragma once

#include <cstdint>

#include "draw/orbit_column.h"

// Columns per call.
constexpr int kOrbitLanes = 8;

// Whether these lanes can compute the picture: a built-in function, one
// step per point, and row tables for the window.
bool BuiltinLanesApply(const OrbitSetup &s);

// Computes columns k0 .. k0 + lanes - 1 (at most kOrbitLanes) into out[i]
// (ColumnWidth entries each), with the steps, checkpoints and ends each
// column has alone; see LanesEnd for how they end.
LanesEnd IterateBuiltinLanes(const OrbitSetup &s, int k0, int lanes, int32_t *const *out,
                             LaneSink &sink);

// Whether the formula lanes can compute the picture: a formula that
// eval/formula_lanes.h takes, one step per point, and row tables for the
// window.
bool FormulaLanesApply(const OrbitSetup &s);

// IterateBuiltinLanes for such a formula.
LanesEnd IterateFormulaLanes(const OrbitSetup &s, int k0, int lanes, int32_t *const *out,
                             LaneSink &sink);
