// The history of the last twenty parameter blocks drawn.
#include "core/model/history.h"

#include "core/model/records.h"

void Hist(int16_t mode) {
  if (mode == 0) {
    for (int k = kHistorySize - 1; k >= 1; --k)
      HPar[k] = HPar[k - 1];
    HPar[0] = Par;
  } else if (mode == 1) {
    for (ParamBlock &entry : HPar)
      entry = Par;
  }
}
