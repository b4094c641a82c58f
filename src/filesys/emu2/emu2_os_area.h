// The operating-system area of Emulator II hard disks: the record of the
// hard-disk operating system, its bank capacity, and the operating-system
// data patched so that writing it keeps the disk's meta area.
#pragma once

#include <cstdint>
#include <span>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/os_info.h"

namespace qorv {

void BuildEiiHardDiskOsRecord(CallContext& ctx, OsInfo* info);
// 1 for a known system (status 1) whose version bytes are 4 and 9.
int IsEiiHardDiskOsRecord(CallContext& ctx, const OsInfo& info);
// 46 for the hard-disk system, else 1.
int GetEiiOsBankCapacity(CallContext& ctx, const OsInfo& info);

// configurationIndex -1: nothing; -2: only *sizeMismatch (data size other
// than the disk's operating-system area); 0..5: the bytes of `data` that fall
// on the meta area become those of the configuration's meta area. first and
// last (both or neither) give the range of `data` on the disk.
struct EiiOsRange {
  const std::uint32_t* first = nullptr;
  const std::uint32_t* last = nullptr;
};
ResultRecord GetEiiOsAddresses(CallContext& ctx, const OsInfo& info, int configurationIndex,
                               std::span<std::uint8_t> data, EiiOsRange range, int* sizeMismatch, int* patched);

} // namespace qorv
