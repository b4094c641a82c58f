// Services of other subsystems that the translations of this folder call.
// Each answers 4991 'E' (not available yet).
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "internal/target_validation.h"
#include "records/construction_record.h"
#include "records/internal_bank.h"

namespace qorv {

// Checks the key areas of one preset against the target's keyboard, key-area,
// original-key and tuning limits; the first problem becomes the issue code
// (0 none) with its four texts.
ResultRecord CheckVoicegroupLimits(CallContext& ctx, int samplerType, int subtype, std::int32_t dataSelector,
                                   const InternalBank& bank, const InternalPreset& preset, int sp12KeyOffset,
                                   int* issue, std::string* t1, std::string* t2, std::string* t3, std::string* t4);

// Splits (mode 0) or merges (mode 1) the samples that share a WAV file;
// *count the samples added, or minus those merged.
ResultRecord ApplySampleSharing(CallContext& ctx, int mode, int pathChoice, int renumber, InternalBank& bank,
                                std::int32_t reason1, std::int32_t reason2, std::int32_t* count);

} // namespace qorv
