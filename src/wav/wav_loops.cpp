/*
 * Carries loop points between a WAV file's loop table and the start and length fields on the
 * sampler side, shifting and limiting them on the way. SelectWavLoop picks one loop from the
 * table, and both MakeSampleInfoFromWav and FitWavLoopsToSendSlot take theirs from it.
 * SetWavLoopsFromBankSample goes the other way: ChooseBankSampleLoops decides what is written,
 * GetCutSampleKeeps gives the margins kept, and the table is rebuilt. The table is indexed by loop
 * kind, then slot; slot 0 answers for its whole kind in the functions that read the table here.
 */
#include "wav/wav_loops.h"

#include <algorithm>

#include "base/format.h"
#include "catalogue/memory_options.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "settings/preferences.h"
#include "bank/sample_limits.h"
#include "bank/sample_location.h"

namespace qorv {

// Results are gathered in locals, so each output may be null and is set even when no loop is
// found. The kind is then kLoopForward, so callers must test found, not kind.
ResultRecord SelectWavLoop(CallContext& ctx, const WavFileRecord& record, std::uint32_t* start, std::uint32_t* end,
                           int* kind, int* found) {
  std::uint32_t s = 0;
  std::uint32_t e = GetWavFrameCount(record);
  int k = kLoopForward;
  int f = 0;
  int order[3] = {0, 2, 1};
  GetLoopTypePriority(ctx, order);
  for (const int candidate : order) {
    // The candidate indexes record.loops directly, so an entry outside the table, such as -1, is
    // passed over.
    if (candidate < 0 || candidate >= kLoopKinds) continue;
    const WavLoop& loop = record.loops[candidate][0];
    if (loop.used != 1) continue;
    s = loop.start;
    e = loop.end;
    k = candidate;
    f = 1;
    break;
  }
  if (start != nullptr) *start = s;
  if (end != nullptr) *end = e;
  if (kind != nullptr) *kind = k;
  if (found != nullptr) *found = f;
  return InitResultRecord();
}

// With loopsKept 0 all three flags are 0, whatever the slots hold. Two forward loops and one
// alternating loop give kindCount 2 in one slot 0 and two used kinds, so all three flags are 1.
WavLoopFlags GetWavLoopFlags(CallContext&, const WavFileRecord& record) {
  int has = record.loopsKept > 0 ? 1 : 0;
  int several = 0;
  int kinds = 0;
  if (has == 1)
    for (const auto& kind : record.loops)
      if (kind[0].used == 1) {
        ++kinds;
        if (kind[0].kindCount > 1) several = 1;
      }
  return {.hasLoops = has, .kindWithSeveral = several, .severalKinds = kinds >= 2 ? 1 : 0};
}

std::int32_t CountWavLoopsOfOtherTypes(const WavFileRecord& record) {
  // Every loop of a known type counts in its kind's count, kept or not.
  std::int64_t known = 0;
  for (const auto& kind : record.loops)
    if (kind[0].used == 1) known += kind[0].kindCount;
  // With 5 loops in the file, 2 forward and 1 alternating, the result is 2. Counts that exceed
  // loopsInFile give 0, not a negative number.
  return static_cast<std::int32_t>(std::max<std::int64_t>(0, record.loopsInFile - known));
}

// The flags are joined across files, so hasLoops may come from one record and severalKinds from
// another. An empty list gives three zeros.
ResultRecord GetWavListLoopFlags(CallContext& ctx, const WavRecordList& list, WavLoopFlags& any) {
  int loops = 0, kinds = 0, several = 0;
  for (const WavFileRecord& record : list) {
    if (record.status != kWavValid) continue;
    const WavLoopFlags flags = GetWavLoopFlags(ctx, record);
    loops |= flags.hasLoops;
    several |= flags.kindWithSeveral;
    kinds |= flags.severalKinds;
    // Flags are only ever added, so once all three are set no later record can change the result.
    if (loops == 1 && several == 1 && kinds == 1) break;
  }
  any = {.hasLoops = loops, .kindWithSeveral = several, .severalKinds = kinds};
  return InitResultRecord();
}

// The settings are built in a local and copied to info at the end, so a failure of SelectWavLoop
// leaves the caller's settings as they were. A null info is a successful call that does nothing.
ResultRecord MakeSampleInfoFromWav(CallContext& ctx, int takeLoop, int loopAlsoRelease, int setSecondPath,
                                   int rangeMode, const WavFileRecord& record, SampleInfo* info) {
  if (info == nullptr) return InitResultRecord();
  // Saved here because the final assignment replaces the whole structure.
  const std::int32_t number = info->number;
  const std::string secondPath = info->secondPath;
  SampleInfo s;
  ResultRecord r = InitSampleInfo(ctx, 0, &s);
  s.sourceNumber = record.id;
  int extensionLength = 0;
  s.name = FitTextToWidth(ctx, CopyNameWithoutExtension(ctx, record.name, &extensionLength), 16, 0, 0);
  s.channels = record.channels;
  s.start = 0;
  const auto frames = static_cast<std::int32_t>(GetWavFrameCount(record));
  s.length = frames;
  std::int32_t loopStart = 0;
  std::int32_t loopLength = 0;
  if (rangeMode == 1) {
    loopLength = frames;
  } else if (rangeMode == 2) {
    // The trims grow with the sample rate in whole steps: 44100 gives 6, 22050 gives 3. With
    // minimums of 10 before and 20 after, 1000 frames at 44100 give start 60 and length 1000 - 120
    // - 60 = 820.
    const std::int32_t k = record.sampleRate / 7000;
    const std::int32_t before = GetMinSamplePoints(ctx, kSamplerNone, 0);
    const std::int32_t after = GetMinSamplePoints(ctx, kSamplerNone, 1);
    loopStart = before * k;
    // A scaled start beyond the file falls back to the unscaled minimum, then to 0. With before
    // 100 and k 6, a file of 500 frames starts at 100 and one of 80 frames at 0.
    if (loopStart > frames) loopStart = before;
    if (loopStart > frames) loopStart = 0;
    loopLength = frames - after * k - loopStart;
    if (loopStart + loopLength > frames) loopLength = frames - after - loopStart;
    if (loopStart + loopLength > frames) loopLength = frames - loopStart;
    loopLength = std::max(loopLength, 0); // a file shorter than both trims has no loop room
  }
  s.loopStart = s.releaseLoopStart = loopStart;
  s.loopLength = s.releaseLoopLength = loopLength;
  s.sampleRate = record.sampleRate;
  s.leftInUse = 1;
  s.rightInUse = record.channels == 2 ? 1 : 0;
  s.wavPath = record.path;
  if (setSecondPath == 1) s.secondPath = record.path;
  s.status = kItemValid;
  // A loop found in the file replaces the range chosen by rangeMode. If none is found, that range
  // stays and the loop switches keep what InitSampleInfo gave them.
  if (takeLoop == 1) {
    std::uint32_t start = 0, end = 0;
    int kind = 0, found = 0;
    r = SelectWavLoop(ctx, record, &start, &end, &kind, &found);
    if (!r.ok()) return r;
    if (found == 1) {
      s.loopStart = s.releaseLoopStart = static_cast<std::int32_t>(start);
      // The end is exclusive here: start 100 and end 500 give length 400.
      s.loopLength = s.releaseLoopLength = static_cast<std::int32_t>(end - start);
      s.loopOn = 1;
      s.releaseLoopOn = loopAlsoRelease == 1 ? 1 : 0;
      s.forwardBackwardLoop = kind == kLoopBackward || kind == kLoopAlternating ? 1 : 0;
    }
  }
  s.number = number;
  if (setSecondPath != 1) s.secondPath = secondPath;
  *info = s;
  return r;
}

void ChooseBankSampleLoops(const BankSample& sample, int writeLoops, int* first, int* second) {
  const bool firstOn = writeLoops == 1 && sample.sustainLoop == 1;
  const auto s1 = static_cast<std::uint32_t>(sample.loopStart);
  const auto l1 = static_cast<std::uint32_t>(sample.loopLength);
  const auto s2 = static_cast<std::uint32_t>(sample.loop2Start);
  const auto l2 = static_cast<std::uint32_t>(sample.loop2Length);
  // Beside a written first loop, the second needs another start, another length and no shared
  // frames. With a first loop at 1000 of length 500, a second at 1500 of length 200 passes, while
  // one at 1200 does not. If the first loop is not written, this test is not applied.
  const bool apart = s2 != s1 && l2 != l1 && (s2 >= s1 + l1 || s2 + l2 <= s1);
  const bool secondOn = writeLoops == 1 && sample.releaseLoop == 1 && (!firstOn || apart);
  if (first != nullptr) *first = firstOn ? 1 : 0;
  if (second != nullptr) *second = secondOn ? 1 : 0;
}

void GetCutSampleKeeps(int firstWritten, int secondWritten, std::int32_t firstLoopStartMargin,
                       std::int32_t secondLoopStartMargin, std::int32_t firstLoopEndMargin,
                       std::int32_t secondLoopEndMargin, std::int32_t* startKeep, std::int32_t* endKeep) {
  std::int32_t s = 0, e = 0;
  // The larger margin leaves room for both loops: start margins of 64 and 128 keep 128. With no
  // loop written, both keeps stay 0.
  if (firstWritten == 1 && secondWritten == 1) {
    s = std::max(firstLoopStartMargin, secondLoopStartMargin);
    e = std::max(firstLoopEndMargin, secondLoopEndMargin);
  } else if (firstWritten == 1) {
    s = firstLoopStartMargin;
    e = firstLoopEndMargin;
  } else if (secondWritten == 1) {
    s = secondLoopStartMargin;
    e = secondLoopEndMargin;
  }
  if (startKeep != nullptr) *startKeep = s;
  if (endKeep != nullptr) *endKeep = e;
}

ResultRecord SetWavLoopsFromBankSample(CallContext& ctx, const WavLoopRequest& req, const BankSample& sample,
                                       int* firstWritten, int* secondWritten, WavFileRecord& record) {
  const std::int64_t start = sample.start;
  // SP-12: the end field is a length
  const std::int64_t end = req.samplerType == kSamplerSp12 ? start + sample.end : sample.end;
  int first = 0, second = 0;
  ChooseBankSampleLoops(sample, req.writeLoops, &first, &second);
  std::int32_t startKeep = 0, endKeep = 0;
  if (req.cut == 1)
    GetCutSampleKeeps(first, second, req.firstLoopStartMargin, req.secondLoopStartMargin, req.firstLoopEndMargin,
                      req.secondLoopEndMargin, &startKeep, &endKeep);
  std::int64_t x = 0, offset = 0, n = 0;
  if (req.cut == 1) {
    // x is the first bank frame that goes into the file, n the number of frames and offset the
    // shift for loop starts. With start and reference 1000, start margin 200 and keep 64, x is
    // 1136 and offset -136. With end 5000, end margin 300 and keep 100, n is 4800 - 1136 = 3664.
    x = start + (req.startMargin - startKeep);
    offset = req.referenceStart - x;
    n = (end - (req.endMargin - endKeep)) - x;
  } else {
    x = start + req.lead;
    offset = -req.lead;
    n = (end - req.trail) - x;
  }
  // Margins larger than the sample would make the count negative.
  n = std::max<std::int64_t>(n, 0);
  record.loopsInFile = 0;
  record.loopsKept = 0;
  // The record may hold loops from earlier use, and slots not filled below must not keep them.
  ClearWavLoops(ctx, &record);
  const int kind =
      req.samplerType == kSamplerEmulatorII && sample.forwardBackward == 1 ? kLoopAlternating : kLoopForward;
  const int written = first + second;
  int slot = 0;
  // Takes the next free slot, so a second loop written alone lands in slot 0, where SelectWavLoop
  // and GetWavLoopFlags look. Both loops share one kind, and each slot carries the total as
  // kindCount.
  auto put = [&](std::int64_t loopStart, std::int64_t loopLength) {
    const SoundLoop placed = PlaceLoopOnSound(loopStart, loopLength, offset, n);
    WavLoop& loop = record.loops[kind][slot++];
    loop.used = 1;
    loop.kindCount = written;
    loop.start = static_cast<std::uint32_t>(placed.start);
    loop.end = static_cast<std::uint32_t>(placed.end);
  };
  if (first == 1) put(sample.loopStart, sample.loopLength);
  if (second == 1) put(sample.loop2Start, sample.loop2Length);
  record.loopsInFile = record.loopsKept = written;
  if (firstWritten != nullptr) *firstWritten = first;
  if (secondWritten != nullptr) *secondWritten = second;
  return InitResultRecord();
}

// Without a conversion or force, the slot's present loop points are only limited. Otherwise they
// are first reset to the full allowed range with loops off, then replaced by the file's loop if
// one is wanted and found.
ResultRecord FitWavLoopsToSendSlot(CallContext& ctx, SamplerType samplerType, int slot, const WavFileRecord& record,
                                   std::uint32_t startOffset, std::uint32_t extraLength, int takeLoops, int force,
                                   SampleSendRecord* send, int* changed) {
  if (send == nullptr || slot < 0 || static_cast<std::size_t>(slot) >= send->slots.size())
    return MakeResult(4925, 'F',
                      Format("Internal error. Sample send slot %d is missing. QORV can not continue", slot));
  const std::uint32_t frames = GetWavFrameCount(record);
  int lead = 0, trail = 0;
  ResultRecord r = EvaluateSample(ctx, samplerType, 0, &lead, &trail);
  if (!r.ok()) return r;
  std::uint32_t low = startOffset;
  const auto minimumBefore = static_cast<std::uint32_t>(GetMinSamplePoints(ctx, samplerType, 0) + lead);
  if (low < minimumBefore) low = minimumBefore;
  // With offset 0, 10000 frames, no extra length, a minimum of 4 and a trail of 2, high is 9994.
  std::uint32_t high =
      startOffset + frames + extraLength - static_cast<std::uint32_t>(GetMinSamplePoints(ctx, samplerType, 1) + trail);
  // Keeps the range at least one frame long when the minimums leave nothing between them.
  if (high <= low) high = low + 1;
  const auto shortest = static_cast<std::uint32_t>(GetMinSamplePoints(ctx, samplerType, 2));
  SampleSendSlot& s = send->slots[static_cast<std::size_t>(slot)];
  int didChange = 0;
  const bool convert = Prefs().ConvertLoopsTo == 1 && takeLoops != 0;
  if (convert || force == 1) {
    didChange = 1;
    s.loopOn = s.releaseLoop = s.alternatingLoop = 0;
    for (LoopPointPair& pair : s.loopPoints) pair = {low, high};
    if (convert) {
      std::uint32_t start = 0, end = 0;
      int kind = 0, found = 0;
      r = SelectWavLoop(ctx, record, &start, &end, &kind, &found);
      if (!r.ok()) return r;
      if (found == 1) {
        // Loop points in the file count from its first frame; those in the slot also include
        // startOffset.
        for (LoopPointPair& pair : s.loopPoints) pair = {start + startOffset, end + startOffset};
        s.loopOn = 1;
        if (Prefs().LoopTypeTarget == 1) s.releaseLoop = 1;
        if ((kind == kLoopBackward || kind == kLoopAlternating) && samplerType == kSamplerEmulatorII)
          s.alternatingLoop = 1;
      }
    }
  }
  // The order matters: the start is raised first, the end is then measured from it, and the limit
  // at high comes last and wins over the shortest length. With low 6, high 100 and shortest 32,
  // the pair 90 to 95 becomes 90 to 122, then 90 to 100.
  for (LoopPointPair& pair : s.loopPoints) {
    if (pair.start < low) {
      pair.start = low;
      didChange = 1;
    }
    if (pair.end < pair.start + shortest) {
      pair.end = pair.start + shortest;
      didChange = 1;
    }
    if (pair.end > high) {
      pair.end = high;
      didChange = 1;
    }
  }
  if (changed != nullptr) *changed = didChange;
  return r;
}

} // namespace qorv
