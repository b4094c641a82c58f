// The Emulator III family samples that an extraction or the player works on:
// every sample of a bank file, or those marked on a sample list reached
// through a preset, its key ranges and a voice of the bank a screen shows.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "browse/sample_collection.h"
#include "records/bank_record.h"
#include "records/emu3/emu3_records.h"
#include "records/location.h"

namespace qorv {

struct EventObject;

// Without a screen the whole bank is loaded and all its samples collected;
// with one, the marked lines of the screen pick the samples of its bank. The
// counts, zeroed first and set on success, are all, invalid and usable (99
// or 98) samples; the collection is left as it was when it is empty.
ResultRecord CollectEiiiSelectedSamples(CallContext& ctx, LocationRecord location, const BankHeader& header,
                                        const EiiiBankLayout& layout, EventObject* screen,
                                        std::vector<EiiiSample>* collected, BankSampleCounts& counts);

// The voice a line of a key range's voice list stands for: line 1 the lower
// of its two voice numbers, any other line the higher; one of -1 gives the other.
std::int32_t ChooseKeyRangeVoice(const EiiiKeyRange& range, std::int32_t lineNumber);

} // namespace qorv
