/*
 * Measures what a bank would take up in a target sampler and compares that with the limits of the
 * type. ComputeSampleMemoryDemand is the shared step: it walks the valid samples, sizes them
 * through the family's function pointers and adds the split extras, and both UpdateBankCounters
 * and CheckSampleCapacity build on its result. UpdateBankCounters stores the totals in the bank
 * header, where CheckBankCountLimits reads the sample memory, so a recount has to come first if
 * that check is to see current memory.
 */
#include "internal/target_limits.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "bank/sample_limits.h"
#include "base/format.h"
#include "catalogue/extensions.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "internal/bank_fields.h"
#include "internal/target_type_rules.h"
#include "records/sampler_family.h"

namespace qorv {

namespace {

bool HalvesAreSamples(SamplerType samplerType) { return TargetTypeRulesOf(samplerType).stereoHalvesAsSamples; }
// Points before the start count as well, and the sum is widened to 64 bits before anything is
// added: start 100, length 1000 and 2 channels give 2200.
std::int64_t PlainSize(const SampleInfo& s) {
  return (static_cast<std::int64_t>(s.start) + s.length) * s.channels;
}

// Clamps instead of wrapping, so a total beyond 32 bits is stored as the largest value and still
// compares as too large rather than turning negative.
std::int32_t Saturated(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// Extra samples a stereo sample needs in an Emax target.
ResultRecord EmaxSplitExtras(CallContext& ctx, int split, const InternalBank& bank, const BankIndex* index,
                             const SampleInfo& sample, std::int32_t* samples, std::int32_t* voices) {
  // Counts over the whole bank with status filter 1. Callers that need no voice count pass null
  // for it.
  return CountSampleStereoUses(
      ctx, {.scope = kScopeAll, .statusFilter = 1, .splitFlag = split, .bank = &bank, .index = index, .sample = sample},
      {.extraSamples = samples, .extraVoices = voices});
}

// The sample's size in the family's memory; none without a family that sizes it.
ResultRecord FamilySampleSize(CallContext& ctx, const SamplerFamily* family, SamplerType samplerType, const SampleInfo& sample,
                              std::int32_t rate, int split, std::int64_t* size) {
  // *size is not written on this path, so callers start it at 0 and a family without a sizing
  // function adds nothing to the sums.
  if (family == nullptr || family->sampleMemorySize == nullptr) return InitResultRecord();
  return family->sampleMemorySize(ctx, samplerType, sample, rate, split, size);
}

} // namespace

// The unnamed parameters keep the argument list that FamilySampleSize uses for sampleMemorySize.
ResultRecord ComputePlainSampleSize(CallContext&, SamplerType, const SampleInfo& sample, std::int32_t, int,
                                    std::int64_t* size) {
  if (size != nullptr) *size = PlainSize(sample);
  return InitResultRecord();
}

// Split A goes with the capped rate and split B with the samples' own rates, so one walk can
// answer for two different settings.
ResultRecord ComputeSampleMemoryDemand(CallContext& ctx, SamplerType samplerType, int subtype, int splitA, int splitB,
                                       std::int32_t rateCap, const InternalBank& bank, const BankIndex* index,
                                       SampleMemoryDemand& demand) {
  // Any non-zero flag becomes 1, because the test for building the index compares with 1.
  splitA = splitA != 0 ? 1 : 0;
  splitB = splitB != 0 ? 1 : 0;
  // Only an Emax split asks usage questions; the index is built for those alone.
  const IndexInUse own(ctx, HalvesAreSamples(samplerType) && (splitA == 1 || splitB == 1) ? &bank : nullptr, index);
  // A failed index build is caught by the first check in the loop, so no sample is measured and
  // the demand is still written, with zeros.
  ResultRecord r = own.result();
  std::int64_t capped = 0, ownRate = 0;
  std::int32_t extraS = 0, extraV = 0, memories = 0;
  int overflow = 0;
  bool anyValid = false;
  const SamplerFamily* family = FamilyOf(ctx, samplerType);

  for (const InternalSample& sample : bank.samples) {
    if (!r.ok()) break;
    if (sample.status != kItemValid) continue;
    const bool first = !anyValid;
    anyValid = true;
    // The cap lowers a rate but does not raise one: with a cap of 30000, a sample at 44100 is
    // sized at 30000 and one at 22050 stays at 22050.
    const std::int32_t cappedRate = std::min(rateCap, sample.sampleRate);
    const std::int32_t rate = sample.sampleRate;
    std::int64_t a = 0, b = 0;
    if (HalvesAreSamples(samplerType)) {
      std::int32_t s = 0, v = 0;
      r = EmaxSplitExtras(ctx, splitA, bank, own.get(), sample, &s, &v);
      if (r.ok()) r = FamilySampleSize(ctx, family, samplerType, sample, cappedRate, splitA, &a);
      if (!r.ok()) break;
      extraS += s;
      extraV += v;
      // The size is that of one stored sample, so it is multiplied by the number stored: one extra
      // sample and a size of 10000 add 20000.
      capped += (s + 1) * a;
      std::int32_t s2 = 0;
      // These extras weigh only on the own-rate memory. The reported extra samples and voices come
      // from split A.
      r = EmaxSplitExtras(ctx, splitB, bank, own.get(), sample, &s2, nullptr);
      if (r.ok()) r = FamilySampleSize(ctx, family, samplerType, sample, rate, splitB, &b);
      if (r.ok()) ownRate += (s2 + 1) * b;
      continue;
    }
    // This count covers the whole bank, so it is asked once, at the first valid sample. Asking
    // again would repeat the same work, and a bank without valid samples keeps 0 extras.
    if (family != nullptr && family->countStereoExtras != nullptr && first)
      r = family->countStereoExtras(ctx, bank, &extraS, &extraV);
    if (r.ok()) r = FamilySampleSize(ctx, family, samplerType, sample, cappedRate, splitA, &a);
    if (r.ok()) r = FamilySampleSize(ctx, family, samplerType, sample, rate, splitB, &b);
    if (!r.ok()) break;
    capped += a;
    ownRate += b;
  }

  // Asked even when no sample is valid, unlike the reserved words below.
  if (r.ok() && family != nullptr && family->countSampleMemories != nullptr)
    r = family->countSampleMemories(ctx, subtype, bank, &memories, &overflow);
  // The words a type keeps free at the end of its memory (none for most).
  if (r.ok() && anyValid) {
    // Added once per bank and not per sample. A bank without valid samples stays at 0.
    const int reserved = GetReservedSampleWords(ctx, samplerType);
    capped += reserved;
    ownRate += reserved;
  }

  demand = {.cappedMemory = capped, .ownRateMemory = ownRate, .extraSamples = extraS, .extraVoices = extraV,
            .sp12Memories = memories, .sp12Overflow = overflow};
  return r;
}

// The header is touched only after the whole demand has been computed, so a failure leaves the old
// counters in place.
ResultRecord UpdateBankCounters(CallContext& ctx, SamplerType samplerType, int subtype, int splitA, int splitB,
                                std::int32_t rateCap, InternalBank& bank, const BankIndex* index) {
  SampleMemoryDemand demand;
  ResultRecord r = ComputeSampleMemoryDemand(ctx, samplerType, subtype, splitA, splitB, rateCap, bank, index, demand);
  if (!r.ok()) return r;
  // The list size includes samples of any status, while the extras come from valid ones.
  bank.sampleCount = Saturated(static_cast<std::int64_t>(bank.samples.size()) + demand.extraSamples);
  bank.voiceCount = Saturated(static_cast<std::int64_t>(bank.voices.size()) + demand.extraVoices);
  bank.presetCount = Saturated(static_cast<std::int64_t>(bank.presets.size()));
  TotalSampleWords(bank) = Saturated(demand.cappedMemory);
  return r;
}

ResultRecord CheckBankCountLimits(CallContext& ctx, SamplerType samplerType, int subtype, int splitFlag,
                                  const InternalBank& bank, const BankIndex*, BankCountIssue& found) {
  found.issue = 0;
  std::int32_t extraS = 0, extraV = 0;
  // The split extras are counted on the bank as it is now, not on a given
  // index that may be older.
  if (HalvesAreSamples(samplerType)) {
    ResultRecord r = CountStereoSplitExtras(ctx, 0, 1, splitFlag, &bank, nullptr, -1, &extraS, &extraV);
    if (!r.ok()) return r;
  }
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, subtype, &info);
  if (!r.ok()) return r;
  // The lists rather than the header counts, which may already hold the
  // extras of an earlier recount.
  const std::int64_t checks[][3] = {
      {kIssueTooManyPresets, static_cast<std::int64_t>(bank.presets.size()), info.MaxPresets},
      {kIssueTooManyVoices, static_cast<std::int64_t>(bank.voices.size()) + extraV, info.MaxVoices},
      {kIssueTooManySamples, static_cast<std::int64_t>(bank.samples.size()) + extraS, info.MaxSamples},
      {kIssueTooManySequences, SequenceCount(bank), info.MaxSequences},
      {kIssueSampleMemory, TotalSampleWords(bank), info.MaxSamplePoints},
      {kIssueSequencerMemory, SequencerDataSize(bank), info.MaxSequencerData},
  };
  // The first row above its limit wins, so the order of the table decides which issue is reported
  // when several apply. A limit of -1 means none, and a count equal to its limit passes: with a
  // limit of 100, 100 presets are accepted and 101 give issue 50000 with the text "100".
  for (const auto& check : checks) {
    if (check[2] == -1 || check[1] <= check[2]) continue;
    found.issue = static_cast<int>(check[0]);
    found.limitText = Format("%d", static_cast<int>(check[2]));
    break;
  }
  return r;
}

// Both rates are measured with the same split flag. The capped memory decides whether the bank
// fits; the own-rate memory is reported for information.
ResultRecord CheckSampleCapacity(CallContext& ctx, SamplerType samplerType, int subtype, int splitFlag,
                                 std::int32_t rateCap, const InternalBank& bank, const BankIndex* index,
                                 SampleCapacity& capacity) {
  std::int64_t capped = 0, ownRate = 0;
  std::int32_t count = 0, extraS = 0, memories = 0;
  int overflow = 0, fit = 1, why = 0;
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, subtype, &info);
  if (r.ok()) {
    // Only valid samples are counted here, whereas CheckBankCountLimits takes the full list.
    count = static_cast<std::int32_t>(std::count_if(bank.samples.begin(), bank.samples.end(),
                                                    [](const InternalSample& s) { return s.status == kItemValid; }));
    SampleMemoryDemand demand;
    r = ComputeSampleMemoryDemand(ctx, samplerType, subtype, splitFlag, splitFlag, rateCap, bank, index, demand);
    capped = demand.cappedMemory;
    ownRate = demand.ownRateMemory;
    extraS = demand.extraSamples;
    memories = demand.sp12Memories;
    overflow = demand.sp12Overflow;
    count += extraS;
  }
  if (r.ok()) {
    // The count is tested before the memory, so a bank that breaks both limits reports reason 2.
    if (info.MaxSamples != -1 && count > info.MaxSamples) {
      fit = 0;
      why = 2;
    } else if (info.MaxSamplePoints != -1 && capped > info.MaxSamplePoints) {
      fit = 0;
      why = 1;
    } else if (TargetTypeRulesOf(samplerType).severalSampleMemories && (memories > 1 || overflow == 1)) {
      fit = 0;
      why = 3;
    }
  }
  // After a failure the fit tests were skipped and this still says 1 with reason 0, so the caller
  // has to look at the result record before reading it.
  capacity = {.cappedMemory = capped, .ownRateMemory = ownRate, .sampleCount = count, .fits = fit, .reason = why};
  return r;
}

// Issue starts at 0 and the three texts are written only for a sample that is too large. Each
// output pointer may be null.
ResultRecord CheckSampleSizes(CallContext& ctx, const SampleSizeCheck& check, const InternalBank& bank,
                              const BankIndex* index, const SampleInfo& sample, int* issue, std::string* nameText,
                              std::string* sizeText, std::string* limitText) {
  const SamplerType samplerType = check.samplerType;
  const int subtype = check.subtype;
  const std::int32_t rate = check.rate;
  const int splitFlag = check.splitFlag, namingMode = check.namingMode;
  if (issue != nullptr) *issue = 0;
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, subtype, &info);
  if (!r.ok()) return r;
  const SamplerFamily* family = FamilyOf(ctx, samplerType);
  // A family without a limit for one sample ends here with success and issue 0.
  if (family == nullptr || !family->limitsOneSample) return r;
  std::int64_t size = 0;
  // An Emax keeps each half of a split stereo sample as a sample of that size.
  std::int32_t halves = 0;
  if (HalvesAreSamples(samplerType)) r = EmaxSplitExtras(ctx, splitFlag, bank, index, sample, &halves, nullptr);
  if (r.ok()) r = FamilySampleSize(ctx, family, samplerType, sample, rate, splitFlag, &size);
  size *= halves + 1;
  if (!r.ok()) return r;
  // A size equal to the limit passes, and -1 stands for no limit.
  if (info.MaxSegmentSamplePoints == -1 || size <= info.MaxSegmentSamplePoints) return r;
  if (issue != nullptr) *issue = kIssueSampleTooLarge;
  if (nameText != nullptr) {
    if (namingMode == 0) {
      *nameText = Format("S%d %s", sample.number, sample.name.c_str());
    } else {
      int extensionLength = 0;
      std::string file = CopyNameWithoutExtension(ctx, GetFileNamePart(ctx, sample.wavPath, nullptr), &extensionLength);
      // Keeps at most 40 characters of the file name in the message text.
      if (file.size() > 40) file.resize(40);
      *nameText = Format("%s", file.c_str());
    }
  }
  // The size is 64 bits wide and needs the long long format, while the limit below is printed as
  // an int.
  if (sizeText != nullptr) *sizeText = Format("%lld", static_cast<long long>(size));
  if (limitText != nullptr) *limitText = Format("%d", static_cast<int>(info.MaxSegmentSamplePoints));
  return r;
}

} // namespace qorv
