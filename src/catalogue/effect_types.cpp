/*
 * Builds an effect type's capability mask by testing the type against short fixed lists and one
 * range, which differ between the two processors.
 */
#include "catalogue/effect_types.h"

#include <algorithm>
#include <array>

namespace qorv {

namespace {

template <std::size_t N> bool In(const std::array<int, N>& list, int v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

} // namespace

int GetEffectTypeFlags(CallContext&, int processor, int effectType) {
  if (effectType < 1) return 0;
  if (processor == 0) {
    static constexpr std::array<int, 9> kFour{8, 10, 12, 21, 27, 30, 34, 39, 40};
    // Types from 1 up have bit 2 here: type 8 gives 6, type 9 gives 2.
    return 2 | (In(kFour, effectType) ? 4 : 0);
  }
  if (processor == 1) {
    static constexpr std::array<int, 10> kOne{1, 2, 3, 4, 5, 15, 22, 23, 24, 31};
    static constexpr std::array<int, 3> kFour{21, 23, 24};
    int flags = In(kOne, effectType) ? 1 : 0;
    // The tests overlap and add up: type 23 gives 7, type 21 gives 6, type 16 gives 0.
    if (effectType >= 18 && effectType <= 26) flags |= 2;
    if (In(kFour, effectType)) flags |= 4;
    return flags;
  }
  return 0;
}

} // namespace qorv
