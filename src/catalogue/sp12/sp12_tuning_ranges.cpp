/*
 * Supplies fixed SP-12 limits and conversion tables, without reading settings or state.
 */
#include "catalogue/sp12/sp12_tuning_ranges.h"



namespace qorv {

ResultRecord GetSp12TuningSpan(CallContext&, int unit, int* downSpan, int* upSpan) {
  // Any unit other than 1 gives semitones.
  const int factor = unit == 1 ? 100 : 1;
  if (downSpan != nullptr) *downSpan = 16 * factor;
  if (upSpan != nullptr) *upSpan = 15 * factor;
  return InitResultRecord();
}

ResultRecord GetSp12DecayRange(CallContext&, Sp12DecayRange& range) {
  range = {.minimum = 0, .maximum = 31, .defaultValue = 16};
  return InitResultRecord();
}

void GetSp12VolumeTable(CallContext&, std::array<std::int32_t, 16>* out) {
  // Values fall as the volume rises: 48 at volume 0, none at 15.
  if (out != nullptr) *out = {48, 42, 35, 27, 22, 19, 18, 16, 15, 13, 12, 10, 8, 6, 3, 0};
}

void GetSp12DecayTimeTable(CallContext&, std::array<std::int32_t, 32>* out) {
  // Decays 27..31 share 2550, so that time alone can't tell which decay it came from.
  if (out != nullptr)
    *out = {62,   74,   100,  128,  158,  188,  218,  248,  278,  308,  338,  368,  398,  440,  480,  540,
            620,  720,  840,  980,  1140, 1310, 1500, 1720, 1940, 2160, 2380, 2550, 2550, 2550, 2550, 2550};
}

} // namespace qorv
