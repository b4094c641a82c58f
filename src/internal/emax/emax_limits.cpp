/*
 * Checks an internal bank against the limits of an Emax and works out the parameter memory it
 * needs. ValidateEmaxLimits goes from the bank's counts through parameter memory and sample
 * capacity to the single presets and samples, and each stage runs only while no issue has been
 * found, so the first one is reported. ComputeEmaxParameterSize serves the second stage. A limit
 * exceeded is not a failure: it comes back as a reason or an issue code, while the ResultRecord
 * says whether the check itself could be made.
 */
#include "internal/emax/emax_limits.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "internal/key_area_checks.h"
#include "internal/multibank_clusters.h"
#include "internal/target_limits.h"

namespace qorv {

namespace {

// The samples a bank's voices can play.
std::int32_t EmaxSampleLimit(const SamplerTypeInfo& info) {
  // A negative MaxSamples sets no limit of its own; otherwise the smaller of the two numbers
  // holds.
  return info.MaxSamples < 0 ? kEmaxVoiceSamples : std::min(info.MaxSamples, kEmaxVoiceSamples);
}

} // namespace

ResultRecord ComputeEmaxParameterSize(CallContext& ctx, SamplerType samplerType, int subtype, int contentFlag,
                                      const InternalBank& bank, const BankIndex* index, EmaxParameterMemoryUse& use) {
  std::int64_t total = 428;
  // Filled in before anything can fail, so after a failure it still reads as fitting at 428 bytes.
  // The result has to be looked at first.
  use = {.size = static_cast<std::int32_t>(total), .fits = 1, .reason = 0};
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, subtype, &info);
  if (!r.ok()) return r;
  std::int32_t validPresets = 0;
  for (const PresetNode& node : bank.presets) {
    if (!node.preset || node.preset->status != kItemValid) continue;
    ++validPresets;
    // Only the preset's own parameters: the samples, the bank header and the
    // preset table are counted below, once for the bank.
    std::int32_t presetSize = 0;
    r = ComputeEmaxPresetSize(ctx, 1, bank, index, node.preset->number, 0, 0, contentFlag, 0, &presetSize);
    if (!r.ok()) return r;
    total += presetSize;
  }
  // Each preset place left free still takes one byte: 3 valid presets out of 100 add 97.
  if (validPresets <= info.MaxPresets) total += info.MaxPresets - validPresets;
  std::int32_t entries = 0;
  for (const InternalSample& s : bank.samples)
    if (s.status == kItemValid) ++entries;
  std::int32_t extraSamples = 0, extraVoices = 0;
  r = CountStereoSplitExtras(ctx, 0, 1, contentFlag, &bank, index, -1, &extraSamples, &extraVoices);
  if (!r.ok()) return r;
  entries += extraSamples;
  // Every sample entry takes 32 bytes, those added by stereo splits included: 10 samples and 2
  // extras make 384.
  total += 32LL * entries;
  int why = 0;
  // The order decides which reason is given when several limits are exceeded: presets first, then
  // samples, then bytes.
  if (validPresets > info.MaxPresets)
    why = 2;
  else if (entries > EmaxSampleLimit(info))
    why = 3;
  else if (total > info.MaxParameterBytes)
    why = 1;
  use = {.size = static_cast<std::int32_t>(total), .fits = why == 0 ? 1 : 0, .reason = why};
  return r;
}

ResultRecord ValidateEmaxLimits(CallContext& ctx, int wording, SamplerType samplerType, int subtype, std::int32_t minRate,
                                int contentFlag, const InternalBank& bank, const BankIndex* index, int* valid,
                                ValidationIssue* issue) {
  ValidationIssue found;
  std::array<std::string, 4> t;
  BankIndex own;
  // Without an index from the caller one is built here and belongs to this function; the caller's
  // own is never freed.
  if (index == nullptr) {
    own = NewBankIndex(ctx);
    ResultRecord built = BuildBankIndex(ctx, &bank, &own);
    if (!built.ok()) {
      FreeBankIndex(ctx, &own);
      return built;
    }
    index = &own;
  }
  // Every return from here on has to pass through finish, or an index built above would not be
  // released.
  auto finish = [&](ResultRecord result) {
    if (index == &own) FreeBankIndex(ctx, &own);
    return result;
  };
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, subtype, &info);
  if (!r.ok()) return finish(r);
  int code = 0;
  BankCountIssue counted;
  r = CheckBankCountLimits(ctx, samplerType, subtype, contentFlag, bank, index, counted);
  code = counted.issue;
  t[0] = counted.limitText;
  if (!r.ok()) return finish(r);
  // Starts only if the counts gave no issue, as do the later stages; t collects the numbers for
  // the message.
  if (code == 0) {
    EmaxParameterMemoryUse use;
    r = ComputeEmaxParameterSize(ctx, samplerType, subtype, contentFlag, bank, index, use);
    if (!r.ok()) return finish(r);
    if (use.reason == 1) {
      code = kIssueParameterSize;
      t[0] = Format("%d", info.MaxParameterBytes);
      t[1] = Format("%d", use.size);
    } else if (use.reason == 2) {
      code = kIssueTooManyPresetsInBank;
      t[0] = Format("%d", info.MaxPresets);
    } else if (use.reason == 3) {
      code = kIssueTooManySamples;
      t[0] = Format("%d", EmaxSampleLimit(info));
    }
  }
  if (code == 0) {
    SampleCapacity capacity;
    r = CheckSampleCapacity(ctx, samplerType, subtype, contentFlag, minRate, bank, index, capacity);
    if (!r.ok()) return finish(r);
    const int fits = capacity.fits, reason = capacity.reason;
    if (fits == 0) {
      code = reason == 1 ? kIssueSampleMemory : kIssueTooManySamples;
      t[0] = reason == 1 ? Format("%d", info.MaxSamplePoints) : Format("%d", info.MaxSamples);
    }
  }
  if (code == 0) {
    std::int32_t presets = 0;
    for (const PresetNode& node : bank.presets) {
      if (++presets > info.MaxPresets) {
        code = kIssueTooManyPresetsInBank;
        t[0] = Format("%d", info.MaxPresets);
        break;
      }
      if (!node.preset) continue;
      r = CheckVoicegroupLimits(ctx, {.samplerType = samplerType, .subtype = subtype, .dataSelector = minRate}, bank,
                                *node.preset, &code, &t[0], &t[1], &t[2], &t[3]);
      if (!r.ok()) return finish(r);
      if (code != 0) break;
    }
  }
  if (code == 0) {
    std::int32_t entries = 0;
    for (const InternalSample& s : bank.samples) {
      std::int32_t extra = 0;
      SampleStereoUseQuery query;
      query.statusFilter = 1;
      query.splitFlag = contentFlag;
      query.bank = &bank;
      query.index = index;
      query.sample = s;
      r = CountSampleStereoUses(ctx, query, {.extraSamples = &extra});
      if (!r.ok()) return finish(r);
      // Each sample counts once plus its stereo extras. The limit is tested as the count grows, so
      // the samples after the one that exceeds it are not measured.
      entries += 1 + extra;
      if (entries > EmaxSampleLimit(info)) {
        code = kIssueTooManySamples;
        t[0] = Format("%d", EmaxSampleLimit(info));
        break;
      }
      r = CheckSampleSizes(ctx,
                           {.samplerType = samplerType, .subtype = subtype, .rate = minRate,
                            .splitFlag = contentFlag},
                           bank, index, s, &code, &t[0], &t[1], &t[2]);
      if (!r.ok()) return finish(r);
      if (code != 0) break;
    }
  }
  found.code = code;
  // Also called with code 0. Both outputs are optional and are written only once this has
  // succeeded.
  r = DescribeValidationIssue(ctx, samplerType, subtype, wording, t[0], t[1], t[2], t[3], &found);
  if (!r.ok()) return finish(r);
  if (valid != nullptr) *valid = code == 0 ? 1 : 0;
  if (issue != nullptr) *issue = found;
  return finish(r);
}

} // namespace qorv
