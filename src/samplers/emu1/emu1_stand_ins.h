// The Emulator I services the process engine calls; each answers 4991: not
// available yet.
#pragma once

#include <cstdint>
#include <span>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/location.h"

namespace qorv {

// Fills the caller's bank from the location's file (or, with fromMemory 1,
// from the buffer laid out as that file).
ResultRecord ParseEmuIImage(CallContext& ctx, LocationRecord location, int fromMemory,
                            std::span<const std::uint8_t> memory, BankRecord* bank);

} // namespace qorv
