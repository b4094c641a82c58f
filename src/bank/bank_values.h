// Small helpers of the bank readers and writers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace qorv {

inline bool IsOneOf(int value, std::initializer_list<int> set) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

// A 64-bit size or position in a 32-bit record field, held at its limits.
inline std::int32_t ClampTo32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace qorv
