// One run of consecutive clusters of a transfer: an index and sixteen signed
// 64-bit values whose meaning the reader or writer that fills them gives.
#pragma once

#include <array>
#include <cstdint>

#include "base/call_context.h"

namespace qorv {

struct LocationRangeRecord {
  std::int32_t index = 0;
  std::array<std::int64_t, 16> values{};
};

void InitLocationRangeRecord(CallContext& ctx, LocationRangeRecord* record);
// Orders two records by their fourth value, ascending: -1, 0 or 1.
int CompareRangeRecords(const LocationRangeRecord& a, const LocationRangeRecord& b);

} // namespace qorv
