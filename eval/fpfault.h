// Floating-point faults during a computation (overflow, division by zero,
// invalid operation, and the fixed-point division fault) end that
// computation: the computing code throws FloatFault, and the main menu loop
// catches it, reports it and starts afresh.
//
// Two ways to see a fault, chosen at build time:
// - hardware (the default): the processor's sticky exception flags;
// - software (targets without exception flags, e.g. WebAssembly, or a build
//   with QUIRNEL_SOFT_FP_FAULTS for testing): computing code reports each
//   value it produces through fp_note, which remembers a non-finite one in a
//   per-thread sticky flag. With hardware flags fp_note costs nothing.
#pragma once

#include <cfenv>
#include <cmath>

struct FloatFault {};

#if defined(__wasm__) && !defined(QUIRNEL_SOFT_FP_FAULTS)
#define QUIRNEL_SOFT_FP_FAULTS 1
#endif

#if defined(QUIRNEL_SOFT_FP_FAULTS)

namespace fp_detail {
inline thread_local bool fault_seen = false;
}

constexpr bool kHardwareFpFlags = false;

inline void fp_clear() {
  fp_detail::fault_seen = false;
}
inline bool fp_raised() {
  return fp_detail::fault_seen;
}
// The hardware fault flags that are up: none without hardware flags.
inline int fp_fault_flags() {
  return 0;
}
// A value that overflowed, divided by zero or came from an invalid operation
// is not finite.
inline void fp_note(long double x) {
  if (!std::isfinite(x))
    fp_detail::fault_seen = true;
}
inline void fp_note(double x) {
  if (!std::isfinite(x))
    fp_detail::fault_seen = true;
}
// Marks a fault found by other means (e.g. a comparison with a NaN).
inline void fp_note_fault() {
  fp_detail::fault_seen = true;
}

#else

constexpr bool kHardwareFpFlags = true;

// The exceptions that count as a fault.
constexpr int kFaultFlags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

// Clears the sticky flags; call before a computation step.
inline void fp_clear() {
  std::feclearexcept(FE_ALL_EXCEPT);
}
inline bool fp_raised() {
  return std::fetestexcept(kFaultFlags) != 0;
}
// The hardware fault flags that are up.
inline int fp_fault_flags() {
  return std::fetestexcept(kFaultFlags);
}
inline void fp_note(long double) {}
inline void fp_note(double) {}
inline void fp_note_fault() {}

#endif

// Throws FloatFault when a fault has been seen since fp_clear.
inline void fp_check() {
  if (fp_raised())
    throw FloatFault{};
}

[[noreturn]] inline void raise_float_fault() {
  throw FloatFault{};
}
