// The samples that playback and extraction collect from a bank or from the
// item selected on a screen (CollectSelectedSamples is defined with the other
// item collectors in sub_items.cpp).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

struct EventObject;

// Where CollectSelectedSamples puts what it found; each may be null. *level
// 1 and the voice copied: the one sample of the selected voice.
struct SelectedSampleOutputs {
  std::vector<BankSample>* samples = nullptr;
  int* copied = nullptr;
  int* level = nullptr;
  BankRecord* bank = nullptr;
  BankVoice* voice = nullptr;
  int* count = nullptr;
  SamplerType* samplerType = nullptr;
};

// The samples of the selected bank (without its ROM samples), or the one
// sample of the selected voice.
ResultRecord CollectSelectedSamples(CallContext& ctx, EventObject* screen, int waitMode, int bankScreenRequired,
                                    const BankRecord* bank, int ramOnly, const SelectedSampleOutputs& outputs);

// How many samples CollectBankSamples collected, and of them how many are
// not and are valid.
struct BankSampleCounts {
  int count = 0;
  int invalid = 0;
  int valid = 0;
};

// The samples that playback and extraction work on: those of the bank (loaded
// from the location, or from `data` when dataGiven is 1), or with a selection
// those of the selected item. Valid means status 99, and 98 with acceptShort.
// `counts` is set on success only.
ResultRecord CollectBankSamples(CallContext& ctx, int mode, int acceptShort, LocationRecord location,
                                const BankHeader* header, int dataGiven, std::span<const std::uint8_t> data,
                                EventObject* selection, std::vector<BankSample>* samples, BankSampleCounts& counts);

} // namespace qorv
