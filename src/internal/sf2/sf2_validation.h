// The limit check of an internal bank for a SoundFont 2 target.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"
#include "internal/target_validation.h"

namespace qorv {

// The limit check of a bank for a SoundFont 2 target: the counts, the key
// areas of each preset and the size of each sample. *valid 0 and the issue
// record say an exceeded limit (worded with the wording form); a failure of
// a check is the result, and then both keep what they had.
ResultRecord ValidateSf2Limits(CallContext& ctx, int wording, const InternalBank& bank, int* valid,
                               ValidationIssue* issue);

} // namespace qorv
