// The Emulator III family services that the WAV writer of its samples calls;
// each answers 4991: not available yet.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/eiii_records.h"
#include "records/internal_bank.h"

namespace qorv {

// The settings of an Emulator III family sample written to a WAV file.
ResultRecord TranslateEiiiSampleToInternal(CallContext& ctx, const EiiiBank& bank, const EiiiSample& sample,
                                           std::int32_t number, const std::string& wavPath, SampleInfo* info);

} // namespace qorv
