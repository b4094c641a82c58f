// Sorting locations by name, time or size in either direction.
#pragma once

#include "base/call_context.h"
#include "records/location.h"

namespace qorv {

inline constexpr int kSortByName = 0;
inline constexpr int kSortByTime = 1; // the last-write time
inline constexpr int kSortBySize = 2;

// Sorts a list (sourceKind 0; any value but 1 counts as 0) or an array of
// `count` records (sourceKind 1). key 0 name (exactNames 1: with regard to
// case), 1 time, 2 size; another key counts as 0. Every record keeps its own
// slot. Nothing happens for a missing source or a count below 1 (for a list
// the count is only tested to be at least 1).
void SortLocationList(CallContext& ctx, int key, int descending, int exactNames, int sourceKind,
                      LocationList* list, LocationRecord* array, int count);

} // namespace qorv
