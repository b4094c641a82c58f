// Lists of operating-system records: lookup, comparison, sorting and the size
// of the data a record stands for. A list is a std::vector<OsInfo>.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/os_info.h"

namespace qorv {

using OsList = std::vector<OsInfo>;

// The n-th record (1-based; n of 1 or less the first), or nullptr with
// *found 0 when the list is shorter or empty.
OsInfo* GetNthOsNode(CallContext& ctx, OsList& list, int n, int* found);

// 1 when a and b stand for the same operating system.
int IsSameOs(CallContext& ctx, const OsInfo& a, const OsInfo& b, int compareNumbers, int locationOption1,
             int locationOption2, int locationOnly, int skipLocation);

// Bytes of operating-system data the record stands for, by its model.
ResultRecord GetOsDataSize(CallContext& ctx, const OsInfo& os, std::int32_t* size);

enum OsSortKey { kOsSortFileName = 0, kOsSortFileTime = 1, kOsSortFileSize = 2 };

// Sorts form 0: the list; form 1: the first `count` records of `array`.
// Every record keeps its own number.
void SortOsList(CallContext& ctx, int key, int descending, int exactNames, int form, OsList* list, OsInfo* array,
                int count);

} // namespace qorv
