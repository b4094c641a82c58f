// Whether the voices of an Emulator III family preset reach every key of
// their key ranges within the transposition range of their samples.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/emu3/emu3_records.h"

namespace qorv {

// The first key range (in list order) that a transposing voice cannot cover:
// found 1 and its keys, else 0, 0, 0.
struct EiiiTranspositionProblem {
  int found = 0;
  int firstKey = 0;
  int lastKey = 0;
};

// Sets the whole problem unless it fails.
ResultRecord CheckEiiiTransposition(CallContext& ctx, const EiiiPreset& preset, const std::vector<EiiiSample>& samples,
                                    EiiiTranspositionProblem& problem);

} // namespace qorv
