// Where the items of one target image type and sampler type are written:
// an existing hard-disk image file, a folder for target files, or a floppy
// or hard-disk drive. An existing image of an E-mu hard disk is taken only
// after a warning that it may be a backup of the user's disk.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"
#include "records/target_location_request.h"
#include "screen/event_object.h"

namespace qorv {

// location (may be null) in and out; result (may be null) receives the
// final result; *shown 1 when a selection screen was used; *direction 1
// chosen, 0 back, 2 stopped.
EventObject* SelectTargetLocation(CallContext& ctx, EventObject* current, int* depth,
                                  const TargetLocationRequest& request, LocationRecord* location,
                                  ResultRecord* result, int* shown, int* direction);

// The name prefix of the titles: the item name cut to 76 characters and
// upper-cased, then " - "; empty for none or "-".
std::string MakeTargetTitlePrefix(CallContext& ctx, const std::string& itemName);
// The prefix and the title on one line when they fit 79 characters, else
// on two.
std::string JoinTargetTitle(const std::string& prefix, const std::string& title);

} // namespace qorv
