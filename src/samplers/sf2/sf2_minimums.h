// The loop minimums of SoundFont 2 (8 points before the loop, 8 after it, a
// loop of 32): measured per sample and per instrument zone, and in padding
// mode made room for with zero points around the samples zones loop.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

// mode 0 measures; 1 measures, then pads and moves the samples and corrects
// the address offsets of the zones that play them. The zero points added
// are counted in each sample's leadingZeros and trailingZeros, apart from
// the shortfalls measured.
ResultRecord FitSf2SampleMinimums(CallContext& ctx, Sf2Bank& bank, int mode);

} // namespace qorv
