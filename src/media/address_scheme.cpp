#include "media/address_scheme.h"

namespace qorv {

void InitAddressScheme(CallContext& ctx, AddressScheme* scheme) {
  if (scheme == nullptr) return;
  *scheme = AddressScheme{};
  InitPartitionProfile(ctx, -1, -1, &scheme->profile);
}

int IsSameAddressScheme(CallContext& ctx, const AddressScheme& a, const AddressScheme& b) {
  return a.partitioned == b.partitioned && a.partitionNumber == b.partitionNumber &&
                 a.partitionIndex == b.partitionIndex &&
                 IsSamePartitionProfile(ctx, a.profile, b.profile) == 1
             ? 1
             : 0;
}

} // namespace qorv
