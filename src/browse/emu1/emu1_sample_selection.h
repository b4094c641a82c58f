// The Emulator I samples that an extraction or the player works on: every
// sample of an image, or those marked on a sample list reached through a
// sound and one of its key areas.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "browse/sample_collection.h"
#include "records/bank_record.h"
#include "records/location.h"

namespace qorv {

struct EventObject;

// Without a screen the image is parsed and all its samples collected; with
// one, the marked lines of the nearest sample list pick them. The counts,
// zeroed first and set on success, are all, invalid and usable samples; the
// collection is left as it was when nothing was collected.
ResultRecord CollectEmuISamples(CallContext& ctx, LocationRecord location, EventObject* screen,
                                std::vector<BankSample>* collected, BankSampleCounts& counts);

} // namespace qorv
