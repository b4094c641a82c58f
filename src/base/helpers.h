// Small helpers that code of every layer shares.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <type_traits>

namespace qorv {

// A table position from an int the caller has checked to be 0 or more.
constexpr std::size_t At(int i) { return static_cast<std::size_t>(i); }

// lo <= value <= hi.
constexpr bool InRange(int value, int lo, int hi) { return value >= lo && value <= hi; }

// -1, 0 or 1 by the sign of the value.
constexpr int Sign(long long value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }

// The value is one of the set.
constexpr bool IsOneOf(int value, std::initializer_list<int> set) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

// The value rounded up to a multiple of the unit; the value itself for a unit
// of 0 (or less).
template <class T>
constexpr T RoundUp(T value, std::type_identity_t<T> unit) {
  return unit <= T{0} ? value : (value + unit - 1) / unit * unit;
}

// The nearest int, halves away from zero.
inline int RoundHalfAway(double value) { return static_cast<int>(std::round(value)); }

// Writes an optional out value: a caller passes nullptr for what it does not want.
template <class T>
void SetOut(T* out, const std::type_identity_t<T>& value) {
  if (out != nullptr) *out = value;
}

} // namespace qorv
