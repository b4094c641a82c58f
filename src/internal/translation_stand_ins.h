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

// Checks the 20 construction settings of a header for the target type and
// sets their defaults (mode 2 always, mode 1 where invalid); preferences 1
// takes the per-type memory and rate preferences.
ResultRecord InitConstructionSettings(CallContext& ctx, int mode, int preferences, int targetSamplerType,
                                      ConstructionFileHeader* header, int* allValid);

} // namespace qorv
