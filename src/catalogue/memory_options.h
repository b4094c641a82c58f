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
#include "catalogue/emu3/emu3_esi_memory.h"
#include "catalogue/tuning_ranges.h"

namespace qorv {

int GetSamplerSubtypeIndex(CallContext& ctx, SamplerType samplerType, int subtype);
int GetSamplerSubtypeOfIndex(CallContext& ctx, SamplerType samplerType, int optionIndex);
int GetSubtypeForMemorySize(CallContext& ctx, SamplerType samplerType, int kilobytes);
// Size in KB of an option; index -1 gives the number of options; -2 invalid.
int GetSamplerMemorySize(CallContext& ctx, SamplerType samplerType, int optionIndex);
// The sampler type that a subtype implies (Emax II options, Emulator III
// family models).
int GetModelCodeSamplerType(CallContext& ctx, SamplerType samplerType, int subtype);
int GetDefaultSamplerSubtype(CallContext& ctx, SamplerType samplerType, ImageType imageType);

// The smallest option that holds a bank of `bankBytes` bytes with
// `samplePoints` sample points (image type -1 when not known); the largest
// when none does; 0 for families without options.
ResultRecord FindSmallestSubtypeForBankSize(CallContext& ctx, SamplerType samplerType, int bankBytes,
                                            int samplePoints, ImageType imageType, int* subtype);
ResultRecord FindSmallestSubtypeForSamplePoints(CallContext& ctx, SamplerType samplerType,
                                                int samplePoints, int* subtype);

// Index (rate code + 1) of a rate on the family's ladder; 0 without a ladder.
int GetSamplerRateIndex(CallContext& ctx, SamplerType samplerType, int rate);
// Rate of an index; index -1 gives the number of rates; -1 without a ladder;
// -2 when the family's record cannot be had.
int GetSamplerRateOfIndex(CallContext& ctx, SamplerType samplerType, int index);

// *ok 1 when both keys lie on the keyboard and the span stays below
// MaxKeySpan. Not available for the Emulator I.
ResultRecord CheckKeyAreaRange(CallContext& ctx, SamplerType samplerType, int lowKey, int highKey, int* ok);

// Minimum sample points: what 0 before the loop start, 1 after the loop end,
// 2 loop length, 3 sample length.
int GetMinSamplePoints(CallContext& ctx, SamplerType samplerType, int what);
// Order of the loop types (0 forward, 1 backward, 2 alternating) by the
// preference LoopTypePriority; an unknown value leaves `order` as it is.
void GetLoopTypePriority(CallContext& ctx, int* order);

} // namespace qorv
