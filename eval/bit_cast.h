// The bits of a value as another type of the same size (std::bit_cast,
// which some standard libraries we build with do not have yet).
#pragma once

#include <cstring>
#include <type_traits>

template <class To, class From> inline To BitCast(const From &from) {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                std::is_trivially_copyable_v<From>);
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}
