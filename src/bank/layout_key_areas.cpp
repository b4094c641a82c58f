/*
 * Answers key-area queries from a fixed table that is built once, on the first call, and then only
 * read.
 */
#include "bank/layout_key_areas.h"

#include <array>

namespace qorv {

namespace {

struct AreaKeys {
  int low = 0, high = 0, original = 0;
};

// Area counts 0..6 by area numbers 0..6; rows 0 and 5 and column 0 stay empty.
using AreaTable = std::array<std::array<AreaKeys, 7>, 7>;

const AreaTable& KeyAreaTable() {
  static const AreaTable table = [] {
    AreaTable t{};
    t[1][1] = {15, 38, 27};
    t[2][1] = {15, 26, 22};
    t[2][2] = {27, 38, 34};
    t[3][1] = {15, 22, 19};
    t[3][2] = {23, 30, 27};
    t[3][3] = {31, 38, 35};
    t[4][1] = {15, 20, 18};
    t[4][2] = {21, 26, 24};
    t[4][3] = {27, 32, 30};
    t[4][4] = {33, 38, 36};
    // Six areas of four keys each: area 2 gets low 19, high 22, original 21, and area 6 ends at 38
    // like the last area of the other rows.
    for (int a = 1; a <= 6; ++a) t[6][a] = {15 + 4 * (a - 1), 18 + 4 * (a - 1), 17 + 4 * (a - 1)};
    return t;
  }();
  return table;
}

} // namespace

int GetEmuIKeyArea(CallContext&, int count, int area, int field) {
  // Row 5 and areas above count pass this check, but their cells are zero-filled, so they give 0
  // too.
  if (count < 0 || count > 6 || area < 0 || area > 6) return 0;
  const AreaKeys& k = KeyAreaTable()[count][area];
  switch (field) {
  case kEmuIFieldLowKey: return k.low;
  case kEmuIFieldHighKey: return k.high;
  case kEmuIFieldOriginalKey: return k.original;
  default: return 0;
  }
}

} // namespace qorv
