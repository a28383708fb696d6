#include "eval/extended_powers.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

using namespace extended_detail;

namespace {

// The exponents 4 <= |n| <= 4000 whose powl(10, n) on the desktop (glibc's
// x87 powl, through logarithms) lies one unit in the last place above or
// below 10^n correctly rounded; all others are correctly rounded. Measured
// against the library; tests/eval/extended_powers_test.cpp checks every n.
#include "eval/power_of_ten_units.inc"

bool Listed(const int16_t *begin, const int16_t *end, int n) {
  return std::binary_search(begin, end, static_cast<int16_t>(n));
}

// An unsigned integer of any size, 32 bits to a word, lowest first.
using Big = std::vector<uint32_t>;

void MultiplyBy(Big &v, uint32_t factor) {
  uint64_t carry = 0;
  for (uint32_t &word : v) {
    const uint64_t product = static_cast<uint64_t>(word) * factor + carry;
    word = static_cast<uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0)
    v.push_back(static_cast<uint32_t>(carry));
}

Big PowerOfFive(int n) {
  Big v{1};
  for (; n >= 13; n -= 13)
    MultiplyBy(v, 1220703125u); // 5^13
  for (; n > 0; --n)
    MultiplyBy(v, 5);
  return v;
}

int BitLength(const Big &v) {
  return static_cast<int>(32 * (v.size() - 1)) + 32 - __builtin_clz(v.back());
}

bool Bit(const Big &v, int i) {
  return i >= 0 && i / 32 < static_cast<int>(v.size()) && ((v[i / 32] >> (i % 32)) & 1) != 0;
}

// v >= w.
bool AtLeast(const Big &v, const Big &w) {
  if (v.size() != w.size())
    return v.size() > w.size();
  for (std::size_t i = v.size(); i-- > 0;)
    if (v[i] != w[i])
      return v[i] > w[i];
  return true;
}

void Subtract(Big &v, const Big &w) {
  int64_t borrow = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    int64_t d = static_cast<int64_t>(v[i]) - borrow - (i < w.size() ? w[i] : 0);
    borrow = d < 0 ? 1 : 0;
    v[i] = static_cast<uint32_t>(d + (borrow << 32));
  }
  while (v.size() > 1 && v.back() == 0)
    v.pop_back();
}

void Double(Big &v) {
  uint32_t carry = 0;
  for (uint32_t &word : v) {
    const uint32_t next = word >> 31;
    word = word << 1 | carry;
    carry = next;
  }
  if (carry != 0)
    v.push_back(carry);
}

} // namespace

Extended RoundedPowerOfTen(int n) {
  if (n > 5000)
    return Extended(kMaxBiased, kTopBit);
  if (n < -5000)
    return Extended();
  const Big five = PowerOfFive(n < 0 ? -n : n);
  const int length = BitLength(five);
  U128 sig = 0;
  int e;
  if (n >= 0) {
    // 10^n = 5^n * 2^n: its top 66 bits and whether any bit below is set.
    for (int i = length - 1; i >= length - 66; --i)
      sig = sig << 1 | (Bit(five, i) ? 1 : 0);
    bool rest = false;
    for (int i = length - 67; i >= 0 && !rest; --i)
      rest = Bit(five, i);
    sig = sig << 1 | (rest ? 1 : 0);
    e = n + length - 67;
  } else {
    // 10^n = 2^n / 5^-n: 2^(length + 65) / 5^-n has 66 bits, found by long
    // division; a remainder left folds into the lowest bit.
    Big remainder(five.size() + 1, 0);
    remainder[length / 32] = 1u << (length % 32);
    while (remainder.size() > 1 && remainder.back() == 0)
      remainder.pop_back();
    Subtract(remainder, five); // 2^length / 5^-n lies in (1, 2)
    sig = 1;
    for (int i = 0; i < 65; ++i) {
      Double(remainder);
      sig <<= 1;
      if (AtLeast(remainder, five)) {
        Subtract(remainder, five);
        sig |= 1;
      }
    }
    const bool rest = !(remainder.size() == 1 && remainder[0] == 0);
    sig = sig << 1 | (rest ? 1 : 0);
    e = n - length - 66;
  }
  return RoundPack(false, e, sig);
}

Extended PowerOfTen(int n) {
  if (n > -4 && n < 4) {
    bool fault = false;
    return MultiplyingPower(Extended(10), n, &fault);
  }
  Extended v = RoundedPowerOfTen(n);
  const uint64_t m = v.Significand();
  if (Listed(std::begin(kOneUnitAbove), std::end(kOneUnitAbove), n))
    v = m == ~uint64_t{0} ? Extended(static_cast<uint16_t>(v.SignExponent() + 1), kTopBit)
                          : Extended(v.SignExponent(), m + 1);
  else if (Listed(std::begin(kOneUnitBelow), std::end(kOneUnitBelow), n))
    v = m == kTopBit ? Extended(static_cast<uint16_t>(v.SignExponent() - 1), ~uint64_t{0})
                     : Extended(v.SignExponent(), m - 1);
  return v;
}

bool IsMultiplyingPower(Extended y) {
  if (!y.IsFinite())
    return false;
  for (int k = -3; k <= 3; ++k)
    if (y == Extended(k))
      return true;
  return false;
}

Extended MultiplyingPower(Extended x, int y, bool *fault) {
  const Extended one(1);
  if (y == 0)
    return one;
  const bool odd = (y & 1) != 0;
  if (x.IsNaN())
    return Quiet(x);
  if (x.IsZero()) {
    const bool negative = x.Negative() && odd;
    if (y > 0)
      return Extended(negative ? 0x8000 : 0, 0);
    *fault = true; // division by zero
    return Extended(negative ? 0xFFFF : 0x7FFF, kTopBit);
  }
  if (!x.IsFinite()) {
    const bool negative = x.Negative() && odd;
    return y > 0 ? Extended(negative ? 0xFFFF : 0x7FFF, kTopBit)
                 : Extended(negative ? 0x8000 : 0, 0);
  }
  // As the library: a negative power is one of 1/x; an even one of |x|.
  // The product takes the sign of x; the powers of x by squaring are
  // computed one further than needed.
  unsigned bits = static_cast<unsigned>(y < 0 ? -y : y);
  if (y < 0)
    x = one / x;
  if (!odd)
    x = x.Abs();
  Extended product = one;
  bool seen = !x.IsFinite();
  do {
    if ((bits & 1) != 0) {
      product = product.Abs() * x;
      seen |= !product.IsFinite();
    }
    x = x * x.Abs();
    seen |= !x.IsFinite();
    bits >>= 1;
  } while (bits != 0);
  if (seen)
    *fault = true;
  return product;
}
