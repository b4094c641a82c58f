// The Emulator II limit check of an internal bank; it answers 4991 'E' (not
// available yet) until the family's translation is built.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "internal/target_validation.h"
#include "records/internal_bank.h"

namespace qorv {

// wording as for the other family checks; *valid 1 without issue.
ResultRecord ValidateEmuIILimits(CallContext& ctx, int wording, const InternalBank& bank, int* valid,
                                 ValidationIssue* issue);

} // namespace qorv
