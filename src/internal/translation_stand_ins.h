// Services of other subsystems that the translations of this folder call.
// Each answers 4991 'E' (not available yet).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

// The voicegroups of one preset against the model's keyboard, key range and
// tuning limits; may set an issue of its own with its four texts.
ResultRecord CheckVoicegroupLimits(CallContext& ctx, int samplerType, int subtype, int option,
                                   const InternalBank& bank, std::int32_t presetNumber, int keyOffset, int* issue,
                                   std::array<std::string, 4>* texts);
// The text of a validation issue from its identifier and four limit texts;
// form 1 the present bank, 0 a change under consideration.
ResultRecord DescribeValidationIssue(CallContext& ctx, int samplerType, int subtype, int form,
                                     const std::array<std::string, 4>& texts, ResultRecord* issue);

} // namespace qorv
