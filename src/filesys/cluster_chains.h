// The cluster map of a sampler medium in memory, and the free space it leaves.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "filesys/neighbour_services.h"
#include "records/disk_index.h"
#include "records/location.h"

namespace qorv {

// Fills `clusters` (emptied first; cluster k is element k - 1) for the
// medium the summary describes. eiiMode 1 with a record takes it instead of
// reading the Emulator II file system again.
ResultRecord ReadClusterChains(CallContext& ctx, ClusterChain& clusters, const LocationRecord& location,
                               const DiskIndexData& summary, EiiFileSystemMeta* eiiRecord, int eiiMode);

// The free bytes of the medium: free clusters on Emax II and Emulator III
// disks, free slots on Emax-I and Emulator II disks.
std::int64_t ComputeDiskUsage(CallContext& ctx, const DiskIndexData& summary, const ClusterChain& clusters,
                              const DiskIndexEntryList& entries);

} // namespace qorv
