// The slots of a bank index: putting them in their canonical order and
// finding a bank number among them.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/disk_index.h"

namespace qorv {

// The operating-system parts first (in the order of the kind: Emax 120,
// Emulator II 121, the Emulator III family 109, 108, 107), then by number; or
// by name in byte order. Entries of equal keys keep their order. Always
// succeeds.
ResultRecord SortDiskIndexEntries(CallContext& ctx, DiskIndexEntryList& entries, int byName,
                                  std::uint8_t kind);

// An entry in use before a free one; an unavailable slot gives 2402 with its
// fields copied, a missing number 26.
ResultRecord FindDiskIndexEntry(CallContext& ctx, std::int32_t number, const DiskIndexEntryList& entries,
                                DiskIndexEntry* out);

} // namespace qorv
