#include "internal/sample_settings.h"

#include <algorithm>
#include <utility>

#include "base/format.h"
#include "catalogue/extensions.h"
#include "catalogue/memory_options.h"
#include "catalogue/sampler_types.h"
#include "internal/bank_fields.h"
#include "internal/target_type_rules.h"
#include "wav/wav_loops.h"
#include "prefs/working_folders.h"
#include "settings/preferences.h"
#include "wav/rate_fitting.h"
#include "wav/wav_file.h"

namespace qorv {

namespace {

constexpr std::int32_t kOnlySamplesConverted = 517;

// The six flag words in record order.
template <typename Info>
auto& FlagWord(Info& s, int word) {
  switch (word) {
  case 0: return s.loopOn;
  case 1: return s.releaseLoopOn;
  case 2: return s.forwardBackwardLoop;
  case 3: return s.backwardPlay;
  case 4: return s.leftInUse;
  default: return s.rightInUse;
  }
}

// Whether a loop lies within a sample's points.
bool LoopInside(std::int64_t loopStart, std::int64_t loopLength, std::int64_t length) {
  return loopStart >= 0 && loopLength >= 0 && loopStart + loopLength <= length;
}

// A loop that passes the points, as long as it was: the points are held to
// its end where their range's own end reaches it, else it is moved back
// onto them.
void HoldLoopInside(std::int32_t reach, std::int32_t* length, std::int32_t* loopStart, std::int32_t loopLength) {
  if (LoopInside(*loopStart, loopLength, *length) || loopLength > *length) return;
  if (*loopStart >= 0 && *loopStart + loopLength <= reach) *length = *loopStart + loopLength;
  else *loopStart = *length - loopLength;
}

} // namespace

void RescaleSampleInfo(CallContext& ctx, std::int32_t newRate, SampleInfo s, SampleInfo* out) {
  // A sample without a known rate cannot be carried to another one.
  if (s.sampleRate > 0) {
    const std::int32_t oldRate = s.sampleRate;
    const auto R = [&](std::int32_t x) { return RescaleBySampleRate(ctx, x, oldRate, newRate); };
    const std::int32_t start = R(s.start);
    const std::int32_t reach = R(s.start + s.length) - start;
    const std::int32_t loopEnd = R(s.loopStart + s.start);
    const std::int32_t releaseEnd = R(s.releaseLoopStart + s.start);
    const bool loopInside = LoopInside(s.loopStart, s.loopLength, s.length);
    const bool releaseInside = LoopInside(s.releaseLoopStart, s.releaseLoopLength, s.length);
    s.length = R(s.length);
    s.loopStart = loopEnd - start;
    s.loopLength = RescaleLoopLength(ctx, s.loopLength, oldRate, newRate);
    s.releaseLoopStart = releaseEnd - start;
    s.releaseLoopLength = RescaleLoopLength(ctx, s.releaseLoopLength, oldRate, newRate);
    s.start = start;
    // Each end cut to whole points apart may take a loop that ended within
    // the points a point past the length cut alone, where a writer shortens
    // it (a loop of 62 played 61, 28 cents sharp): it keeps its place and
    // length, the points reaching its end as their range's end does. Moved
    // back, it played the point before it (a 4-point loop of a saw's last
    // points took its top, 2.2 dB louder).
    if (loopInside) HoldLoopInside(reach, &s.length, &s.loopStart, s.loopLength);
    if (releaseInside) HoldLoopInside(reach, &s.length, &s.releaseLoopStart, s.releaseLoopLength);
  }
  s.sampleRate = newRate;
  if (out != nullptr) *out = std::move(s);
}

void HoldCutToOwnPoints(CallContext& ctx, const SampleInfo& cut, std::int32_t wholeEnd, std::int32_t rate,
                        SampleInfo* scaled) {
  if (cut.sampleRate <= 0 || rate <= 0) return;
  const std::int32_t whole = RescaleBySampleRate(ctx, wholeEnd, cut.sampleRate, rate);
  const OwnRangePoints own = RangeOwnPoints(cut.start, cut.length, cut.sampleRate, rate, whole);
  if (own.count < 1) {
    // The rescaled length, cut down, may cut a few points by more than a
    // third (3 frames at 48 kHz held as 1 point of 1.74): the points after
    // it hold the note as long, where the bank sample has them.
    const std::int32_t kept = std::min(PointsKeepingTwoThirds(cut.length, cut.sampleRate, rate), whole - scaled->start);
    scaled->length = std::max(scaled->length, kept);
    return;
  }
  const std::int32_t end = own.first + own.count;
  std::int32_t first = own.first;
  if (cut.loopOn != 0) first = std::clamp(scaled->start + scaled->loopStart, std::min(first, scaled->start), first);
  scaled->loopStart += scaled->start - first;
  scaled->releaseLoopStart += scaled->start - first;
  scaled->start = first;
  scaled->length = end - first;
}

ResultRecord ApplyDefaultSampleLoop(CallContext& ctx, SampleInfo& s, WavFileRecord record, int* changed) {
  const SampleInfo before = s;
  s.loopOn = s.releaseLoopOn = s.forwardBackwardLoop = 0;
  const std::int32_t minBefore = GetMinSamplePoints(ctx, kSamplerNone, 0);
  const std::int32_t minAfter = GetMinSamplePoints(ctx, kSamplerNone, 1);
  const std::int32_t k = record.sampleRate / 7000;
  s.loopStart = minBefore * k;
  if (s.loopStart > s.length) s.loopStart = minBefore;
  if (s.loopStart > s.length) s.loopStart = 0;
  s.loopLength = s.length - minAfter * k - s.loopStart;
  if (s.loopLength < 0) s.loopLength = s.length - minAfter - s.loopStart;
  if (s.loopLength < 0) s.loopLength = s.length - s.loopStart;
  s.releaseLoopStart = s.loopStart;
  s.releaseLoopLength = s.loopLength;

  int c = 0;
  ResultRecord r = InitResultRecord();
  if (Prefs().ConvertLoopsTo == 1) {
    std::uint32_t start = 0, end = 0;
    int kind = 0, found = 0;
    r = SelectWavLoop(ctx, record, &start, &end, &kind, &found);
    if (r.ok() && found == 1) {
      s.loopStart = s.releaseLoopStart = static_cast<std::int32_t>(start);
      s.loopLength = s.releaseLoopLength = static_cast<std::int32_t>(end - start);
      s.loopOn = 1;
      if (Prefs().LoopTypeTarget == 1) s.releaseLoopOn = 1;
      if (kind == kLoopBackward || kind == kLoopAlternating) s.forwardBackwardLoop = 1;
      c = 1;
    }
  }
  if (c == 0)
    c = s.loopStart != before.loopStart || s.loopLength != before.loopLength ||
                s.releaseLoopStart != before.releaseLoopStart || s.releaseLoopLength != before.releaseLoopLength
            ? 1
            : 0;
  if (changed != nullptr) *changed = c;
  return r;
}

void MergeSampleFlags(CallContext&, int mode, int, SamplerType samplerType, const SampleInfo& a, const SampleInfo& b,
                      SampleInfo* out) {
  if (out == nullptr) return;
  SampleInfo m = a;
  const auto each = [&](std::initializer_list<int> words, auto rule) {
    for (const int w : words) FlagWord(m, w) = rule(FlagWord(a, w), FlagWord(b, w));
  };
  // Where A and B differ: 0 when B has 0, else A's.
  const auto clearedByB = [](std::int32_t x, std::int32_t y) { return x != y && y == 0 ? 0 : x; };
  const TargetTypeRules& rules = TargetTypeRulesOf(samplerType);
  if (rules.loopAndChannelsOfSecond && mode == 1)
    each({0, 4, 5}, [](std::int32_t x, std::int32_t y) { return y != 0 ? y : x; });
  if (rules.loopAndChannelsOfSecond && mode == 3) each({0, 4, 5}, [](std::int32_t, std::int32_t y) { return y; });
  if (rules.playModesOfSecond && (mode == 1 || mode == 3))
    each({1, 2, 3}, [](std::int32_t x, std::int32_t y) { return x != y ? (y != 0 ? y : x) : x; });
  if (!rules.loopAndChannelsOfSecond && mode == 3) each({0, 4, 5}, clearedByB);
  *out = m;
}


ResultRecord SummariseBankWavLoops(CallContext& ctx, const InternalBank& bank, int stopOnFailure,
                                   BankWavLoopSummary& summary) {
  int any = 0, kinds = 0, ofAKind = 0;
  ResultRecord r = InitResultRecord();
  for (const InternalSample& sample : bank.samples) {
    if (any == 1 && kinds == 1 && ofAKind == 1) break;
    if (sample.status != kItemValid) continue;
    WavFileRecord record = NewWavRecord(ctx);
    record.id = sample.number;
    record.path = sample.wavPath;
    record.name = GetFileNamePart(ctx, sample.wavPath, nullptr);
    ResultRecord read = ReadWavFile(ctx, 0, record);
    if (!read.ok()) {
      if (stopOnFailure == 1) {
        r = read;
        break;
      }
      continue;
    }
    const WavLoopFlags flags = GetWavLoopFlags(ctx, record);
    any |= flags.hasLoops;
    ofAKind |= flags.kindWithSeveral;
    kinds |= flags.severalKinds;
  }
  summary = {.anyLoops = any, .severalKinds = kinds, .severalOfAKind = ofAKind};
  return r;
}

int CountStereoSamples(CallContext&, const InternalBank& bank) {
  return static_cast<int>(std::count_if(bank.samples.begin(), bank.samples.end(), [](const InternalSample& s) {
    return s.channels == 2 && s.status < kItemUnused;
  }));
}

ResultRecord MarkOnlySamplesConverted(CallContext&, InternalBank& bank) {
  for (InternalVoice& voice : bank.voices)
    if (voice.status < kItemUnused) voice.status = kOnlySamplesConverted;
  for (PresetNode& node : bank.presets) {
    InternalPreset* preset = PresetOf(node);
    if (preset == nullptr || preset->status >= kItemUnused) continue;
    for (InternalVoicegroup& group : preset->voicegroups)
      if (group.status < kItemUnused) group.status = kOnlySamplesConverted;
    preset->status = kOnlySamplesConverted;
  }
  const bool presetLeft = std::any_of(bank.presets.begin(), bank.presets.end(), [](const PresetNode& n) {
    return n.preset && n.preset->status < kItemUnused;
  });
  const bool sampleLeft = std::any_of(bank.samples.begin(), bank.samples.end(),
                                      [](const InternalSample& s) { return s.status < kItemUnused; });
  if (!presetLeft && !sampleLeft) bank.status = kItemMissingSample;
  return InitResultRecord();
}

SampleInfo SampleFramesOf(const SampleInfo& sample) {
  SampleInfo frames;
  frames.start = sample.start;
  frames.length = sample.length;
  frames.loopStart = sample.loopStart;
  frames.loopLength = sample.loopLength;
  frames.releaseLoopStart = sample.releaseLoopStart;
  frames.releaseLoopLength = sample.releaseLoopLength;
  frames.sampleRate = sample.sampleRate;
  return frames;
}

} // namespace qorv
