// Whether two locations denote the same disk (same device path) or the same
// file (same full path, ignoring case). Partitions of one medium count as the
// same location.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

// same (may be null) receives 1 or 0; an image type the catalogue does not
// know fails with the catalogue's record and same 0.
ResultRecord IsSameLocation(CallContext& ctx, const LocationRecord& a, const LocationRecord& b,
                            int* same);

} // namespace qorv
