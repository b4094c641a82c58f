// Whether SP-12 sounds are mapped onto keys when converting to the SP-12.
#pragma once

#include "base/call_context.h"

namespace qorv {

// 1 for sampler type 9 when the SP-12 key mapping, asked in query mode, maps
// the sounds onto keys; 0 for every other sampler type. sourceKind: 1
// construction file, 2 WAV files, other a sampler bank. The key mapping is
// not available yet (the record dropped): the sounds count as not mapped.
int IsSp12KeyMappingUsed(CallContext& ctx, int sourceKind, int samplerType);

} // namespace qorv
