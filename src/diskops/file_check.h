// Whether the file at a location exists and can serve as a file of its
// image type, read with the readers the overviews use.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

// level 0 asks for existence, 1 also rejects serious content faults, 2
// everything that is not clearly usable. *notUsable is required; *readOnly
// (may be null, asked with readOnlyCheck 1) is 1 for a read-only or
// inaccessible file. A reader's failure is returned with the flags as far as
// they were found; content whose reader answers 4991 counts as usable.
ResultRecord ValidateFileOfType(CallContext& ctx, int readOnlyCheck, int level, const LocationRecord& location,
                                std::int32_t* notUsable, std::int32_t* readOnly);

} // namespace qorv
