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

// The keys (0..87) of the preset's valid key ranges that a transposing
// voice plays further from its original key, with its fine tuning, than its
// sample's rate reaches on an Emulator III, by more than `beyondCents`:
// those play at the nearest pitch it reaches, in order. The inconsistencies
// of CheckEiiiTransposition where a voice or sample is missing.
ResultRecord FindEiiiKeysOutOfReach(CallContext& ctx, const EiiiPreset& preset, const std::vector<EiiiSample>& samples,
                                    int beyondCents, std::vector<int>* keys);

} // namespace qorv
