// Where an internal item came from in a SoundFont 2 bank, packed into the
// one number the internal item keeps: one or two sample numbers on a fixed
// base of 100000, or an owner with one of its zones on a base that the
// bank's zone counts give. Shared: the translation report of every target
// family unpacks these origins.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

// (b + 1) x 100000 + (a + 1); -1 in either index gives 0 in its digits.
ResultRecord EncodeItemRef(CallContext& ctx, std::int32_t a, std::int32_t b, std::int32_t* ref);
ResultRecord DecodeItemRef(CallContext& ctx, std::int32_t* a, std::int32_t* b, std::int32_t ref);

// The smallest power of ten from 10 up that is greater than the count.
std::int32_t Sf2ZoneBase(std::int32_t count);

// PB x p + q and IB x i + z, the bases from the header's preset-zone and
// instrument-zone counts of this bank.
ResultRecord EncodeScaledRef(CallContext& ctx, const Sf2Bank& bank, std::int32_t p, std::int32_t q, std::int32_t i,
                             std::int32_t z, std::int32_t* first, std::int32_t* second);

// The four numbers a pair of scaled references holds.
struct Sf2ScaledRef {
  std::int32_t preset = 0;
  std::int32_t presetZone = 0;
  std::int32_t instrument = 0;
  std::int32_t instrumentZone = 0;
};

// Always sets the whole record.
ResultRecord DecodeScaledRef(CallContext& ctx, const Sf2Bank& bank, Sf2ScaledRef& out, std::int32_t first,
                             std::int32_t second);

} // namespace qorv
