#include "catalogue/sp12_tuning_ranges.h"


namespace qorv {

ResultRecord GetSp12TuningSpan(CallContext&, int unit, int* downSpan, int* upSpan) {
  const int factor = unit == 1 ? 100 : 1;
  if (downSpan != nullptr) *downSpan = 16 * factor;
  if (upSpan != nullptr) *upSpan = 15 * factor;
  return InitResultRecord();
}

ResultRecord GetSp12DecayRange(CallContext&, int* minimum, int* maximum, int* defaultValue) {
  if (minimum != nullptr) *minimum = 0;
  if (maximum != nullptr) *maximum = 31;
  if (defaultValue != nullptr) *defaultValue = 16;
  return InitResultRecord();
}

} // namespace qorv
