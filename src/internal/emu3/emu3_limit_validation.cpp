/*
 * Decides whether a bank fits the chosen model as it stands and words the first issue found. The
 * checks run in a fixed order: counts, parameter memory, sample capacity, voicegroups, then single
 * samples. They share one issue code and four text slots, and a later stage starts only while the
 * code is still 0, so the texts belong to the issue reported. A check that itself fails ends the
 * validation at once with its own error.
 */
#include "internal/emu3/emu3_limit_validation.h"

#include <array>
#include <string>

#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "internal/emu3/emu3_size_rules.h"
#include "internal/key_area_checks.h"
#include "internal/target_limits.h"
#include "internal/target_validation.h"

namespace qorv {

// Sums the sizes of the valid presets from one index, built once because the bank is const here.
// An error on the way returns before `use` is written.
ResultRecord CheckEiiiParameterMemory(CallContext& ctx, SamplerType samplerType, int subtype, int, const InternalBank& bank,
                                      EiiiParameterMemoryUse& use) {
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, subtype, &info);
  if (!r.ok()) return r;
  std::int64_t total = 0;
  std::int32_t count = 0;
  const EiiiPresetSizeIndex index = IndexEiiiPresetSizes(bank);
  for (const PresetNode& node : bank.presets) {
    if (!node.preset || node.preset->status != kItemValid) continue;
    std::int32_t size = 0;
    r = ComputeEiiiPresetSize(ctx, bank, node.preset->number, samplerType, &size, &index);
    if (!r.ok()) return r;
    ++count;
    total += size;
  }
  // With room for 100 presets, 40 valid ones of 9000 bytes together give 9000 + 60 = 9060. The
  // test keeps a surplus of presets from lowering the total.
  if (count <= info.MaxPresets) total += info.MaxPresets - count;
  // Too many presets outranks too many bytes, so reason 1 implies that the preset count fits.
  const int why = count > info.MaxPresets ? 2 : (total > info.MaxParameterBytes ? 1 : 0);
  use = {.bytes = static_cast<std::int32_t>(total), .fits = why == 0 ? 1 : 0, .reason = why};
  return InitResultRecord();
}

ResultRecord ValidateEmuIIILimits(CallContext& ctx, int form, SamplerType samplerType, int subtype, int option1, int option2,
                                  const InternalBank& bank, int* fits, ResultRecord* issue) {
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, subtype, &info);
  if (!r.ok()) return r;
  int code = 0;
  std::array<std::string, 4> texts;
  BankCountIssue counted;
  r = CheckBankCountLimits(ctx, samplerType, subtype, option1, bank, nullptr, counted);
  code = counted.issue;
  texts[0] = counted.limitText;
  if (!r.ok()) return r;
  if (code == 0) {
    EiiiParameterMemoryUse use;
    r = CheckEiiiParameterMemory(ctx, samplerType, subtype, option1, bank, use);
    if (!r.ok()) return r;
    if (use.reason == 1) {
      code = kEiiiParameterSizeIssue;
      texts[0] = Format("%d", info.MaxParameterBytes);
      texts[1] = Format("%d", use.bytes);
    } else if (use.reason == 2) {
      code = 50007;
      texts[0] = Format("%d", info.MaxPresets);
    }
  }
  if (code == 0) {
    SampleCapacity capacity;
    r = CheckSampleCapacity(ctx, samplerType, subtype, option1, option2, bank, nullptr, capacity);
    if (!r.ok()) return r;
    const int ok = capacity.fits, reason = capacity.reason;
    if (ok == 0) {
      // Reason 1 is reported with the limit on sample points; any other reason with the limit on
      // the number of samples.
      code = reason == 1 ? 50004 : 50002;
      texts[0] = Format("%d", reason == 1 ? info.MaxSamplePoints : info.MaxSamples);
    }
  }
  if (code == 0) {
    std::int32_t presets = 0;
    for (const PresetNode& node : bank.presets) {
      if (code != 0) break;
      // Counts places in the list, also one without a preset, since the empty ones are skipped
      // only afterwards.
      if (++presets > info.MaxPresets) {
        code = 50007;
        texts[0] = Format("%d", info.MaxPresets);
        break;
      }
      if (!node.preset) continue;
      r = CheckVoicegroupLimits(ctx, {.samplerType = samplerType, .subtype = subtype, .dataSelector = option1}, bank,
                                *node.preset, &code, &texts[0], &texts[1], &texts[2], &texts[3]);
      if (!r.ok()) return r;
    }
  }
  if (code == 0) {
    std::int32_t samples = 0;
    for (const InternalSample& s : bank.samples) {
      // The size check below may set the code; stopping on the next turn keeps its texts from
      // being overwritten by another sample.
      if (code != 0) break;
      if (++samples > info.MaxSamples) {
        code = 50002;
        texts[0] = Format("%d", info.MaxSamples);
        break;
      }
      r = CheckSampleSizes(ctx,
                           {.samplerType = samplerType, .subtype = subtype, .rate = option2, .splitFlag = option1},
                           bank, nullptr, s, &code, &texts[0], &texts[1], &texts[2]);
      if (!r.ok()) return r;
    }
  }
  // Stands as the result when nothing was found: code 0 with an empty text. Otherwise the worded
  // issue replaces it, including its code and severity.
  ResultRecord found = MakeResult(code, 'E', "");
  if (code != 0) {
    ValidationIssue worded;
    worded.code = code;
    r = DescribeValidationIssue(ctx, samplerType, subtype, form, texts[0], texts[1], texts[2], texts[3], &worded);
    if (!r.ok()) return r;
    found = MakeResult(worded.code, worded.severity, worded.text);
  }
  // Both outputs may be null. They are written at the very end, so after an error return they hold
  // what the caller put there.
  if (fits != nullptr) *fits = code == 0 ? 1 : 0;
  if (issue != nullptr) *issue = found;
  return InitResultRecord();
}

} // namespace qorv
