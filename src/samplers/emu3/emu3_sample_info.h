// The settings of an Emulator III family sample as a sample of the internal
// bank whose data lies in a WAV file: its sound without the guard words, its
// loops moved to match.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/emu3/emu3_records.h"
#include "records/internal_bank.h"

namespace qorv {

// `index` is the sample's place in the bank's list. A sample that is not
// valid, or whose channel is too short to hold its guard words, gets status 0
// and nothing else; that is no failure.
ResultRecord TranslateEiiiSampleToInternal(CallContext& ctx, const EiiiBank& bank, const EiiiSample& sample,
                                           std::int32_t index, const std::string& wavPath, SampleInfo* info);

// The sound's frames in a channel: half its bytes less the guard words.
std::int64_t EiiiChannelFrames(const EiiiSample& sample, int channel, std::int32_t before, std::int32_t after);

} // namespace qorv
