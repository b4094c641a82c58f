// Where a location or an open medium lies on its medium: the whole medium, or
// one partition of a profile.
#pragma once

#include <cstdint>

#include "core/call_context.h"
#include "media/partition.h"

namespace qorv {

// Defaults equal InitAddressScheme: no partition.
struct AddressScheme {
  std::int32_t partitioned = 0; // kMarkerYes when addressed through a partition
  PartitionProfile profile;     // its partitionType is the scheme's type
  std::int32_t partitionNumber = -1;
  std::uint32_t partitionIndex = 0;
  // Slot of the whole medium before its partitions were listed; never compared.
  std::int32_t scanReference = -1;
};

void InitAddressScheme(CallContext& ctx, AddressScheme* scheme);

// Same partitioned marker, partition number and index, and the same profile.
int IsSameAddressScheme(CallContext& ctx, const AddressScheme& a, const AddressScheme& b);

} // namespace qorv
