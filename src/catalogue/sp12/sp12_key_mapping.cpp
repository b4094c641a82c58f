/*
 * Builds the table from key offset to sound number and searches it for the key with the lowest or
 * highest sound. Keys become offsets by subtracting the SP-12's lowest key, and the result is
 * turned back the same way.
 */
#include "catalogue/sp12/sp12_key_mapping.h"

#include <algorithm>

#include "catalogue/sampler_types.h"

namespace qorv {

namespace {

constexpr int kSp12LowestKeyFallback = 15;

// Sounds of the first 24 offsets in the SP-12's own MIDI key order.
constexpr std::array<std::int32_t, 24> kSp12MidiOrder = {0,  7,  1,  6,  2,  3,  16, 4,  17, 5,  18, 8,
                                                         9,  19, 10, 20, 11, 12, 21, 13, 22, 14, 23, 15};

int Sp12LowestKey(CallContext& ctx) {
  SamplerTypeInfo info;
  if (!GetSamplerTypeInfo(ctx, kSamplerSp12, -1, &info).ok()) return kSp12LowestKeyFallback;
  return info.LowestKey;
}

} // namespace

void GetSp12KeyOrder(CallContext&, int order, std::array<std::int32_t, kSp12KeyCount>* out) {
  if (out == nullptr) return;
  // Order 1 replaces only the first 24 entries, so offsets 24..31 keep their own number in both
  // orders.
  for (int n = 0; n < kSp12KeyCount; ++n) (*out)[static_cast<std::size_t>(n)] = n;
  if (order == kSp12MidiSpecOrder)
    std::copy(kSp12MidiOrder.begin(), kSp12MidiOrder.end(), out->begin());
}

int FindSp12KeyBySoundOrder(CallContext& ctx, int which, int order, int firstKey, int lastKey) {
  const int lowest = Sp12LowestKey(ctx);
  // Clamping to 0..31 keeps the table index valid for any keys passed in.
  const int first = std::max(firstKey - lowest, 0);
  const int last = std::min(lastKey - lowest, kSp12KeyCount - 1);
  // An empty range has no key; nothing outside the table is read.
  if (first > last) return -1;
  std::array<std::int32_t, kSp12KeyCount> table{};
  GetSp12KeyOrder(ctx, order, &table);
  // These hold offsets, not sounds. In order 1, offsets 1..3 carry sounds 7, 1 and 6, so smallest
  // ends at 2 and largest at 1.
  int smallest = first, largest = first;
  for (int o = first; o <= last; ++o) {
    if (table[static_cast<std::size_t>(o)] < table[static_cast<std::size_t>(smallest)]) smallest = o;
    if (table[static_cast<std::size_t>(o)] > table[static_cast<std::size_t>(largest)]) largest = o;
  }
  return lowest + (which == 0 ? smallest : largest);
}

} // namespace qorv
