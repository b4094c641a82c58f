// SP-12 transposition span, tuning range and decay range.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"

#include <array>
#include <cstdint>

namespace qorv {

// 16 semitones down and 15 up; unit 1 gives cents (1600, 1500). Outs may be
// null. Never fails.
ResultRecord GetSp12TuningSpan(CallContext& ctx, int unit, int* downSpan, int* upSpan);

// The range of the SP-12's decay value with its factory default.
struct Sp12DecayRange {
  int minimum = 0;
  int maximum = 0;
  int defaultValue = 0;
};

// The decay value's range and factory default: 0 (fast), 31 (slow), 16.
// Never fails.
ResultRecord GetSp12DecayRange(CallContext& ctx, Sp12DecayRange& range);

} // namespace qorv


namespace qorv {

// Attenuation of each SP-12 volume 0..15 and envelope time (ms) of each
// decay 0..31, the two ways between SP-12 sounds and internal voices.
void GetSp12VolumeTable(CallContext& ctx, std::array<std::int32_t, 16>* out);
void GetSp12DecayTimeTable(CallContext& ctx, std::array<std::int32_t, 32>* out);

} // namespace qorv
