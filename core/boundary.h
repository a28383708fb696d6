// The escape boundary proposed for the current record.
#pragma once

// The bound beyond which an orbit counts as escaping, for the record that
// Par.CurRecord names: from the function, its parameter, the diagram and the
// window. With ManualBoundary set the stored bound is returned (except for
// the user's real formula). Reads Par only; the caller stores the result.
double CalcBoundary();
