// The bank index of a sampler hard disk: reading its slots (put in their
// canonical order by filesys/index_entries), and reading a medium's whole
// index (summary, bank index and cluster map) into a bank-reading context.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "filesys/index_entries.h"
#include "filesys/neighbour_services.h"
#include "media/disk_access.h"
#include "records/disk_index.h"
#include "records/location.h"

namespace qorv {

// Fills `entries` (emptied first) with the slots of the medium the summary
// describes and sorts them; *found is their number. Media without a bank
// index give none. eiiMode 1 with a record takes it instead of reading the
// Emulator II file system again; `force` makes the empty-bank detection of
// Emulator II disks read every slot's bank. `chains`, when given, receives
// the cluster chains an Emulator II index is built from (as ReadClusterChains
// builds them from the same record), and stays as it was for other media.
ResultRecord ReadBankIndex(CallContext& ctx, const DiskIndexData& summary, DiskIndexEntryList& entries,
                           int* found, int force, EiiFileSystemMeta* eiiRecord, int eiiMode,
                           ClusterChain* chains = nullptr);

// Reads summary, bank index and cluster map into the context; on failure the
// context stays as it was. reset 1 also drops the context's open medium
// (closing it). A null context reads nothing.
ResultRecord ReadDiskIndex(CallContext& ctx, const LocationRecord& location, int reset, int force,
                           BankReadingContext* context);

} // namespace qorv
