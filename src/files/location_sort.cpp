/*
 * Sorts a list or a plain array in place through one span, with a three-way comparison chosen by
 * the key.
 */
#include "files/location_sort.h"

#include <algorithm>
#include <span>

#include "prefs/working_folders.h"

namespace qorv {

void SortLocationList(CallContext& ctx, int key, int descending, int exactNames, int sourceKind,
                      LocationList* list, LocationRecord* array, int count) {
  if (count < 1) return;
  std::span<LocationRecord> records;
  if (sourceKind == 1) {
    if (array == nullptr) return;
    records = std::span<LocationRecord>(array, static_cast<std::size_t>(count));
  } else {
    if (list == nullptr) return;
    records = std::span<LocationRecord>(*list);
  }
  // A negative result puts a before b and zero is a tie; an unknown key falls to the names.
  auto compare = [&](const LocationRecord& a, const LocationRecord& b) {
    switch (key) {
    case 1: return CompareLocationTimes(ctx, a, b);
    case 2: return CompareLocationSizes(ctx, a, b);
    default:
      return exactNames == 1 ? CompareLocationNamesExact(ctx, a, b)
                             : CompareLocationNames(ctx, a, b);
    }
  };
  // Equal records keep their order, so that a sort shows the same list twice.
  std::stable_sort(records.begin(), records.end(),
                   [&](const LocationRecord& a, const LocationRecord& b) {
                     // Descending swaps the arguments instead of reversing the answer, so ties are
                     // still "not less" both ways and the stable sort keeps their order.
                     return descending != 0 ? compare(b, a) < 0 : compare(a, b) < 0;
                   });
}

} // namespace qorv
