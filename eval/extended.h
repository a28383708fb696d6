// The x87 extended format and its arithmetic, computed on 64-bit integers:
// a 64-bit significand with an explicit integer bit, a 15-bit exponent,
// rounding to nearest even at 64 bits (the precision the desktop program
// runs the x87 unit at). It gives the bits the desktop's long double gives,
// for targets whose long double is something else (WebAssembly: a 128-bit
// type). Overflow gives an infinity, an invalid operation the x87's
// indefinite NaN, division by zero an infinity: a fault shows as a value
// that is not finite, as the software fault check expects.
#pragma once

#include <cstdint>
#include <utility>

class Extended {
public:
  constexpr Extended() = default;
  constexpr Extended(uint16_t signExponent, uint64_t significand)
      : significand_(significand), signExponent_(signExponent) {}
  // Exact conversions.
  explicit Extended(double value);
  explicit Extended(int32_t value);

  // Rounded to nearest even, to a double (subnormals and overflow included).
  double ToDouble() const;

  uint64_t Significand() const { return significand_; }
  uint16_t SignExponent() const { return signExponent_; }
  bool Negative() const { return (signExponent_ & 0x8000) != 0; }
  int BiasedExponent() const { return signExponent_ & 0x7FFF; }
  bool IsNaN() const { return BiasedExponent() == 0x7FFF && (significand_ << 1) != 0; }
  bool IsFinite() const { return BiasedExponent() != 0x7FFF; }
  bool IsZero() const { return significand_ == 0 && BiasedExponent() != 0x7FFF; }

  Extended operator-() const { return Extended(signExponent_ ^ 0x8000, significand_); }
  Extended Abs() const { return Extended(signExponent_ & 0x7FFF, significand_); }

  friend Extended operator+(Extended a, Extended b);
  friend Extended operator-(Extended a, Extended b) { return a + -b; }
  friend Extended operator*(Extended a, Extended b);
  friend Extended operator/(Extended a, Extended b);
  friend bool operator==(Extended a, Extended b);
  friend bool operator<(Extended a, Extended b);
  friend bool operator>(Extended a, Extended b) { return b < a; }
  friend bool operator<=(Extended a, Extended b) { return a < b || a == b; }
  friend bool operator>=(Extended a, Extended b) { return b <= a; }

private:
  uint64_t significand_ = 0;
  uint16_t signExponent_ = 0;
};

// The square root, rounded to nearest even.
Extended Sqrt(Extended x);
// The largest integer at most x (exact).
Extended Floor(Extended x);

// ----------------------------------------------------- the arithmetic --

namespace extended_detail {

using U128 = unsigned __int128;

constexpr int kBias = 16383;
constexpr int kMaxBiased = 0x7FFF;
constexpr uint64_t kTopBit = uint64_t{1} << 63;
// The x87's answer to an invalid operation.
constexpr Extended kIndefinite{0xFFFF, 0xC000000000000000u};

inline int LeadingZeros128(U128 v) {
  const auto hi = static_cast<uint64_t>(v >> 64);
  return hi != 0 ? __builtin_clzll(hi) : 64 + __builtin_clzll(static_cast<uint64_t>(v));
}

// a * b from four 32-bit products: WebAssembly has no 64 x 64-bit multiply
// with a 128-bit result, and the compiler's routine for one is a call.
inline U128 MulWideParts(uint64_t a, uint64_t b) {
  const uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  const uint64_t lo = (mid << 32) | (p00 & 0xFFFFFFFFu);
  const uint64_t hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
  return static_cast<U128>(hi) << 64 | lo;
}
inline U128 MulWide(uint64_t a, uint64_t b) {
#if defined(__wasm__)
  return MulWideParts(a, b);
#else
  return static_cast<U128>(a) * b;
#endif
}

// The shifts below work on 64-bit halves: WebAssembly's 128-bit shifts by
// a variable amount are calls.
inline U128 Join(uint64_t hi, uint64_t lo) {
  return static_cast<U128>(hi) << 64 | lo;
}

// v shifted left by n, 0 <= n < 128.
inline U128 ShiftLeft(U128 v, int n) {
  const auto hi = static_cast<uint64_t>(v >> 64), lo = static_cast<uint64_t>(v);
  if (n == 0)
    return v;
  if (n >= 64)
    return Join(lo << (n - 64), 0);
  return Join(hi << n | lo >> (64 - n), lo << n);
}

// v shifted right by n, the bits shifted out folded into bit 0.
inline U128 ShiftRightSticky(U128 v, int n) {
  if (n <= 0)
    return v;
  if (n >= 128)
    return v != 0 ? 1 : 0;
  const auto hi = static_cast<uint64_t>(v >> 64), lo = static_cast<uint64_t>(v);
  if (n >= 64) {
    const int m = n - 64;
    if (m == 0)
      return Join(0, hi | (lo != 0 ? 1 : 0));
    return Join(0, hi >> m | (lo != 0 || (hi << (64 - m)) != 0 ? 1 : 0));
  }
  return Join(hi >> n, (lo >> n | hi << (64 - n)) | ((lo << (64 - n)) != 0 ? 1 : 0));
}

// A finite nonzero value's significand with its integer bit at 63 and the
// exponent of bit 0: value = m * 2^e (subnormals normalised).
inline void Unpack(Extended x, uint64_t &m, int &e) {
  m = x.Significand();
  int biased = x.BiasedExponent();
  if (biased == 0) {
    const int shift = __builtin_clzll(m);
    m <<= shift;
    biased = 1 - shift;
  }
  e = biased - kBias - 63;
}

// sig * 2^e rounded to the format; sig is not zero, and a bit that stands
// for lost lower bits sits at least 63 places below its top bit.
inline Extended RoundPack(bool negative, int e, U128 sig) {
  const uint16_t sign = negative ? 0x8000 : 0;
  const int lz = LeadingZeros128(sig);
  sig = ShiftLeft(sig, lz);
  e -= lz;
  int biased = e + 127 + kBias; // of the top bit
  if (biased >= kMaxBiased)
    return Extended(sign | kMaxBiased, kTopBit);
  if (biased <= 0) {
    sig = ShiftRightSticky(sig, 1 - biased);
    biased = 0;
  }
  uint64_t hi = static_cast<uint64_t>(sig >> 64);
  const auto lo = static_cast<uint64_t>(sig);
  if (lo > kTopBit || (lo == kTopBit && (hi & 1) != 0)) {
    if (++hi == 0) {
      hi = kTopBit;
      if (++biased == kMaxBiased)
        return Extended(sign | kMaxBiased, kTopBit);
    } else if (biased == 0 && hi == kTopBit) {
      biased = 1; // a subnormal rounded up to the smallest normal number
    }
  }
  return Extended(static_cast<uint16_t>(sign | biased), hi);
}

// A NaN operand's result: the NaN made quiet.
inline Extended Quiet(Extended x) {
  return Extended(x.SignExponent(), x.Significand() | 0xC000000000000000u);
}
inline Extended NaNResult(Extended a, Extended b) {
  if (a.IsNaN() && b.IsNaN())
    return (a.Significand() << 1) >= (b.Significand() << 1) ? Quiet(a) : Quiet(b);
  return a.IsNaN() ? Quiet(a) : Quiet(b);
}

} // namespace extended_detail

inline Extended::Extended(int32_t value) {
  if (value == 0)
    return;
  const bool negative = value < 0;
  uint64_t m = negative ? 0 - static_cast<uint64_t>(static_cast<int64_t>(value))
                        : static_cast<uint64_t>(value);
  const int shift = __builtin_clzll(m);
  m <<= shift;
  significand_ = m;
  signExponent_ =
      static_cast<uint16_t>((negative ? 0x8000 : 0) | (extended_detail::kBias + 63 - shift));
}

inline Extended::Extended(double value) {
  uint64_t bits;
  __builtin_memcpy(&bits, &value, sizeof bits);
  const uint16_t sign = (bits >> 63) != 0 ? 0x8000 : 0;
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (exponent == 0x7FF) {
    signExponent_ = sign | extended_detail::kMaxBiased;
    significand_ = extended_detail::kTopBit | (fraction << 11);
    if (fraction != 0)
      significand_ |= uint64_t{1} << 62; // the x87 loads a NaN quiet
  } else if (exponent == 0) {
    signExponent_ = sign;
    if (fraction != 0) {
      const int shift = __builtin_clzll(fraction);
      significand_ = fraction << shift;
      signExponent_ = static_cast<uint16_t>(sign | (extended_detail::kBias + 63 - 1074 - shift));
    }
  } else {
    significand_ = extended_detail::kTopBit | (fraction << 11);
    signExponent_ = static_cast<uint16_t>(sign | (exponent - 1023 + extended_detail::kBias));
  }
}

inline double Extended::ToDouble() const {
  using namespace extended_detail;
  uint64_t bits = Negative() ? kTopBit : 0;
  if (!IsFinite()) {
    bits |= 0x7FF0000000000000u;
    if (IsNaN())
      bits |= (uint64_t{1} << 51) | (significand_ & ((uint64_t{1} << 63) - 1)) >> 11;
  } else if (significand_ != 0) {
    uint64_t m;
    int e;
    Unpack(*this, m, e);
    int biased = e + 63 + 1023; // of the integer bit, in double's bias
    int drop = 11;
    if (biased >= 2047)
      biased = 2047; // overflows whatever the rounding
    else if (biased <= 0) {
      drop += 1 - biased;
      biased = 0;
    }
    uint64_t kept = 0;
    if (drop <= 64) {
      // m * 2^64 shifted right by drop (at least 11): kept and the rest.
      kept = drop == 64 ? 0 : m >> drop;
      const uint64_t rest = drop == 64 ? m : m << (64 - drop);
      if (rest > kTopBit || (rest == kTopBit && (kept & 1) != 0))
        ++kept;
    }
    // A normal kept has its integer bit at 52 (at 53 after rounding up,
    // which carries into the exponent); a subnormal one rounded up to 2^52
    // becomes the smallest normal number the same way.
    const uint64_t magnitude = biased >= 2047 ? 0x7FF0000000000000u
                               : biased > 0   ? (static_cast<uint64_t>(biased - 1) << 52) + kept
                                              : kept;
    bits |= magnitude >= 0x7FF0000000000000u ? 0x7FF0000000000000u : magnitude;
  }
  double value;
  __builtin_memcpy(&value, &bits, sizeof value);
  return value;
}

inline Extended operator+(Extended a, Extended b) {
  using namespace extended_detail;
  if (!a.IsFinite() || !b.IsFinite()) {
    if (a.IsNaN() || b.IsNaN())
      return NaNResult(a, b);
    if (!a.IsFinite() && !b.IsFinite())
      return a.Negative() == b.Negative() ? a : kIndefinite;
    return a.IsFinite() ? b : a;
  }
  if (a.IsZero())
    return b.IsZero() ? Extended(a.Negative() && b.Negative() ? 0x8000 : 0, 0) : b;
  if (b.IsZero())
    return a;
  uint64_t ma, mb;
  int ea, eb;
  Unpack(a, ma, ea);
  Unpack(b, mb, eb);
  bool negative = a.Negative();
  const bool same = a.Negative() == b.Negative();
  if (eb > ea || (eb == ea && mb > ma)) {
    std::swap(ma, mb);
    std::swap(ea, eb);
    negative = b.Negative();
  }
  // One bit of room above for a carry.
  const U128 big = static_cast<U128>(ma) << 63;
  const U128 small = ShiftRightSticky(static_cast<U128>(mb) << 63, ea - eb);
  const U128 sig = same ? big + small : big - small;
  if (sig == 0)
    return Extended();
  return RoundPack(negative, ea - 63, sig);
}

inline Extended operator*(Extended a, Extended b) {
  using namespace extended_detail;
  const bool negative = a.Negative() != b.Negative();
  if (!a.IsFinite() || !b.IsFinite()) {
    if (a.IsNaN() || b.IsNaN())
      return NaNResult(a, b);
    if (a.IsZero() || b.IsZero())
      return kIndefinite;
    return Extended(negative ? 0xFFFF : 0x7FFF, kTopBit);
  }
  if (a.IsZero() || b.IsZero())
    return Extended(negative ? 0x8000 : 0, 0);
  uint64_t ma, mb;
  int ea, eb;
  Unpack(a, ma, ea);
  Unpack(b, mb, eb);
  return RoundPack(negative, ea + eb, MulWide(ma, mb));
}

inline bool operator==(Extended a, Extended b) {
  if (a.IsNaN() || b.IsNaN())
    return false;
  if (a.IsZero() && b.IsZero())
    return true;
  return a.SignExponent() == b.SignExponent() && a.Significand() == b.Significand();
}

inline bool operator<(Extended a, Extended b) {
  using extended_detail::U128;
  if (a.IsNaN() || b.IsNaN() || (a.IsZero() && b.IsZero()))
    return false;
  const U128 ma = static_cast<U128>(a.BiasedExponent()) << 64 | a.Significand();
  const U128 mb = static_cast<U128>(b.BiasedExponent()) << 64 | b.Significand();
  if (a.Negative() != b.Negative())
    return a.Negative();
  return a.Negative() ? mb < ma : ma < mb;
}
