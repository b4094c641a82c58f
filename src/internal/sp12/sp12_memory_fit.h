// Sizes of internal samples in SP-12 memory, and which of a set of samples
// the one or two memory segments of an SP-12 model can hold.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

// Words of the sample at the SP-12 rate nearest the requested one (written
// to *rateUsed); includeStart 1 counts the words from its file's first
// frame (the range rescaled as one), leadAndTail 1 the SP-12's guard words.
// Outs may be null.
ResultRecord FitSampleToSp12Rate(CallContext& ctx, const SampleInfo& sample, int includeStart, std::int32_t rate,
                                 int leadAndTail, std::int32_t* rateUsed, std::int64_t* size);

// The guard words of a sample's largest footprint and the rate its size was
// fitted at; rateUsed comes in as the rate kept when the fit fails.
struct Sp12FootprintPadding {
  int lead = 0;
  int tail = 0;
  std::int32_t rateUsed = 0;
};

// The largest size of the sample or of any valid voice's own range of it,
// with the guard words at the fitted rate: at least the words its bank
// record takes (the sample's own with the largest range's guard words).
std::int64_t GetSp12SampleFootprint(CallContext& ctx, const SampleInfo& sample, const InternalBank& bank,
                                    std::int32_t rate, int leadAndTail, Sp12FootprintPadding* padding);

// Places as many of the listed samples as the model's memory holds, trying
// again by weight per word when the first try does not place all. Accepted
// numbers and their segments (0 or 1) fill the first *acceptedCount entries
// of the outs; the rest are -1. Outs may be null.
ResultRecord FitSamplesIntoSp12Memory(CallContext& ctx, int model, int equalWeights, const InternalBank& bank,
                                      const std::vector<std::int32_t>& numbers,
                                      const std::vector<std::int32_t>& weights, int count,
                                      std::vector<std::int32_t>* accepted, std::vector<std::int32_t>* segments,
                                      std::int32_t* acceptedCount);

// The memories of the model that the bank's valid samples fill, each as
// full as FitSamplesIntoSp12Memory makes it; *overflow 1 when a sample fits
// into none. Outs may be null; after a failure they hold the values reached.
ResultRecord CountSp12Memories(CallContext& ctx, int model, const InternalBank& bank, std::int32_t* memories,
                               int* overflow);

} // namespace qorv
