/*
 * Packs two numbers into one as high part times base plus low part, so that a division and a
 * remainder by the same base take them apart again. Scaled references take their bases from the
 * bank's zone counts, so both directions must see the same counts.
 */
#include "records/item_origin_refs.h"

namespace qorv {

namespace {
constexpr std::int64_t kItemRefBase = 100000;

// Packed in 64 bits and cut back: a result beyond 32 bits wraps instead of
// overflowing.
std::int32_t Pack(std::int64_t base, std::int64_t high, std::int64_t low) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(base * high + low)));
}
} // namespace

ResultRecord EncodeItemRef(CallContext&, std::int32_t a, std::int32_t b, std::int32_t* ref) {
  // The + 1 lets -1 be stored as 0. With a 4 and b 2 the result is 3 x 100000 + 5 = 300005; a + 1
  // must stay below 100000 or it runs into b's digits.
  if (ref != nullptr) *ref = Pack(kItemRefBase, std::int64_t{b} + 1, std::int64_t{a} + 1);
  return InitResultRecord();
}

ResultRecord DecodeItemRef(CallContext&, std::int32_t* a, std::int32_t* b, std::int32_t ref) {
  if (b != nullptr) *b = static_cast<std::int32_t>(ref / kItemRefBase - 1);
  if (a != nullptr) *a = static_cast<std::int32_t>(ref % kItemRefBase - 1);
  return InitResultRecord();
}

std::int32_t Sf2ZoneBase(std::int32_t count) {
  std::int64_t base = 10;
  while (count >= base) base *= 10;
  return static_cast<std::int32_t>(base);
}

ResultRecord EncodeScaledRef(CallContext&, const Sf2Bank& bank, std::int32_t p, std::int32_t q, std::int32_t i,
                             std::int32_t z, std::int32_t* first, std::int32_t* second) {
  // A zone index below the count is also below the base: 250 zones give 1000, so preset 3 with
  // zone 17 becomes 3017.
  const std::int64_t pb = Sf2ZoneBase(bank.header.presetZoneCount);
  const std::int64_t ib = Sf2ZoneBase(bank.header.instrumentZoneCount);
  if (first != nullptr) *first = Pack(pb, p, q);
  if (second != nullptr) *second = Pack(ib, i, z);
  return InitResultRecord();
}

ResultRecord DecodeScaledRef(CallContext&, const Sf2Bank& bank, Sf2ScaledRef& out, std::int32_t first,
                             std::int32_t second) {
  const std::int32_t pb = Sf2ZoneBase(bank.header.presetZoneCount);
  const std::int32_t ib = Sf2ZoneBase(bank.header.instrumentZoneCount);
  out = {.preset = first / pb, .presetZone = first % pb, .instrument = second / ib, .instrumentZone = second % ib};
  return InitResultRecord();
}

} // namespace qorv
