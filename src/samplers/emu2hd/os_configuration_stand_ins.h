// Adapting an Emulator II hard-disk operating system to a physical
// configuration, which waits for the Emulator II hard-disk file system.
// Every other operating system needs nothing: the call does nothing then.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/os_info.h"

namespace qorv {

// Does nothing (success) without a buffer, for any system but the Emulator II
// hard-disk one, for index -1 or for length 0; otherwise fails with 4991.
// *lengthMismatch (may be null) is cleared.
ResultRecord AdaptEiiOsToConfiguration(CallContext& ctx, const OsInfo& os, std::int32_t length, int configIndex,
                                       std::uint8_t* buffer, const std::int64_t* rangeStart,
                                       const std::int64_t* rangeEnd, int* unused, int* lengthMismatch,
                                       int* patched);

} // namespace qorv
