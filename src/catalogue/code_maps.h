// Fixed maps between the numberings of sampler families (bank sampler codes,
// disk bank kinds, menu order) and SamplerType; the family relations; the
// partition acceptance preferences as a profile amends them; small integer
// helpers for sizes; and the choice of a key zone's root key.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/type_kinds.h"

namespace qorv {

struct PartitionProfile;

// Direction 0: bank sampler code -> sampler type; 1: sampler type -> code. A
// value without a counterpart is returned unchanged (the Mirage passes as 8).
int TranslateSamplerCode(CallContext& ctx, int value, int direction);
// The sampler type of a sampler code (direction 0 of TranslateSamplerCode).
SamplerType SamplerTypeOfCode(CallContext& ctx, int code);
// The bank sampler codes that code names.
inline constexpr int kSamplerCodeEmulatorII = 5;
inline constexpr int kSamplerCodeSp12 = 8;

// The image subtype of a sampler type between its two numberings; only the
// Emulator I's differ (direction 0: 0 -> 0, 1..3 -> 1, 4 -> 2; direction 1:
// 0 -> 0, 1 -> 1, 2 -> 4). A value without a counterpart, or -1, fails 1499.
ResultRecord MapImageSubtype(CallContext& ctx, int direction, SamplerType samplerType, int subtype, int* out);

// Direction 0: disk bank kind 0..8 -> sampler type (kind 0 with sub index 1 is
// the Emax II); 1: sampler type -> kind (the Akai S1000 -> 1 + sub index 0..3,
// else 1). No counterpart: -1 and *found 0. `found` may be null.
SamplerType MapBankKindToSamplerType(CallContext& ctx, int value, int direction, int subIndex, int* found);

// Menu index 0..6 -> sampler type, or with reverse 1 the other way; -1 and
// *found 0 when there is none.
int ConvertSamplerMenuIndex(CallContext& ctx, int value, int reverse, int* found);

// The base type of the Emax family (0) or of the Emulator III family (3) with
// *found 1; any other type is returned with *found 0.
SamplerType GetFamilyBaseSamplerType(CallContext& ctx, SamplerType samplerType, int* found);

// The sibling of a type in its family. Emax-I <-> Emax II in any mode; in the
// Emulator III family mode 1 gives the ESI (for III and IIIX) and the IIIX
// (for the ESI), mode 0 or less the IIIX (for the III) and the III (for IIIX
// and ESI); above 1 the type itself with *found 0. Other types: themselves,
// *found 0.
SamplerType GetSiblingSamplerType(CallContext& ctx, SamplerType samplerType, int mode, int* found);

std::int64_t ToInt64(std::uint32_t value);
// base^exponent with 32-bit wrap-around; an exponent of 0 or less gives 1.
std::int32_t IntegerPower(std::int32_t base, std::int32_t exponent);
std::uint32_t GreatestCommonDivisor(CallContext& ctx, std::uint32_t a, std::uint32_t b);
// 0 when either is 0.
std::uint32_t LeastCommonMultiple(CallContext& ctx, std::uint32_t a, std::uint32_t b);

std::uint64_t BytesToMegabytesRoundedUp(std::uint64_t count);
std::uint64_t BytesToKilobytesRoundedUp(std::uint64_t count);
std::uint32_t BytesToKilobytesRoundedUp32(std::uint32_t count);

// The pair of 32-bit words that a location record keeps (two elements).
int IsSameWordPair(CallContext& ctx, std::int32_t a1, std::int32_t a2, std::int32_t b1,
                   std::int32_t b2);
void ClearWordPair(CallContext& ctx, std::int32_t* pair);

// Places the root of the key zone lowKey..highKey on the keys
// lowestKey..highestKey such that the high key lies at most limitAbove keys
// above the root and the low key at most limitBelow keys below it. Mode 0
// searches outward from the middle of the zone, 1 takes the lowest and 2 the
// highest fitting root. *fits is 1 when the root found satisfies both limits.
// Never fails.
ResultRecord ChooseZoneRootKey(CallContext& ctx, int mode, int lowKey, int highKey, int lowestKey,
                               int highestKey, int limitAbove, int limitBelow, int* key, int* fits);

// The bank sampler code of a disk bank kind 0..8: 0, 2, 2, 2, 2, 3, 4, 5, 9
// (kind 0 gives 1 when emaxII is 1); -1 and *ok 0 for any other kind.
int MapBankKindCode(int kind, int emaxII, int* ok);

// Direction 0: an OS model index 0..6 to the sampler code byte of its bank
// record (0, 1, 2, 6, 5, 3, 4); direction 1 the code back to the index. -1
// and *ok 0 for a value outside the table.
int GetOsBankSamplerCode(int value, int direction, int* ok);

} // namespace qorv
