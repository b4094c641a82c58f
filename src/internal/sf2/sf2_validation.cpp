/*
 * Runs the count, preset and sample checks in turn and stops at the first exceeded limit, whose
 * code and texts become one issue record. The code stays 0 as long as nothing is exceeded, and a
 * later stage starts only then.
 */
#include "internal/sf2/sf2_validation.h"

#include <string>

#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "internal/bank_fields.h"
#include "internal/key_area_checks.h"
#include "internal/target_limits.h"

namespace qorv {

ResultRecord ValidateSf2Limits(CallContext& ctx, int wording, const InternalBank& bank, int* valid,
                               ValidationIssue* issue) {
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerSoundFont, 0, &info);
  if (!r.ok()) return r;
  std::string t1, t2, t3, t4;
  int code = 0;
  BankCountIssue counted;
  r = CheckBankCountLimits(ctx, kSamplerSoundFont, 0, 1, bank, nullptr, counted);
  code = counted.issue;
  t1 = counted.limitText;
  if (!r.ok()) return r;
  if (code == 0) {
    std::int32_t count = 0;
    for (const PresetNode& node : bank.presets) {
      // Counted before the null test below, so a node without a preset still uses up one place:
      // with a maximum of 2, the third node ends the loop whatever it holds.
      if (++count > info.MaxPresets) {
        code = kIssueTooManyPresetsInBank;
        t1 = Format("%d", info.MaxPresets);
        break;
      }
      const InternalPreset* preset = PresetOf(node);
      if (preset == nullptr) continue;
      r = CheckVoicegroupLimits(ctx, {.samplerType = kSamplerSoundFont}, bank, *preset, &code, &t1, &t2, &t3, &t4);
      if (!r.ok()) return r;
      if (code != 0) break;
    }
  }
  if (code == 0) {
    std::int32_t count = 0;
    for (const InternalSample& sample : bank.samples) {
      if (++count > info.MaxSamples) {
        code = kIssueTooManySamples;
        t1 = Format("%d", info.MaxSamples);
        break;
      }
      r = CheckSampleSizes(ctx, {.samplerType = kSamplerSoundFont, .rate = -1, .splitFlag = 1}, bank, nullptr, sample,
                           &code, &t1, &t2, &t3);
      if (!r.ok()) return r;
      if (code != 0) break;
    }
  }
  ValidationIssue found;
  found.code = code;
  r = DescribeValidationIssue(ctx, kSamplerSoundFont, 0, wording, t1, t2, t3, t4, &found);
  // Both outputs are written only after this last possible failure, and either pointer may be null
  // when the caller does not want it.
  if (!r.ok()) return r;
  if (valid != nullptr) *valid = code == 0 ? 1 : 0;
  if (issue != nullptr) *issue = found;
  return r;
}

} // namespace qorv
