// The escape boundary proposed for the current record.
#pragma once

// The bound beyond which an orbit counts as escaping, for the record that
// Par.CurRecord names: from the function, its parameter, the diagram and the
// window. With ManualBoundary set the stored bound is returned (except for
// the user's real formula). Reads Par only; the caller stores the result.
double CalcBoundary();

struct ParamBlock;
// The same for record rec of any block (its header decides as for Par).
// rec outside 0..9 is taken as record 0.
double CalcBoundaryFor(const ParamBlock &block, int rec);
