// Services of other subsystems that the translations of this folder call.
// Each answers 4991 'E' (not available yet).
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/construction_record.h"
#include "records/internal_bank.h"

namespace qorv {

// The first problem a check of a bank against a target found.
struct ValidationIssue {
  std::int32_t code = 0; // 0 none
  char severity = 'E';
  std::string text;
};

// Words the issue from its code and the four texts; wording 1 the present
// bank, 0 a change under consideration.
ResultRecord DescribeValidationIssue(CallContext& ctx, int samplerType, int subtype, int wording,
                                     const std::string& t1, const std::string& t2, const std::string& t3,
                                     const std::string& t4, ValidationIssue* issue);

// Checks the 20 construction settings of a header for the target type and
// sets their defaults (mode 2 always, mode 1 where invalid); preferences 1
// takes the per-type memory and rate preferences.
ResultRecord InitConstructionSettings(CallContext& ctx, int mode, int preferences, int targetSamplerType,
                                      ConstructionFileHeader* header, int* allValid);

// Checks the key areas of one preset against the target's keyboard, key-area,
// original-key and tuning limits; the first problem becomes the issue code
// (0 none) with its four texts.
ResultRecord CheckVoicegroupLimits(CallContext& ctx, int samplerType, int subtype, std::int32_t dataSelector,
                                   const InternalBank& bank, const InternalPreset& preset, int sp12KeyOffset,
                                   int* issue, std::string* t1, std::string* t2, std::string* t3, std::string* t4);

} // namespace qorv
