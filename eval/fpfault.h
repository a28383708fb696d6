// Floating-point faults during a computation (overflow, division by zero,
// invalid operation, and the fixed-point division fault) end that
// computation: the computing code throws FloatFault, and the main menu loop
// catches it, reports it and starts afresh.
#pragma once

#include <cfenv>

struct FloatFault {};

// The exceptions that count as a fault.
constexpr int kFaultFlags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

// Clears the sticky flags; call before a computation step.
inline void fp_clear() {
  std::feclearexcept(FE_ALL_EXCEPT);
}

// Throws FloatFault when a fault flag has been raised since fp_clear.
inline void fp_check() {
  if (std::fetestexcept(kFaultFlags))
    throw FloatFault{};
}

[[noreturn]] inline void raise_float_fault() {
  throw FloatFault{};
}
