// The entry points through which the rest of the system asks for the
// operating systems of an image, disk or file.
#pragma once

#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "os/os_details.h"
#include "os/os_list.h"
#include "records/os_info.h"

namespace qorv {

// Reads the operating systems the list's location holds into the list;
// *validCount (may be null) the records left at status 1 or 2, `results`
// (may be null) one result per record. A missing system is 198 'E'.
ResultRecord GetImageOsInfo(CallContext& ctx, OsList& list, const OsDetailsRequest& req, int* validCount,
                            std::vector<ResultRecord>* results);

// The same for one record (several 0, missing mode 0 whatever req says); the
// record takes the new contents when the result is 0 or 198.
ResultRecord ReadImageOsInfo(CallContext& ctx, OsInfo* os, const OsDetailsRequest& req,
                             std::vector<ResultRecord>* results);

} // namespace qorv
