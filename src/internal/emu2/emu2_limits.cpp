/*
 * Measures a bank against one Emulator II bank and reports the first limit it breaks. The
 * parameter memory check adds up bytes for valid voices and presets; the full validation runs it
 * between the general count check and the sample capacity check, then walks presets and samples
 * one by one. Each stage runs only while no call has failed and no issue code is set, so the order
 * of stages decides which issue a bank with several is given. The texts gathered with the code go
 * into the description at the end.
 */
#include "internal/emu2/emu2_limits.h"

#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "internal/bank_fields.h"
#include "internal/emu2/emu2_preset_out.h"
#include "internal/item_lookup.h"
#include "internal/key_area_checks.h"

namespace qorv {

ResultRecord CheckEiiParameterMemory(CallContext& ctx, const InternalBank& bank, EiiParameterMemoryCheck* out) {
  EiiParameterMemoryCheck check;
  check.size = kEiiFixedParameterArea;
  // Written before the first call that can fail: after a failure the caller holds a partial size
  // with fits still 1, so the result record has to be tested first.
  if (out != nullptr) *out = check;
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerEmulatorII, 0, &info);
  if (!r.ok()) return r;
  std::int32_t voices = 0, presets = 0;
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid) ++voices;
  check.size += 256 * voices;
  // Built once for the whole loop, so that sizing a preset need not walk the bank's lists again.
  const ItemsByNumber places(bank);
  for (const PresetNode& node : bank.presets) {
    const InternalPreset* p = PresetOf(node);
    if (p == nullptr || p->status != kItemValid) continue;
    ++presets;
    std::int32_t size = 0;
    r = ComputeEiiPresetParameterSize(ctx, 1, nullptr, p->number, bank, &size, &places);
    if (!r.ok()) {
      if (out != nullptr) *out = check;
      return r;
    }
    // Ten valid voices and two presets of 300 bytes give 1280 + 2560 + 600 = 4440.
    check.size += size;
  }
  // Counts go before bytes: a bank with too many presets and too much memory gets reason 2, not 1.
  if (presets > info.MaxPresets)
    check.reason = 2;
  else if (voices > info.MaxVoices)
    check.reason = 3;
  else if (check.size > info.MaxParameterBytes)
    check.reason = 1;
  check.fits = check.reason == 0 ? 1 : 0;
  if (out != nullptr) *out = check;
  return InitResultRecord();
}

ResultRecord ValidateEmuIILimits(CallContext& ctx, int form, const InternalBank& bank, int* fits,
                                 ValidationIssue* issue) {
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerEmulatorII, 0, &info);
  if (!r.ok()) return r;
  ValidationIssue found;
  if (fits != nullptr) *fits = 1;
  if (issue != nullptr) *issue = found;
  std::string t1, t2, t3, t4;
  int code = 0;
  // Empties t3 and t4 too, so the description gets no text left from another check.
  const auto set = [&](int c, std::string a, std::string b) {
    code = c;
    t1 = std::move(a);
    t2 = std::move(b);
    t3 = t4 = "";
  };
  BankCountIssue counted;
  r = CheckBankCountLimits(ctx, kSamplerEmulatorII, 0, 0, bank, nullptr, counted);
  code = counted.issue;
  t1 = counted.limitText;
  if (r.ok() && code == 0) {
    EiiParameterMemoryCheck memory;
    r = CheckEiiParameterMemory(ctx, bank, &memory);
    if (r.ok() && memory.reason == 1)
      set(kIssueEiiParameterMemory, Format("%d", info.MaxParameterBytes), Format("%d", memory.size));
    else if (r.ok() && memory.reason == 2)
      set(kIssueTooManyPresetsInBank, Format("%d", info.MaxPresets), "");
    else if (r.ok() && memory.reason == 3)
      set(kIssueTooManyVoices, Format("%d", info.MaxVoices), "");
  }
  if (r.ok() && code == 0) {
    SampleCapacity capacity;
    r = CheckSampleCapacity(ctx, kSamplerEmulatorII, 0, 0, info.MinSampleRate, bank, nullptr, capacity);
    const int ok = capacity.fits, reason = capacity.reason;
    if (r.ok() && ok == 0 && reason == 1) set(kIssueSampleMemory, Format("%d", info.MaxSamplePoints), "");
    if (r.ok() && ok == 0 && reason == 2) set(kIssueTooManySamples, Format("%d", info.MaxSamples), "");
  }
  if (r.ok() && code == 0) {
    std::int32_t counted = 0;
    for (const PresetNode& node : bank.presets) {
      const InternalPreset* p = PresetOf(node);
      if (p == nullptr) continue;
      // Counts presets of any status, unlike the memory check. A voicegroup issue in an earlier
      // preset ends the walk before this limit is reached.
      if (++counted > info.MaxPresets) {
        set(kIssueTooManyPresetsInBank, Format("%d", info.MaxPresets), "");
        break;
      }
      r = CheckVoicegroupLimits(ctx, {.samplerType = kSamplerEmulatorII}, bank, *p, &code, &t1, &t2, &t3, &t4);
      if (!r.ok() || code != 0) break;
    }
  }
  if (r.ok() && code == 0) {
    std::int32_t counted = 0;
    for (const InternalSample& s : bank.samples) {
      if (++counted > info.MaxSamples) {
        set(kIssueTooManySamples, Format("%d", info.MaxSamples), "");
        break;
      }
      r = CheckSampleSizes(ctx, {.samplerType = kSamplerEmulatorII, .rate = info.MinSampleRate}, bank, nullptr, s,
                           &code, &t1, &t2, &t3);
      if (!r.ok() || code != 0) break;
    }
  }
  found.code = code;
  // Stored before the early return, so a failed call still leaves its caller the code found so
  // far.
  if (issue != nullptr) *issue = found;
  if (!r.ok() || code == 0) return r;
  if (fits != nullptr) *fits = 0;
  r = DescribeValidationIssue(ctx, kSamplerEmulatorII, 0, form, t1, t2, t3, t4, &found);
  // Set again so that the code stays the one the checks found, whatever the description call
  // leaves in the record.
  found.code = code;
  if (issue != nullptr) *issue = found;
  return r;
}

} // namespace qorv
