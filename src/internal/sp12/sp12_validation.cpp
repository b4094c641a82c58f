/*
 * Checks an internal bank against the SP-12 limits in stages and stops at the first limit broken:
 * bank counts, sample capacity, then each preset and each sample. The stages share one issue code
 * and four text slots, and a later stage runs only while the code is still 0, so the reported code
 * is that of the first finding. The limits come from the type info of the subtype, and the closing
 * call words the finding for the caller.
 */
#include "internal/sp12/sp12_validation.h"

#include <string>

#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "internal/target_limits.h"
#include "internal/key_area_checks.h"
#include "internal/target_validation.h"

namespace qorv {

namespace {
constexpr int kIssueSp12Segments = 50017;
} // namespace

ResultRecord ValidateBankForSp12(CallContext& ctx, int wording, int subtype, const InternalBank& bank,
                                 std::int32_t sp12Setting, int* valid, ValidationIssue* issue) {
  // Both outputs start as "valid, no issue", and a return on a failed call leaves them so; the
  // result has to be tested before they are read.
  ValidationIssue found;
  if (issue != nullptr) *issue = found;
  if (valid != nullptr) *valid = 1;
  std::string t[4];
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerSp12, subtype, &info);
  if (!r.ok()) return r;
  int code = 0;
  BankCountIssue counted;
  r = CheckBankCountLimits(ctx, kSamplerSp12, subtype, 0, bank, nullptr, counted);
  code = counted.issue;
  t[0] = counted.limitText;
  if (!r.ok()) return r;
  if (code == 0) {
    SampleCapacity capacity;
    r = CheckSampleCapacity(ctx, kSamplerSp12, subtype, 0, info.MinSampleRate, bank, nullptr, capacity);
    if (!r.ok()) return r;
    const int fits = capacity.fits, reason = capacity.reason;
    if (fits == 0) {
      if (reason == 1) {
        code = kIssueSampleMemory;
        t[0] = Format("%d", info.MaxSamplePoints);
      } else if (reason == 3) {
        code = kIssueSp12Segments;
        t[0] = subtype == 1 ? "segment" : "segments";
        t[1] = Format("%d", info.MaxSegmentSamplePoints);
      } else {
        // Capacity reasons other than 1 and 3 end here.
        code = kIssueTooManySamples;
        t[0] = Format("%d", info.MaxSamples);
      }
    }
  }
  if (code == 0) {
    std::int32_t presets = 0;
    for (const PresetNode& node : bank.presets) {
      if (!node.preset) continue;
      // Counted before the comparison and without the empty nodes: with a limit of 2, the third
      // present preset raises the issue.
      if (++presets > info.MaxPresets) {
        code = kIssueTooManyPresetsInBank;
        t[0] = Format("%d", info.MaxPresets);
        break;
      }
      r = CheckVoicegroupLimits(ctx, {.samplerType = kSamplerSp12, .subtype = subtype, .dataSelector = sp12Setting},
                                bank, *node.preset, &code, &t[0], &t[1], &t[2], &t[3]);
      if (!r.ok()) return r;
      if (code != 0) break;
    }
  }
  if (code == 0) {
    std::int32_t samples = 0;
    for (const InternalSample& s : bank.samples) {
      if (++samples > info.MaxSamples) {
        code = kIssueTooManySamples;
        t[0] = Format("%d", info.MaxSamples);
        break;
      }
      r = CheckSampleSizes(ctx, {.samplerType = kSamplerSp12, .subtype = subtype, .rate = info.MinSampleRate}, bank,
                           nullptr, s, &code, &t[0], &t[1], &t[2]);
      if (!r.ok()) return r;
      if (code != 0) break;
    }
  }
  // The wording step also runs for code 0. If it fails, *valid already holds the verdict while
  // *issue is still the empty one.
  found.code = code;
  if (valid != nullptr) *valid = code == 0 ? 1 : 0;
  r = DescribeValidationIssue(ctx, kSamplerSp12, subtype, wording, t[0], t[1], t[2], t[3], &found);
  if (!r.ok()) return r;
  if (issue != nullptr) *issue = found;
  return r;
}

} // namespace qorv
