// What an internal bank will occupy in a target family (stereo samples split
// into left and right, samples at the target's rates, SP-12 memories) and
// the checks of its counts, its sample memory and one sample's size against
// the target's limits. Split flags: stereo samples keep both channels as
// samples of their own. The rate cap is the highest rate chosen for the target.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/sampler_types.h"
#include "internal/bank_snapshot.h"
#include "records/internal_bank.h"

namespace qorv {

// Issue codes of the checks.
inline constexpr int kIssueTooManyPresets = 50000;
inline constexpr int kIssueTooManyVoices = 50001;
inline constexpr int kIssueTooManySamples = 50002;
inline constexpr int kIssueTooManySequences = 50003;
inline constexpr int kIssueSampleMemory = 50004;
inline constexpr int kIssueSequencerMemory = 50005;
inline constexpr int kIssueSampleTooLarge = 50015;
inline constexpr int kIssueTooManyPresetsInBank = 50007;

// The size of a sample kept in a file: its points as they are, at its own
// rate whatever the rate asked (split is not read).
ResultRecord ComputePlainSampleSize(CallContext& ctx, SamplerType samplerType, const SampleInfo& sample,
                                    std::int32_t rate, int split, std::int64_t* size);

// The sample memory a bank asks of a target: at the capped rate and at the
// samples' own rates, the extra samples and voices of a split, and the SP-12
// memories filled (sp12Overflow 1 when a sample fits into none).
struct SampleMemoryDemand {
  std::int64_t cappedMemory = 0;
  std::int64_t ownRateMemory = 0;
  std::int32_t extraSamples = 0;
  std::int32_t extraVoices = 0;
  std::int32_t sp12Memories = 0;
  int sp12Overflow = 0;
};

// After a failure `demand` holds the values reached.
ResultRecord ComputeSampleMemoryDemand(CallContext& ctx, SamplerType samplerType, int subtype, int splitA, int splitB,
                                       std::int32_t rateCap, const InternalBank& bank, const BankIndex* index,
                                       SampleMemoryDemand& demand);

// The header's sample, voice and preset counts (with the split extras) and
// its total sample words as the target would hold them.
ResultRecord UpdateBankCounters(CallContext& ctx, SamplerType samplerType, int subtype, int splitA, int splitB,
                                std::int32_t rateCap, InternalBank& bank, const BankIndex* index);

// The first count above its limit (50000..50005, 0 none) with the limit as
// text. Presets, voices and samples are counted in the lists, with the
// split extras for Emax targets; sequences and memories come from the header.
struct BankCountIssue {
  int issue = 0;
  std::string limitText;
};

// The limit text is left as it was when no count is above its limit.
ResultRecord CheckBankCountLimits(CallContext& ctx, SamplerType samplerType, int subtype, int splitFlag,
                                  const InternalBank& bank, const BankIndex* index, BankCountIssue& found);

// What the valid samples ask of the target and whether they fit: reason 1
// memory, 2 count, 3 SP-12.
struct SampleCapacity {
  std::int64_t cappedMemory = 0;
  std::int64_t ownRateMemory = 0;
  std::int32_t sampleCount = 0;
  int fits = 1;
  int reason = 0;
};

// After a failure `capacity` holds the values reached.
ResultRecord CheckSampleCapacity(CallContext& ctx, SamplerType samplerType, int subtype, int splitFlag,
                                 std::int32_t rateCap, const InternalBank& bank, const BankIndex* index,
                                 SampleCapacity& capacity);

// The target a sample is measured for, at which rate, and how it is named:
// naming mode 0 "S%d %s", others by its WAV file's name.
struct SampleSizeCheck {
  SamplerType samplerType{};
  int subtype = 0;
  std::int32_t rate = 0;
  int splitFlag = 0;
  int namingMode = 0;
};

// One sample against the target's largest sample (50015).
ResultRecord CheckSampleSizes(CallContext& ctx, const SampleSizeCheck& check, const InternalBank& bank,
                              const BankIndex* index, const SampleInfo& sample, int* issue, std::string* nameText,
                              std::string* sizeText, std::string* limitText);

} // namespace qorv
