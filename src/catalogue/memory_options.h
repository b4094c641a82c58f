// Memory options of the sampler families (option index, subtype code and
// size), the memory configurations of the Emulator IIIX and ESI, sample rates
// by index, key-area and tuning checks, minimum sample lengths around loops and
// the preferred order of loop types.
//
// Option index: 1..MemoryOptionCount, the position in the family's menu.
// Subtype: the family's own code of an option (Emax II 1..8, Emulator III
// 30..31, Emulator IIIX 40..50, ESI 100..110, SP-12 1..2, Emulator I 0 bank,
// 1 half bank, 2 floppy image).
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

// Emulator IIIX (4) and ESI (10) configurations k = subtype - 10 x type.
// Direction 0: *subtype in, *memoryBytes out. Direction 1: *memoryBytes in,
// *subtype out; rounding 2 asks for an exact size, 0 rounds down, 1 up.
// flags (3 ints, may be null): available on the Emulator IIIX, on the ESI-32,
// on the ESI-2000/4000.
ResultRecord GetEsiMemoryConfiguration(CallContext& ctx, int samplerType, int direction,
                                       int rounding, int* subtype, int* memoryBytes, int* flags);

// The configurations ranked by size (rank 0 the smallest). Direction 0: *rank
// in, memory, flags and subtype out; direction 1: *memoryBytes in, rank and
// subtype out. count -1 takes MemoryOptionCount.
ResultRecord GetMemoryConfigurationByOrder(CallContext& ctx, int samplerType, int direction,
                                           int count, int* rank, int* memoryBytes, int* flags,
                                           int* subtype);

// The largest configuration; selection 0 lets the preference
// EiiixMemorySwitch decide whether availability on the model counts (0: it
// does not), 2 ignores availability, any other selection uses it.
ResultRecord FindLargestMemoryConfiguration(CallContext& ctx, int selection, int samplerType,
                                            int count, int* subtype, int* rank, int* memoryBytes);

int GetSamplerSubtypeIndex(CallContext& ctx, int samplerType, int subtype);
int GetSamplerSubtypeOfIndex(CallContext& ctx, int samplerType, int optionIndex);
int GetSubtypeForMemorySize(CallContext& ctx, int samplerType, int kilobytes);
// Size in KB of an option; index -1 gives the number of options; -2 invalid.
int GetSamplerMemorySize(CallContext& ctx, int samplerType, int optionIndex);
// The sampler type that a subtype implies (Emax II options, Emulator III
// family models).
int GetModelCodeSamplerType(CallContext& ctx, int samplerType, int subtype);
int GetDefaultSamplerSubtype(CallContext& ctx, int samplerType, int imageType);

// The smallest option that holds a bank of `bankBytes` bytes with
// `samplePoints` sample points (image type -1 when not known); the largest
// when none does; 0 for families without options.
ResultRecord FindSmallestSubtypeForBankSize(CallContext& ctx, int samplerType, int bankBytes,
                                            int samplePoints, int imageType, int* subtype);
ResultRecord FindSmallestSubtypeForSamplePoints(CallContext& ctx, int samplerType,
                                                int samplePoints, int* subtype);

// Index (rate code + 1) of a rate on the family's ladder; 0 without a ladder.
int GetSamplerRateIndex(CallContext& ctx, int samplerType, int rate);
// Rate of an index; index -1 gives the number of rates; -1 without a ladder;
// -2 when the family's record cannot be had.
int GetSamplerRateOfIndex(CallContext& ctx, int samplerType, int index);

// *ok 1 when both keys lie on the keyboard and the span stays below
// MaxKeySpan. Not available for the Emulator I.
ResultRecord CheckKeyAreaRange(CallContext& ctx, int samplerType, int lowKey, int highKey, int* ok);

// Narrows a key area's tuning range (cents) so that transposition stays within
// what the family plays (Emulator III and SP-12); other types keep the given
// limits.
ResultRecord ClampTuningRange(CallContext& ctx, int samplerType, int lowKey, int highKey,
                              int originalKey, int sampleRate, int lowestTuning, int highestTuning,
                              int* lowestOut, int* highestOut);
// 1 for the families whose tuning range depends on the original key (3, 6, 9).
int IsTuningRangeFamily(CallContext& ctx, int samplerType);

// Minimum sample points: what 0 before the loop start, 1 after the loop end,
// 2 loop length, 3 sample length.
int GetMinSamplePoints(CallContext& ctx, int samplerType, int what);
// Order of the loop types (0 forward, 1 backward, 2 alternating) by the
// preference LoopTypePriority; an unknown value leaves `order` as it is.
void GetLoopTypePriority(CallContext& ctx, int* order);

} // namespace qorv
