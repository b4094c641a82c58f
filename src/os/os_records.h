// Comparisons of operating-system records.
#pragma once

#include "base/call_context.h"
#include "records/os_info.h"

namespace qorv {

// 1 when both records stand for the same operating system: the same
// location (quick form unless skipLocation), the same name, status, model,
// type, version and size, the locations again in full (with the two
// location options) and, with compareNumbers, the same number. With
// locationOnly only the locations count.
int IsSameOs(CallContext& ctx, const OsInfo& a, const OsInfo& b, int compareNumbers, int locationOption1,
             int locationOption2, int locationOnly, int skipLocation);

} // namespace qorv
