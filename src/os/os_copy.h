// Reading the operating systems of a disk, image or file for a copy, and
// copying one onto a target. Both stand in until the operating-system
// readers and writers are built; OsCopyServices lets a caller (a test) put
// others in their place.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"
#include "records/os_info.h"

namespace qorv {

struct EventObject;

// The operating systems of the location (or of the data given) appended to
// *found, *count their number. identifiedOnly 1: only status 1 counts;
// otherwise every status but 0 and 9.
ResultRecord GetOsDataForCopy(CallContext& ctx, LocationRecord location, int identifiedOnly, int dataGiven,
                              const std::vector<std::uint8_t>* data, std::vector<OsInfo>* found, int* count,
                              int warnInvalid);

// What CopyOrGenerateOs reports with.
struct OsCopyProgress {
  int done = 0, share = 0, on = 0, level = 0, step = 0;
};

// Copies the operating system from source.location onto target.location.
// *outcome 1 copied, 2 failed (the reason in *result).
EventObject* CopyOrGenerateOs(CallContext& ctx, EventObject* current, int* depth, OsInfo source, OsInfo target,
                              const std::string& titlePrefix, int writeSelector, int* outcome,
                              const OsCopyProgress& progress, int showFailures, ResultRecord* result);

// The two services as the transfer calls them; the real ones by default.
struct OsCopyServices {
  std::function<ResultRecord(CallContext&, LocationRecord, int, int, const std::vector<std::uint8_t>*,
                             std::vector<OsInfo>*, int*, int)>
      GetOsDataForCopy = &qorv::GetOsDataForCopy;
  std::function<EventObject*(CallContext&, EventObject*, int*, OsInfo, OsInfo, const std::string&, int, int*,
                             const OsCopyProgress&, int, ResultRecord*)>
      CopyOrGenerateOs = &qorv::CopyOrGenerateOs;
};

} // namespace qorv
