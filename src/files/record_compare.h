// Sort comparators of records (1 after, -1 before, 0 equal; a descending
// order swaps the arguments of the ascending one), searches over lists and
// arrays, and the ordered copy of report rows.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/disk_index.h"
#include "records/os_info.h"

namespace qorv {

int CompareFirstInt(std::int32_t a, std::int32_t b);

// Operating systems by the time stamp of their location, by its 64-bit size
// (high half first, unsigned), by name without regard to case, or exactly.
int CompareOsByTimeAsc(CallContext& ctx, const OsInfo& a, const OsInfo& b);
int CompareOsBySizeAsc(CallContext& ctx, const OsInfo& a, const OsInfo& b);
int CompareOsByNameAsc(CallContext& ctx, const OsInfo& a, const OsInfo& b);
int CompareOsByExactNameAsc(CallContext& ctx, const OsInfo& a, const OsInfo& b);

// The 0-based position of the first entry whose bank number is one of the
// first `count` values; -1 when none, for absent input or a count below 1.
int FindListIndexOfValues(CallContext& ctx, const DiskIndexEntryList* list, const std::vector<std::int32_t>* values,
                          int count);

// Mode 0: the entry before `node` in the list (its predecessor), found 1;
// another mode, or none: null and found 0.
template <typename T>
T* FindListNodeByNext(CallContext&, int mode, std::vector<T>& list, const T* node, int* found) {
  if (found != nullptr) *found = 0;
  if (mode != 0 || node == nullptr) return nullptr;
  for (std::size_t i = 1; i < list.size(); ++i) {
    if (&list[i] != node) continue;
    if (found != nullptr) *found = 1;
    return &list[i - 1];
  }
  return nullptr;
}

// The first entry whose pointer refers to an integer equal to the value.
const std::int32_t* const* FindListNodeByValue(CallContext& ctx, const std::vector<const std::int32_t*>& list,
                                               std::int32_t value, int* found);

// 1 when all eight 16-bit halves of the two four-word records are equal.
int AreVersionWordsEqual(CallContext& ctx, const std::array<std::uint32_t, 4>& a,
                         const std::array<std::uint32_t, 4>& b);

// A report row: twenty fields, one of them the sort key.
struct ReportRow {
  std::array<std::int32_t, 20> fields{};
};

// Copies the source rows into the target rows by ascending key (field
// `keyField`; a later row wins a tie), taking each source row once: its key
// becomes -1. The target must have as many rows as the source.
ResultRecord SortRecordsByKey(CallContext& ctx, std::vector<ReportRow>& source, std::vector<ReportRow>& target,
                              int keyField);

} // namespace qorv
