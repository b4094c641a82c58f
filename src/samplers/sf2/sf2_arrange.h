// The zones of a bank brought into the order SoundFont 2 requires: keyRange
// first, velRange next, the terminal generator last; every zone's generators
// and modulators together, in zone order, renumbered from 0.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

ResultRecord ArrangeSf2ZoneGenerators(CallContext& ctx, Sf2Bank& bank);

} // namespace qorv
