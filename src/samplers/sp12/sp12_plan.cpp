/*
 * Prepares the conversion of an SP-12 sound bank into internal presets. One function derives from
 * the target sampler and the user's preferences how many presets and items there will be and how
 * they go on the keys. The other turns a bank sample into internal sample settings, with positions
 * counted from the start of its data range and corrected by the edge shifts. Neither changes the
 * bank.
 */
#include "samplers/sp12/sp12_plan.h"

#include <algorithm>

#include "bank/sample_location.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/natural_keys.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "base/format.h"
#include "samplers/sp12/sp12_records.h"
#include "settings/preferences.h"

namespace qorv {

ResultRecord PlanSp12KeyAssignment(CallContext& ctx, const BankRecord* bank, int targetType,
                                   Sp12KeyAssignmentPlan* out) {
  Sp12KeyAssignmentPlan p;
  std::string label;
  ResultRecord r = GetImageTypeLabel(ctx, kImageTypeSp12SoundBank, 1, 0, 0, 1, 1, 0, label);
  if (!r.ok()) return r;
  if (bank == nullptr)
    return MakeResult(1828, 'F',
                      Format("It's impossible to analyse the %s, because it's missing in memory. QORV can not "
                             "continue.",
                             label.c_str()));
  SamplerTypeInfo info;
  r = GetSamplerTypeInfo(ctx, kSamplerSp12, -1, &info);
  if (!r.ok()) return r;
  p.itemsPerPreset = info.MaxVoices;
  const std::int32_t sounds = RamSoundCount(*bank);
  const std::int32_t samples = bank->codedSampleCount;
  if (targetType == kSamplerEmulatorI) {
    p.presetCount = 16;
    p.planned = 1;
    const int value = Prefs().KeyAssignmentStart;
    static constexpr int kPerPreset[5] = {2, 4, 6, 8, 12};
    // The preference holds two choices: its remainder by 5 picks the items per preset, its range
    // what is assigned. 7 gives index 2, so 6 per preset, with startAtUser. Adding 5 keeps a
    // negative value's index in range: -1 gives 4.
    p.itemsPerPreset = kPerPreset[((value % 5) + 5) % 5];
    std::int32_t count = sounds;
    if (value >= 10) {
      p.samplesMode = 1;
      count = samples;
    } else if (value >= 5) {
      p.startAtUser = 1;
    }
    // Rounds up: 32 sounds at 6 per preset make (32 + 5) / 6 = 6 presets. A negative count leaves
    // 16 presets and 0 items.
    if (count >= 0) {
      p.itemCount = count;
      p.presetCount = (count + p.itemsPerPreset - 1) / p.itemsPerPreset;
    }
  } else if (targetType == kSamplerSp12) {
    p.presetCount = 1;
    p.midiSpec = p.keepRelative = p.planned = 1;
    if (sounds == 0) p.presetCount = 0;
    if (sounds >= 0) p.itemCount = sounds;
  } else {
    const int value = Prefs().KeyAssignmentMode;
    p.presetCount = 1;
    if (value == 2 || value == 5 || value == 7) p.whiteKeysOnly = 1;
    if (value == 0 || value == 1 || value == 4) p.keepRelative = 1;
    int available = 0;
    // Counts the usable keys up to key 87: a first key of 24 leaves 64, one above 87 leaves none.
    // A negative first key counts as 0.
    for (int key = std::max(Prefs().KeyAssignmentFirstKey, 0); key <= 87; ++key) {
      int natural = 1;
      if (p.whiteKeysOnly == 1) IsNaturalKey(ctx, key, &natural);
      if (natural == 1) ++available;
    }
    std::int32_t count = sounds;
    if (value == 7 || value == 8) {
      p.samplesMode = 1;
      count = samples;
    } else if (value == 0) {
      p.midiSpec = 1;
    } else if (value >= 4 && value <= 6) {
      p.startAtUser = 1;
    }
    p.planned = 1;
    if (count == 0) p.presetCount = 0;
    if (count >= 0) p.itemCount = count;
    // With keepRelative the whole preset must fit, however few items it has: at 32 per preset, a
    // first key of 60 leaves 28 keys and overflows even for 4 sounds.
    if (p.itemCount > available || (p.keepRelative == 1 && p.itemsPerPreset > available)) p.overflow = 1;
  }
  if (out != nullptr) *out = p;
  return r;
}

ResultRecord DescribeSampleForSp12(CallContext& ctx, const BankRecord& bank, int targetIsSp12,
                                   const BankSample& sample, std::int32_t number, std::int32_t dataStart,
                                   std::int32_t dataLength, const std::string& wavPath, SampleInfo* info) {
  SampleInfo s;
  (void)InitSampleInfo(ctx, number, &s); // never fails
  s.number = number;
  s.sourceNumber = sample.number;
  s.name = StripCharacter(ctx, sample.name, ' ', 1);
  // -1 marks a value not determined; these stay in the result when the function leaves early.
  s.channels = s.start = s.length = s.loopStart = s.loopLength = -1;
  s.releaseLoopStart = s.releaseLoopLength = s.sampleRate = -1;
  s.loopOn = s.sp12LoopOffset = s.forwardBackwardLoop = s.backwardPlay = s.leftInUse = s.rightInUse = -1;
  const auto finish = [&](ResultRecord r) {
    if (info != nullptr) *info = s;
    return r;
  };
  // An invalid sample is no failure: the caller gets success and must look at status 0.
  if (sample.status != kStatusValid) {
    s.status = 0;
    return finish(InitResultRecord());
  }
  s.status = 1;
  s.channels = 1;
  int lead = 0, tail = 0;
  ResultRecord r = LocateSampleData(ctx, bank, sample, &lead, &tail);
  if (!r.ok()) return finish(r);
  SampleEdgeShifts shifts;
  r = GetSampleEdgeShifts(ctx, 0, kSamplerSp12, &bank, lead, tail, sample, static_cast<std::uint32_t>(dataStart),
                          static_cast<std::uint32_t>(dataStart + dataLength), &shifts);
  if (!r.ok()) return finish(r);
  const std::int32_t h = static_cast<std::int32_t>(shifts.start);
  const std::int32_t t = static_cast<std::int32_t>(shifts.end);
  const std::int32_t lh = static_cast<std::int32_t>(shifts.loopStart);
  const std::int32_t lt = static_cast<std::int32_t>(shifts.loopEnd);
  // With sample start 1000, data start 900, lead 10 and shift 2, the new start is 100 - 10 + 2 =
  // 92.
  s.start = (sample.start - dataStart) - lead + h;
  s.length = Length(sample) - t - h;
  if (sample.sustainLoop == 1) {
    // Needs s.start from above, as the loop is counted from the new sample start: loop start 300,
    // lead 10 and no shift give 290 - 92 = 198.
    s.loopStart = sample.loopStart - lead + lh - s.start;
    s.loopLength = sample.loopLength - lt - lh;
    const std::int32_t gap = sample.loopStart - (sample.start - dataStart);
    // The offset is what the loop start lacks to 5 points after the sample start: a gap of 2 gives
    // 3, a gap of 5 or more gives 0.
    s.sp12LoopOffset = targetIsSp12 == 1 ? std::clamp(5 - gap, 0, 5) : 0;
  } else {
    // The SP-12 keeps no loop for a sound that does not loop; elsewhere such
    // a sample's loop, switched off, spans the whole sound.
    s.loopStart = s.sp12LoopOffset = 0;
    s.loopLength = targetIsSp12 == 1 ? 0 : s.length;
  }
  // The shifts can push either value below zero, for instance when the loop begins before the new
  // start.
  s.loopStart = std::max(s.loopStart, 0);
  s.loopLength = std::max(s.loopLength, 0);
  s.releaseLoopStart = s.releaseLoopLength = 0;
  s.sampleRate = sample.rate;
  s.loopOn = sample.sustainLoop;
  s.forwardBackwardLoop = s.backwardPlay = 0;
  s.leftInUse = 1;
  s.rightInUse = 0;
  s.wavPath = wavPath;
  return finish(r);
}

} // namespace qorv
