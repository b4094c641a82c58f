#include "samplers/emu1/emu1_layout.h"

namespace qorv {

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

ResultRecord FindEmuIKeyAreaSplit(CallContext& ctx, int lowKey, int highKey, EmuIKeyAreaSplit& split) {
  split = EmuIKeyAreaSplit{};
  const int isUpper = lowKey >= 39 ? 1 : 0;
  if (isUpper == 1) {
    // Keys 39 to 63 become 15 to 39, then 15 to 38.
    lowKey -= kEmuIUpperShift;
    highKey -= kEmuIUpperShift;
    if (highKey == 39) highKey = 38;
  }
  // Counts are tried upwards, so a range found in several layouts is reported for the smallest.
  for (int n : {1, 2, 3, 4, 6})
    for (int a = 1; a <= n; ++a)
      if (GetEmuIKeyArea(ctx, n, a, kEmuIFieldLowKey) == lowKey && GetEmuIKeyArea(ctx, n, a, kEmuIFieldHighKey) == highKey) {
        split = {.count = n, .area = a, .upper = isUpper, .found = 1};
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
