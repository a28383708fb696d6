/*
 * Maps a diagram kind to its Dutch title, by table for real diagrams and by switch for complex
 * ones. A kind without a title gives "", so the result is never null.
 */
#include "core/model/diagram_title.h"

#include "core/model/records.h"

namespace {

const char *const kRealTitles[6] = {"Webdiagram",          "Iteratie waarden",
                                    "Stappendiagram",      "Webdiagram & stappendiagram",
                                    "Banendiagram var. x", "Banendiagram var. c"};

} // namespace

const char *DiagramTitle(bool complex, int kind) {
  if (!complex)
    return kind >= 0 && kind < 6 ? kRealTitles[kind] : "";
  switch (kind) {
  case 0:
    return "Stapsgewijze iteratie";
  case 1:
    return "Stapsgewijze inverse iteratie";
  case 2:
    return "Iteratie Proces Diagram";
  case 4:
    return "Banendiagram var. z (Julia)";
  case 5: {
    // Read from Par on each call: with Start1 = 0.5 the title loses the name Mandelbrot.
    const ParamRecord &m = Par.Rec[kRecMandelbrot];
    return m.Start1 == 0 && m.Start2 == 0 ? "Banendiagram var. c (Mandelbrot)"
                                          : "Banendiagram var. c";
  }
  default:
    return "";
  }
}
