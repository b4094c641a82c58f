// The check of an internal bank against the limits of an SP-12 model.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "internal/target_validation.h"
#include "records/internal_bank.h"

namespace qorv {

// The first limit the bank breaks, worded for a change (wording 0) or for
// the present bank (1); *valid 1 without issue. A broken limit is no failure.
ResultRecord ValidateBankForSp12(CallContext& ctx, int wording, int subtype, const InternalBank& bank,
                                 std::int32_t sp12Setting, int* valid, ValidationIssue* issue);

} // namespace qorv
