// The SP-12 key map: 32 sounds on the keys from the SP-12's lowest key, in
// one of two orders.
#pragma once

#include <array>
#include <cstdint>

#include "base/call_context.h"

namespace qorv {

inline constexpr int kSp12KeyCount = 32;
inline constexpr int kSp12MidiSpecOrder = 1;

// The sound number of each key offset from the lowest SP-12 key: order 1 the
// SP-12's own MIDI key order, any other order sound n on offset n.
void GetSp12KeyOrder(CallContext& ctx, int order, std::array<std::int32_t, kSp12KeyCount>* out);

// The key of the range whose sound number is the lowest (which 0) or the
// highest; the range is limited to the SP-12 keys. -1 for an empty range.
int FindSp12KeyBySoundOrder(CallContext& ctx, int which, int order, int firstKey, int lastKey);

} // namespace qorv
