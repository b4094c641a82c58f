// The issue a check of an internal bank against a target sampler family's
// limits found, and its wording as the user reads it.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/type_kinds.h"
#include "records/validation_issue.h"

namespace qorv {

inline constexpr int kIssueMissingWavFile = 50016;
inline constexpr int kIssueParameterSize = 50013;

// Words the issue from its code and the four texts; wording 1 the present
// bank, 0 a change under consideration. A code outside 0, 50000..50017
// fails (1223 'F') and leaves the issue as it was.
ResultRecord DescribeValidationIssue(CallContext& ctx, SamplerType samplerType, int subtype, int wording,
                                     const std::string& t1, const std::string& t2, const std::string& t3,
                                     const std::string& t4, ValidationIssue* issue);

// A part of a construction content mode: side 0 gives 1 for mode 1, 2 for
// mode 2, else 0; any other side 0 for mode 0, else 1.
int GetConstructionModePart(CallContext& ctx, int side, int mode);

} // namespace qorv
