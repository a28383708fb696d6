#include "core/model/diagram_title.h"

#include "core/model/records.h"
#include "text/catalogue.h"

namespace {

const Txt kRealTitles[6] = {Txt::TitleWeb,      Txt::TitleValues, Txt::TitleSteps,
                            Txt::TitleCombined, Txt::TitleOrbitX, Txt::TitleOrbitC};

} // namespace

const char *DiagramTitle(bool complex, int kind) {
  if (!complex)
    return kind >= 0 && kind < 6 ? Tx(kRealTitles[kind]) : "";
  switch (kind) {
  case 0:
    return Tx(Txt::TitleComplexStepwise);
  case 1:
    return Tx(Txt::TitleComplexInverse);
  case 2:
    return Tx(Txt::TitleProcess);
  case 4:
    return Tx(Txt::TitleJulia);
  case 5: {
    const ParamRecord &m = Par.Rec[kRecMandelbrot];
    return m.Start1 == 0 && m.Start2 == 0 ? Tx(Txt::TitleMandelbrot) : Tx(Txt::TitleOrbitCComplex);
  }
  default:
    return "";
  }
}
