#include "samplers/emu1/emu1_layout.h"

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
    for (int a = 1; a <= 6; ++a) t[6][a] = {15 + 4 * (a - 1), 18 + 4 * (a - 1), 17 + 4 * (a - 1)};
    return t;
  }();
  return table;
}

void SetAreaOut(int* out, int value) {
  if (out != nullptr) *out = value;
}

} // namespace

bool IsEmuIAreaCount(int count) { return count >= 1 && count <= 6 && count != 5; }

int GetEmuIKeysPerArea(int count) {
  switch (count) {
  case 1: return 25;
  case 2: return 12;
  case 3: return 8;
  case 4: return 6;
  case 6: return 4;
  default: return 0;
  }
}

int GetEmuIKeyArea(CallContext&, int count, int area, int field) {
  if (count < 0 || count > 6 || area < 0 || area > 6) return 0;
  const AreaKeys& k = KeyAreaTable()[count][area];
  switch (field) {
  case kEmuIFieldLowKey: return k.low;
  case kEmuIFieldHighKey: return k.high;
  case kEmuIFieldOriginalKey: return k.original;
  default: return 0;
  }
}

ResultRecord FindEmuIKeyAreaSplit(CallContext& ctx, int lowKey, int highKey, int* count, int* area, int* upper,
                                  int* found) {
  SetAreaOut(count, 0);
  SetAreaOut(area, 0);
  SetAreaOut(upper, 0);
  SetAreaOut(found, 0);
  const int isUpper = lowKey >= 39 ? 1 : 0;
  if (isUpper == 1) {
    lowKey -= kEmuIUpperShift;
    highKey -= kEmuIUpperShift;
    if (highKey == 39) highKey = 38;
  }
  for (int n : {1, 2, 3, 4, 6})
    for (int a = 1; a <= n; ++a)
      if (GetEmuIKeyArea(ctx, n, a, kEmuIFieldLowKey) == lowKey && GetEmuIKeyArea(ctx, n, a, kEmuIFieldHighKey) == highKey) {
        SetAreaOut(count, n);
        SetAreaOut(area, a);
        SetAreaOut(upper, isUpper);
        SetAreaOut(found, 1);
        return InitResultRecord();
      }
  return InitResultRecord();
}

void FormatEmuISoundName(CallContext&, int code, int longForm, int swap, std::string* out) {
  if (out == nullptr) return;
  if (swap != 0) code = code == 0 ? 1 : code == 1 ? 0 : 3;
  switch (code) {
  case 0: *out = longForm == 1 ? "LOWER" : "Lowr"; break;
  case 1: *out = longForm == 1 ? "UPPER" : "Uppr"; break;
  case 3: *out = longForm == 1 ? "UPPER AND LOWER" : "UpLw"; break;
  default: *out = longForm == 1 ? "LOWER AND UPPER" : "LwUp"; break;
  }
}

} // namespace qorv
