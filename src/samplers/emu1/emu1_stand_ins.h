// Emulator I services that the bank under construction calls; each answers
// 4991 'E' (not available yet).
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

// The numbers of key areas (1, 2, 3, 4 or 6; -1 none) the preset shows in
// the lower and the upper sound; *valid 0 when a sound mixes layouts.
ResultRecord CheckEmulatorIKeyAreas(CallContext& ctx, const InternalBank& bank, std::int32_t presetNumber, int mode,
                                    int* lowerCount, int* upperCount, int* valid);

} // namespace qorv
