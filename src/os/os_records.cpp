#include "os/os_records.h"

#include "records/location.h"

namespace qorv {

int IsSameOs(CallContext& ctx, const OsInfo& a, const OsInfo& b, int compareNumbers, int locationOption1,
             int locationOption2, int locationOnly, int skipLocation) {
  if (locationOnly == 1) skipLocation = 0;
  int same = 1;
  if (skipLocation == 0) same = CompareLocations(ctx, a.location, b.location, 0, 0, 1);
  if (locationOnly == 1) return same;
  if (same == 1)
    same = a.name == b.name && a.status == b.status && a.modelIndex == b.modelIndex && a.osType == b.osType &&
                   a.version == b.version && a.size == b.size
               ? 1
               : 0;
  if (same == 1 && skipLocation == 0)
    same = CompareLocations(ctx, a.location, b.location, locationOption1, locationOption2, 0);
  if (same == 1 && compareNumbers == 1 && a.number != b.number) same = 0;
  return same;
}

} // namespace qorv
