// Clearing the bank under construction after its key areas changed: the
// voices and samples that nothing uses any longer go, and the bank is
// numbered anew keeping its preset numbers.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

// Removes every voice that no key area uses or that is not valid, then every
// sample that no voice uses or that is not valid (as they were before the
// invalid ones were marked), and renumbers. The rate (-1 none) and the
// stereo part are handed to the removals.
ResultRecord PurgeConstructionBank(CallContext& ctx, InternalBank& bank, std::int32_t lowestRate, int stereoPart);

} // namespace qorv
