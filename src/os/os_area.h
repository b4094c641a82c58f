// Whether an operating system fits into the cluster space of a sampler hard
// disk, where it would start, and which banks occupy its fixed place. Works
// on a copy of the disk's cluster map; changes nothing on the disk.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "media/disk_access.h"
#include "records/disk_index.h"

namespace qorv {

// Failure reasons of the placing.
enum OsAreaReason {
  kOsAreaFits = 0,
  kOsAreaTooFewClusters = 1,
  kOsAreaFixedStartTaken = 2,
  kOsAreaNoNominalRun = 3
};

// What the check found beside the can-place flag and the start cluster.
struct OsAreaFindings {
  std::uint32_t currentSize = 0; // bytes of the system's parts now on the disk
  int reason = kOsAreaFits;
  std::uint32_t clusterCount = 0;
  DiskIndexEntryList occupying; // with reason 2: the banks in a fixed area, each once
};

// bankNumber one of 107, 108, 109, 120, 121; osSize the whole system's bytes.
// Every out may be null and is written on every path.
ResultRecord CheckOsAreaBanks(CallContext& ctx, int bankNumber, std::uint32_t osSize,
                              const BankReadingContext& context, int* canPlace, std::uint32_t* startCluster,
                              OsAreaFindings* findings = nullptr);

} // namespace qorv
