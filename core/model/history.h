// The history of the last twenty parameter blocks drawn (HPar, core/records.h).
#pragma once

#include <cstdint>

// Mode 0: push Par as the newest entry (entry 0), dropping the oldest.
// Mode 1: fill all twenty entries with copies of Par. Other modes do nothing.
void Hist(int16_t mode);
