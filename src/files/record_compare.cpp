#include "files/record_compare.h"

#include <algorithm>

#include "base/helpers.h"
#include "platform/time.h"
#include "prefs/working_folders.h"

namespace qorv {
namespace {

int CompareTimes(const plat::SystemTime& a, const plat::SystemTime& b) {
  plat::FileTime fa{}, fb{};
  plat::SystemTimeToFileTime(&a, &fa);
  plat::SystemTimeToFileTime(&b, &fb);
  return Sign(plat::CompareFileTime(&fa, &fb));
}

int CompareSizes(const LocationRecord& a, const LocationRecord& b) {
  if (a.sizeHigh != b.sizeHigh) return a.sizeHigh > b.sizeHigh ? 1 : -1;
  if (a.sizeLow != b.sizeLow) return a.sizeLow > b.sizeLow ? 1 : -1;
  return 0;
}

} // namespace

int CompareFirstInt(std::int32_t a, std::int32_t b) { return a > b ? 1 : a < b ? -1 : 0; }

int CompareOsByTimeAsc(CallContext&, const OsInfo& a, const OsInfo& b) {
  return CompareTimes(a.location.modified, b.location.modified);
}
int CompareOsBySizeAsc(CallContext&, const OsInfo& a, const OsInfo& b) { return CompareSizes(a.location, b.location); }
int CompareOsByNameAsc(CallContext& ctx, const OsInfo& a, const OsInfo& b) {
  return Sign(CompareNamesNoCase(ctx, a.name, b.name));
}
int CompareOsByExactNameAsc(CallContext& ctx, const OsInfo& a, const OsInfo& b) {
  return Sign(CompareNamesExact(ctx, a.name, b.name));
}

int FindListIndexOfValues(CallContext&, const DiskIndexEntryList* list, const std::vector<std::int32_t>* values,
                          int count) {
  if (list == nullptr || values == nullptr || count < 1) return -1;
  const auto end = values->begin() + std::min<std::size_t>(static_cast<std::size_t>(count), values->size());
  for (std::size_t i = 0; i < list->size(); ++i)
    if (std::find(values->begin(), end, (*list)[i].number) != end) return static_cast<int>(i);
  return -1;
}

const std::int32_t* const* FindListNodeByValue(CallContext&, const std::vector<const std::int32_t*>& list,
                                               std::int32_t value, int* found) {
  for (const std::int32_t* const& p : list) {
    if (p != nullptr && *p == value) {
      if (found != nullptr) *found = 1;
      return &p;
    }
  }
  if (found != nullptr) *found = 0;
  return nullptr;
}

int AreVersionWordsEqual(CallContext&, const std::array<std::uint32_t, 4>& a, const std::array<std::uint32_t, 4>& b) {
  return a == b ? 1 : 0;
}

ResultRecord SortRecordsByKey(CallContext&, std::vector<ReportRow>& source, std::vector<ReportRow>& target,
                              int keyField) {
  if (keyField < 0 || keyField >= 20) return InitResultRecord();
  const auto key = static_cast<std::size_t>(keyField);
  for (ReportRow& out : target) {
    int best = -1;
    for (std::size_t i = 0; i < source.size(); ++i) {
      if (source[i].fields[key] == -1) continue;
      if (best == -1 || source[i].fields[key] <= source[static_cast<std::size_t>(best)].fields[key])
        best = static_cast<int>(i);
    }
    if (best == -1) break;
    ReportRow& row = source[static_cast<std::size_t>(best)];
    out.fields = row.fields;
    row.fields[key] = -1;
  }
  return InitResultRecord();
}

} // namespace qorv
