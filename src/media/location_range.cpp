/*
 * Resets a record to zeros and orders records by values[3], comparing instead of subtracting so
 * that extreme values cannot overflow.
 */
#include "media/location_range.h"

namespace qorv {

void InitLocationRangeRecord(CallContext&, LocationRangeRecord* record) {
  if (record != nullptr) *record = LocationRangeRecord{};
}

int CompareRangeRecords(const LocationRangeRecord& a, const LocationRangeRecord& b) {
  if (a.values[3] < b.values[3]) return -1;
  return a.values[3] > b.values[3] ? 1 : 0;
}

} // namespace qorv
