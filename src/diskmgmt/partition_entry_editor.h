// The editor of one entry (one partition) of a partition profile: its
// enabled flag, identifier, sector size, number of sectors and start sector.
// Each screen works on a private copy of the whole profile and copies it back
// only when it ends with status 1; none of them writes the preferences.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "records/partition_records.h"

namespace qorv {

struct EventObject;

// The menu of the entry's five properties. Leaving with ESC validates the
// entry; an invalid one is named in a warning and the menu comes back.
// *status (may be null) 1 done, 2 a failure (shown). A null profile: 1.
EventObject* EditPartitionEntry(CallContext& ctx, EventObject* current, int* depth, std::uint32_t entryNumber,
                                PartitionProfile* profile, int* status);

// option 0 the enabled flag, 1 automatic or manual start sector, 2 the SCSI
// ID. *status 1 chosen, 0 ESC, 2 a failure (shown).
EventObject* ChoosePartitionEntryOption(CallContext& ctx, EventObject* current, int* depth,
                                        std::uint32_t entryNumber, int option, PartitionProfile* profile,
                                        int* status);

// field 0 the sector size, 1 the number of sectors, 2 the start sector. A
// value outside the field's limits, or one that would put a later entry's
// automatic start beyond the 32-bit start sector, is asked again.
// *status 1 stored, 0 ESC, 2 a failure (shown).
EventObject* EnterPartitionEntryValue(CallContext& ctx, EventObject* current, int* depth,
                                      std::uint32_t entryNumber, int field, PartitionProfile* profile,
                                      int* status);

} // namespace qorv
