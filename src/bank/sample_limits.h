// What the Emax and Emulator II families allow of samples: the reserve at the
// end of sample memory, rate codes and ladders, the rate that fits a memory,
// the guard words around a sample, the transposition and tuning limits of
// key areas, and the insertion of a key range into a preset's voice groups.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/tuning_ranges.h"
#include "records/internal_bank.h"

namespace qorv {

// Sample words kept free at the end of an Emax bank's sample memory.
int GetReservedSampleWords(CallContext& ctx, SamplerType samplerType);

// The stored code of a rate (Emax, Emulator II); 1068 'F' when it has none.
ResultRecord GetSampleRateCode(CallContext& ctx, SamplerType samplerType, int rate, int* code);

// A family's rate ladder in ascending order with its ends and length.
struct SupportedSampleRates {
  int lowest = 0;
  int highest = 0;
  std::vector<int> rates;
  int count = 0;
};

// The family's rate ladder (Emax-I, Emax II, Emulator II): count always,
// the ends and the ladder with listFlag 1; other types leave the record as
// given.
ResultRecord GetSupportedSampleRates(CallContext& ctx, SamplerType samplerType, int listFlag, SupportedSampleRates& rates);

// The rates ChooseSampleRateForMemory finds; limited 1 when the length was
// cut to what the memory holds.
struct MemoryFitRates {
  int nearestRate = -1;
  int fittingRate = -1;
  int limited = 0;
};

// The ladder rate nearest below the source rate, and the highest rate at
// which `length` frames of rate `sourceRate` fit `freeWords` (with the extra
// words of parts 0, 1 or both); -1 and -1 when none fits. The rates are
// written only on success, `limited` on every path.
ResultRecord ChooseSampleRateForMemory(CallContext& ctx, SamplerType samplerType, std::uint32_t freeWords, int sourceRate,
                                       std::uint32_t length, std::uint32_t extraA, std::uint32_t extraB, int part,
                                       int mode, MemoryFitRates& rates);

// The guard words before and after a sample of the family, without loop
// adjustments. Types without a rule leave both as they are.
ResultRecord EvaluateSample(CallContext& ctx, SamplerType samplerType, int ignored, int* before, int* after);
// The guard points of an Emulator III family sample, of every model: 2
// before the sample's start, 1 after its end.
ResultRecord EvaluateEiiiSample(CallContext& ctx, const SampleInfo& info, SamplerType samplerType, int* before, int* after);
// The same for a sample's settings, by its family's evaluation; with
// loopAdjust 1 the counts widen where the loops come close to the edges.
// The points an Emulator I sample needs around its sound: flag 0 those of a
// fresh sample (0 before, 4 after); flag 1 also room for a loop that starts
// at the first point or runs past the end. The sampler type is not read.
ResultRecord ComputeEmuILoopMargins(CallContext& ctx, const SampleInfo& info, int flag, SamplerType samplerType, int* before,
                                    int* after);
ResultRecord EvaluateSampleForSampler(CallContext& ctx, SamplerType samplerType, int loopAdjust, const SampleInfo& info,
                                      int* before, int* after);

// Key span of the sampler type and the most semitones (cents with the
// percent flag) a sample of the rate may be played above its root.
ResultRecord GetTranspositionLimits(CallContext& ctx, SamplerType samplerType, int percent, int rate, int* keySpan,
                                    int* upwardLimit);
// The Emax's tuning range: -48..45, default 0, step 1. Never fails.
ResultRecord GetEmaxTuningRange(CallContext& ctx, FamilyTuningRange& range);
ResultRecord ChooseEmaxZoneRoot(CallContext& ctx, SamplerType samplerType, int rate, int lowKey, int highKey, int mode,
                                FamilyOriginalKey& root);
ResultRecord CheckEmaxKeyArea(CallContext& ctx, SamplerType samplerType, int rate, int lowKey, int highKey,
                              FamilyKeyAreaRoots& roots);
// The first voice group that the Emax-I cannot transpose far enough: found 1
// and the group's keys.
struct EmaxITranspositionProblem {
  int found = 0;
  int firstKey = 0;
  int lastKey = 0;
};

// The first voice group whose voices are played further above their roots
// than the Emax-I allows for their samples' rates. Clears found first; the
// keys are set only with found 1 and stay as given otherwise.
ResultRecord CheckEmaxITransposition(CallContext& ctx, const std::vector<BankVoiceGroup>& groups,
                                     const std::vector<BankVoice>& voices, const std::vector<BankSample>& samples,
                                     EmaxITranspositionProblem& problem);

// The keys (0..87) of the voice groups that a transposing voice plays
// further above its root, with its tuning, than the Emax-I reaches for its
// sample's rate, by more than `beyondCents` (a voice that does not transpose,
// by its tuning alone): those play at the highest pitch it reaches, in order. The inconsistencies of CheckEmaxITransposition where
// a voice or sample is missing.
ResultRecord FindEmaxIKeysOutOfReach(CallContext& ctx, const std::vector<BankVoiceGroup>& groups,
                                     const std::vector<BankVoice>& voices, const std::vector<BankSample>& samples,
                                     int beyondCents, std::vector<int>* keys);

// Inserts the key range low..high into the voice groups (the keyboard 0..87,
// or 15..75 with the Emulator II flag): groups are split at its edges, gaps
// and the keyboard's ends get filler groups, and the key map follows.
ResultRecord BuildVoiceGroups(CallContext& ctx, const std::vector<BankVoiceGroup>& groups,
                              std::vector<BankVoiceGroup>* out, std::array<std::int32_t, kKeyCount>* keyMap, int lowKey,
                              int highKey, int eiiFlag);

} // namespace qorv
