#include "os/os_list.h"

#include <algorithm>

#include "base/format.h"
#include "files/record_compare.h"
#include "prefs/working_folders.h"
#include "records/location.h"

namespace qorv {

OsInfo* GetNthOsNode(CallContext&, OsList& list, int n, int* found) {
  const std::size_t index = n <= 1 ? 0 : static_cast<std::size_t>(n - 1);
  const bool present = index < list.size();
  if (found != nullptr) *found = present ? 1 : 0;
  return present ? &list[index] : nullptr;
}

int IsSameOs(CallContext& ctx, const OsInfo& a, const OsInfo& b, int compareNumbers, int locationOption1,
             int locationOption2, int locationOnly, int skipLocation) {
  if (locationOnly == 1) skipLocation = 0;
  int same = skipLocation != 0 ? 1 : CompareLocations(ctx, a.location, b.location, 0, 0, 1);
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

ResultRecord GetOsDataSize(CallContext&, const OsInfo& os, std::int32_t* size) {
  ResultRecord r = InitResultRecord();
  std::int32_t bytes = 0;
  switch (os.modelIndex) {
  case 0:
  case 1: bytes = 266240; break;
  case 3: bytes = 7168; break;
  case 4: bytes = 72704; break;
  case 2:
  case 5:
  case 6: bytes = os.size; break;
  default:
    SetResult(r, 2307, 'F',
              Format("Internal error. The image type does not support operating systems. Reasoncode is %d. QORV "
                     "can not continue",
                     static_cast<int>(os.modelIndex)));
  }
  if (size != nullptr) *size = bytes;
  return r;
}

void SortOsList(CallContext& ctx, int key, int descending, int exactNames, int form, OsList* list, OsInfo* array,
                int count) {
  if (key < 0 || key > 2) key = 0;
  if (form < 0 || form > 1) form = 0;
  if (count < 1) return;
  if (form == 0 && list == nullptr) return;
  if (form == 1 && array == nullptr) return;
  std::vector<OsInfo> work = form == 0 ? *list : std::vector<OsInfo>(array, array + count);
  std::vector<std::int32_t> numbers(work.size());
  for (std::size_t i = 0; i < work.size(); ++i) {
    numbers[i] = work[i].number;
    work[i].number = static_cast<std::int32_t>(i);
  }
  auto compare = [&](const OsInfo& x, const OsInfo& y) -> int {
    switch (key) {
    case kOsSortFileTime: return CompareOsByTimeAsc(ctx, x, y);
    case kOsSortFileSize: return CompareOsBySizeAsc(ctx, x, y);
    default:
      return exactNames == 1 ? CompareNamesExact(ctx, x.location.name, y.location.name)
                             : CompareNamesNoCase(ctx, x.location.name, y.location.name);
    }
  };
  std::stable_sort(work.begin(), work.end(), [&](const OsInfo& x, const OsInfo& y) {
    return descending != 0 ? compare(y, x) < 0 : compare(x, y) < 0;
  });
  for (OsInfo& os : work) os.number = numbers[static_cast<std::size_t>(os.number)];
  if (form == 0)
    *list = std::move(work);
  else
    std::copy(work.begin(), work.end(), array);
}

} // namespace qorv
