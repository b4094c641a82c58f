// What an overview shows of a sampler hard disk or hard-disk image: its
// verdict as a status, its banks, the first bank and how full it is; and the
// byte positions of the cluster area and of one bank's clusters.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/image_details_record.h"
#include "records/disk_index.h"

namespace qorv {

// The end of the cluster area (the formatted size): cluster size x count +
// data start, in 64 bits.
std::uint64_t ComputeByteAddress(CallContext& ctx, const DiskIndexData& indexData);

// The bytes that the clusters of a bank cover (cluster k covers (k-1) x size
// to k x size); fits 1 when the highest lies within the medium. A chain that
// breaks, meets a cluster twice or holds another count than the bank's entry
// fails with 2401 'E'; the outputs (may be null) get what was reached.
ResultRecord ComputeBankAddressRange(CallContext& ctx, const DiskIndexData& indexData, const ClusterChain* clusterChain,
                                     const DiskIndexEntryList* indexEntries, std::int32_t bankNumber,
                                     std::int64_t* lowest, std::int64_t* highest, std::int32_t* fits);

// Fills the status, bank list, first bank, bank count and usage of a hard
// disk or hard-disk image; a verdict of the validation is a status, not a
// failure. adoptFamily goes to the validation.
ResultRecord GetFileSystemDetails(CallContext& ctx, int adoptFamily, ImageDetails* details);

} // namespace qorv
