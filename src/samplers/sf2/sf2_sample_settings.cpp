#include "samplers/sf2/sf2_sample_settings.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"
#include "prefs/extension_prefs.h"
#include "prefs/working_folders.h"
#include "samplers/sf2/sf2_generator_memo.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "records/item_origin_refs.h"
#include "samplers/sf2/sf2_lookups.h"
#include "samplers/sf2/sf2_units.h"
#include "wav/wav_records.h"

namespace qorv {

namespace {

constexpr std::int32_t kCoarseUnit = 32768;

// The usage entry of one sample; all counts 0 when the table lacks it.
ResultRecord SampleUsage(CallContext& ctx, const Sf2Bank& bank, const Sf2Sample& sample,
                         const Sf2SampleZoneUsageList* usage, int usageCount, Sf2SampleZoneUsage* out) {
  InitSf2SampleZoneUsage(ctx, sample.number, out);
  Sf2SampleZoneUsageList own;
  const Sf2SampleZoneUsageList* table = usage;
  std::size_t count = usage != nullptr ? std::min(static_cast<std::size_t>(std::max(usageCount, 0)), usage->size()) : 0;
  if (count == 0) {
    ResultRecord r = CollectSf2SampleZoneUsage(ctx, &bank, 1, sample.number, &own);
    if (!r.ok()) return r;
    table = &own;
    count = own.size();
  }
  for (std::size_t i = 0; i < count; ++i)
    if ((*table)[i].sample == sample.number) {
      *out = (*table)[i];
      break;
    }
  return InitResultRecord();
}

} // namespace

namespace {

std::string WavPathStem(CallContext& ctx, const Sf2Bank& bank) {
  const std::string bankName = MakeSafeFileNameTrimmed(ctx, 0, FitTextToWidth(ctx, bank.header.name, 32, 0, 0));
  return GetTypeFolder(ctx, kImageTypeTemporary) + bankName;
}

} // namespace

ResultRecord MakeSf2WavPathParts(CallContext& ctx, const Sf2Bank& bank, Sf2WavPathParts& parts) {
  ResultRecord r = GetFileExtensions(ctx, kWavImageType, 0, -1, parts.extension);
  if (!r.ok()) return r;
  parts.stem = WavPathStem(ctx, bank);
  return r;
}

namespace {

// The body of both forms; `usageOf` gives the sample's usage entry when it
// is needed, after the checks that may fail before it.
template <class UsageOf>
ResultRecord MakeInternalSample(CallContext& ctx, int linkErrorFlag, const Sf2Bank& bank, const Sf2Sample& sample,
                                std::int32_t number, int mode, UsageOf usageOf, SampleInfo* info, int* made,
                                const Sf2WavPathParts* shared = nullptr) {
  if (made != nullptr) *made = 0;
  Sf2WavPathParts own;
  ResultRecord r = InitResultRecord();
  if (shared == nullptr) {
    if (!(r = GetFileExtensions(ctx, kWavImageType, 0, -1, own.extension)).ok()) return r;
  }
  const std::string& extension = shared != nullptr ? shared->extension : own.extension;
  SampleInfo s;
  (void)InitSampleInfo(ctx, number, &s);
  s.name = sample.name.substr(0, 30);
  if (!(sample.status == kSf2Valid || (linkErrorFlag == 1 && sample.status == kSf2SamplePartnerInvalid))) {
    s.status = kItemEmpty;
    if (!(r = EncodeItemRef(ctx, sample.number, -1, &s.sourceNumber)).ok()) return r;
    if (info != nullptr) *info = s;
    if (made != nullptr) *made = 1;
    return r;
  }
  int channels = 1;
  std::int32_t right = sample.number;
  std::int32_t left = -1;
  if ((sample.sampleType == 2 || sample.sampleType == 3) && sample.status != kSf2SamplePartnerInvalid) {
    Sf2Sample partner;
    if (!(r = FindSf2Sample(ctx, bank.samples, sample.link, partner)).ok()) return r;
    int answer = 0;
    if (!(r = CheckSf2StereoPair(ctx, sample, partner, &answer)).ok()) return r;
    if (answer == 2) {
      if (mode == 1)
        channels = 1;
      else if (mode == 2 || sample.sampleType == 2)
        channels = 2;
      else
        channels = 0; // the left side of a pair made from its right side
      if (channels == 2) {
        right = sample.sampleType == 2 ? sample.number : partner.number;
        left = sample.sampleType == 2 ? partner.number : sample.number;
      }
    }
  }
  if (channels == 0) return r;
  if (!(r = EncodeItemRef(ctx, right, channels == 2 ? left : -1, &s.sourceNumber)).ok()) return r;
  s.status = kItemValid;
  s.channels = channels;
  s.start = 0;
  s.length = static_cast<std::int32_t>(sample.end) - static_cast<std::int32_t>(sample.start);
  s.loopStart = s.releaseLoopStart = sample.loopStart;
  s.loopLength = s.releaseLoopLength = sample.loopEnd - sample.loopStart;
  const std::int32_t excess = sample.loopEnd - s.length; // the loop end past the sample's end
  if (excess > 0) {
    s.loopLength -= excess;
    s.releaseLoopLength -= excess;
  }
  if (s.releaseLoopStart + s.releaseLoopLength > s.length) s.releaseLoopLength = s.length - s.releaseLoopStart;
  if (s.loopStart + s.loopLength > s.length) s.loopLength = s.length - s.loopStart;
  s.sampleRate = static_cast<std::int32_t>(sample.rate);
  if (shared == nullptr) own.stem = WavPathStem(ctx, bank);
  // As "%s_%d%c.%s" formats it (each text up to a NUL), without a format
  // per sample.
  const std::string_view stem((shared != nullptr ? shared->stem : own.stem).c_str());
  s.wavPath.reserve(stem.size() + extension.size() + 16);
  s.wavPath.assign(stem);
  s.wavPath += '_';
  s.wavPath += std::to_string(number);
  s.wavPath += channels == 2 ? 'S' : 'M';
  s.wavPath += '.';
  s.wavPath += std::string_view(extension.c_str());
  s.forwardBackwardLoop = 0;
  s.backwardPlay = 0;
  s.leftInUse = 1;
  s.rightInUse = channels == 2 ? 1 : 0;
  Sf2SampleZoneUsage use;
  if (!(r = usageOf(&use)).ok()) return r;
  if (use.zones > 0) {
    s.loopOn = 100 * use.looped / use.zones >= 50 ? 1 : 0;
    s.releaseLoopOn = 100 * use.continuous / use.zones >= 50 ? 1 : 0;
  }
  if (s.loopLength < 2) s.loopOn = s.releaseLoopOn = 0; // a loop of fewer than 2 points is none

  if (info != nullptr) *info = std::move(s);
  if (made != nullptr) *made = 1;
  return r;
}

} // namespace

ResultRecord BuildInternalSampleFromSf2(CallContext& ctx, int linkErrorFlag, const Sf2Bank& bank,
                                        const Sf2Sample& sample, std::int32_t number, int mode,
                                        const Sf2SampleZoneUsageList* usage, int usageCount, SampleInfo* info,
                                        int* made) {
  return MakeInternalSample(
      ctx, linkErrorFlag, bank, sample, number, mode,
      [&](Sf2SampleZoneUsage* use) { return SampleUsage(ctx, bank, sample, usage, usageCount, use); }, info, made);
}

ResultRecord BuildInternalSampleFromSf2(CallContext& ctx, int linkErrorFlag, const Sf2Bank& bank,
                                        const Sf2Sample& sample, std::int32_t number, int mode,
                                        const Sf2SampleZoneUsage* use, SampleInfo* info, int* made,
                                        const Sf2WavPathParts* parts) {
  return MakeInternalSample(
      ctx, linkErrorFlag, bank, sample, number, mode,
      [&](Sf2SampleZoneUsage* out) {
        if (use != nullptr)
          *out = *use;
        else
          InitSf2SampleZoneUsage(ctx, sample.number, out);
        return InitResultRecord();
      },
      info, made, parts);
}

namespace {

// The zone's settings from the entries of its table, by `amount` (op to
// the entry's amount in display units, form 'I'); `info` may be `generic`.
template <class AmountOf>
void FillZoneSampleBounds(CallContext& ctx, const AmountOf& amount, const SampleInfo& generic, SampleInfo* info,
                          int* changed) {
  if (info == &generic) {
    const SampleInfo copy = generic;
    return FillZoneSampleBounds(ctx, amount, copy, info, changed);
  }
  const std::int64_t start = amount(kSf2OpStartOffset), startCoarse = amount(kSf2OpStartCoarseOffset);
  const std::int64_t end = amount(kSf2OpEndOffset), endCoarse = amount(kSf2OpEndCoarseOffset);
  const std::int64_t loopStart = amount(kSf2OpStartLoopOffset), loopStartCoarse = amount(kSf2OpStartLoopCoarseOffset);
  const std::int64_t loopEnd = amount(kSf2OpEndLoopOffset), loopEndCoarse = amount(kSf2OpEndLoopCoarseOffset);
  const std::int64_t modes = amount(kSf2OpSampleModes) & 3;
  // Offsets in 64 bits: a coarse amount of 32767 times 32768 does not fit in 32.
  const std::int64_t startOffset = kCoarseUnit * startCoarse + start;
  const std::int64_t endOffset = kCoarseUnit * endCoarse + end;
  const std::int64_t loopStartOffset = kCoarseUnit * loopStartCoarse + loopStart;
  const std::int64_t loopEndOffset = kCoarseUnit * loopEndCoarse + loopEnd;
  // The zone's settings made in place: a sample's record holds its name and
  // path, which each copy allocates again.
  SampleInfo own;
  SampleInfo& s = info != nullptr ? *info : own;
  s = generic;
  const bool anyOffset = start != 0 || end != 0 || loopStart != 0 || loopEnd != 0 || startCoarse != 0 ||
                         endCoarse != 0 || loopStartCoarse != 0 || loopEndCoarse != 0;
  if (anyOffset) {
    const std::int64_t n = generic.length;
    std::int64_t first = s.start, length = s.length;
    std::int64_t loop[2][2] = {{s.loopStart, s.loopLength}, {s.releaseLoopStart, s.releaseLoopLength}};
    // A looped zone that starts inside its loop, or past it within the
    // sample's points, plays from the loop's start: its held loop is the
    // sample's whole loop, where a loop cut at (or moved to) the zone's
    // start would play at another pitch.
    std::int64_t begin = startOffset;
    // A loop its offsets end before its start plays as a player holds it:
    // between its two ends, each kept within the sample's points.
    const auto ends = [n](std::int64_t from, std::int64_t to) {
      if (to >= from) return std::pair{from, to};
      return std::pair{std::clamp<std::int64_t>(to, 0, n), std::clamp<std::int64_t>(from, 0, n)};
    };
    const auto [heldStart, heldTo] = ends(s.loopStart + loopStartOffset, s.loopStart + s.loopLength + loopEndOffset);
    const std::int64_t heldFrom = std::max<std::int64_t>(0, heldStart);
    // A loop of fewer than 2 points within the sample is none: the player
    // plays the zone once from its own start to its own end.
    const bool held = (modes == 1 || modes == 3) && std::min(heldTo, n) - heldFrom >= 2;
    if (held && begin > heldFrom && begin < n) begin = heldFrom;
    for (auto& l : loop) {
      const auto [from, to] = ends(l[0] + loopStartOffset, l[0] + l[1] + loopEndOffset);
      l[0] = from, l[1] = to - from;
    }
    if (begin > 0) {
      first = begin;
      length -= begin;
      loop[0][0] -= begin;
      loop[1][0] -= begin;
    }
    if (endOffset < 0) length += endOffset;
    // A looped zone that sounds plays its whole loop though its end lies
    // before the loop's: a player keeps a loop within the sample's points,
    // not within the zone's.
    if (held && length > 0) length = std::max(length, loop[0][0] + loop[0][1]);
    if (first > n - 1) first = n - 1;
    if (first < 0) first = 0;
    if (first + length >= n) length = n - first;
    if (length < 0) length = 0;
    for (auto& l : loop) {
      // A loop that begins before the points keeps its end where it
      // reaches into them: the points from the first loop, and the loop's
      // pitch stays. One wholly before them moves to their start; a looped
      // zone's holds no points there, as a player keeps both its ends at
      // the first point and loops nothing (a loop of the points after it
      // played them at another pitch).
      if (l[0] < 0 && l[0] + l[1] <= 0 && (modes == 1 || modes == 3)) l[1] = 0;
      if (l[0] < 0 && l[0] + l[1] > 0) l[1] += l[0];
      if (l[0] < 0) l[0] = 0;
      if (l[0] > length - 1) l[0] = length - 1;
      if (l[0] + l[1] >= length) l[1] = length - l[0];
      if (l[1] < 0) l[1] = 0;
    }
    s.start = static_cast<std::int32_t>(first);
    s.length = static_cast<std::int32_t>(length);
    s.loopStart = static_cast<std::int32_t>(loop[0][0]);
    s.loopLength = static_cast<std::int32_t>(loop[0][1]);
    s.releaseLoopStart = static_cast<std::int32_t>(loop[1][0]);
    s.releaseLoopLength = static_cast<std::int32_t>(loop[1][1]);
    if (s.length == 0) s.status = kItemEmpty;
  }
  // A loop of fewer than 2 points is none: a player plays such a zone once
  // (at another rate its one point would make a loop of several, a tone
  // held where the source ends).
  const bool loops = (modes == 1 || modes == 3) && s.loopLength >= 2;
  s.loopOn = loops ? 1 : 0;
  s.releaseLoopOn = loops && modes == 1 ? 1 : 0;
  const bool same = s.loopOn == generic.loopOn && s.releaseLoopOn == generic.releaseLoopOn &&
                    s.start == generic.start && s.length == generic.length && s.loopStart == generic.loopStart &&
                    s.loopLength == generic.loopLength && s.releaseLoopStart == generic.releaseLoopStart &&
                    s.releaseLoopLength == generic.releaseLoopLength;
  if (changed != nullptr) *changed = same ? 0 : 1;
}

} // namespace

ResultRecord GetZoneSampleBounds(CallContext& ctx, Sf2BankPass pass, const SampleInfo& generic, std::int32_t preset,
                                 std::int32_t instrument, std::int32_t zone, SampleInfo* info, int* changed) {
  if (info == &generic) {
    const SampleInfo copy = generic;
    return GetZoneSampleBounds(ctx, pass, copy, preset, instrument, zone, info, changed);
  }
  if (changed != nullptr) *changed = 0;
  Sf2ZoneTableReader table;
  const ResultRecord r =
      table.Open(ctx, pass, {.zone = zone, .level = 'I', .preset = preset, .instrument = instrument, .apply = 1});
  if (!r.ok()) {
    if (info != nullptr) (void)InitSampleInfo(ctx, generic.number, info);
    return r;
  }
  // The display units of the few entries read, each converted on its own
  // and read once.
  FillZoneSampleBounds(
      ctx, [&](int op) -> std::int64_t { return Sf2InstrumentAmountInUnits(table.Entry(ctx, op)); }, generic, info,
      changed);
  return r;
}

void GetZoneSampleBoundsFrom(CallContext& ctx, const Sf2GeneratorList& table, const SampleInfo& generic,
                             SampleInfo* info, int* changed) {
  FillZoneSampleBounds(ctx, [&](int op) -> std::int64_t {
    return Sf2InstrumentAmountInUnits(op >= 0 && static_cast<std::size_t>(op) < table.size()
                                          ? table[static_cast<std::size_t>(op)]
                                          : Sf2Generator{});
  }, generic, info, changed);
}

void GetZoneSampleBoundsFrom(CallContext& ctx, const Sf2ZoneAmounts& table, const SampleInfo& generic,
                             SampleInfo* info, int* changed) {
  FillZoneSampleBounds(ctx, [&](int op) -> std::int64_t {
    if (op < 0 || static_cast<std::size_t>(op) >= table.size) return Sf2InstrumentAmountInUnits(Sf2Generator{});
    const auto at = static_cast<std::size_t>(op);
    return Sf2InstrumentUnitsOf(table.op[at], table.amount[at]);
  }, generic, info, changed);
}


} // namespace qorv
