#include "internal/loop_pitches.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/byte_access.h"
#include "base/format.h"
#include "internal/bank_fields.h"
#include "internal/item_status.h"
#include "internal/octave_copies.h"
#include "wav/rate_fitting.h"
#include "wav/wav_file.h"
#include "wav/wav_frames.h"

namespace qorv {

namespace {

// The loop a voice plays of its sample, in points: its own where it keeps
// one in the sample's file at its rate, else the sample's; 0 when it does
// not loop, -1 when its own settings lie elsewhere.
std::int32_t VoiceLoop(const InternalVoice& v, const InternalSample& s) {
  if (!HasOwnSample(v)) return s.loopOn == 1 ? s.loopLength : 0;
  if (v.ownSample.wavPath != s.wavPath || v.ownSample.sampleRate != s.sampleRate) return -1;
  return v.ownSample.loopOn == 1 ? v.ownSample.loopLength : 0;
}

// Of the rates each loop asks for, the one that plays the furthest of the
// loops nearest its pitch at the bank's rate; 0 where none plays it nearer
// than the sample's own rate does.
std::int32_t CommonLoopRate(CallContext& ctx, const InternalSample& s,
                            const std::map<std::int32_t, std::vector<std::size_t>>& loops, std::int32_t storedRate,
                            const LoopRateChoice& choose) {
  const auto worst = [&](std::int32_t rate) {
    double most = 0;
    for (const auto& [loop, voices] : loops)
      if (loop > 0) most = std::max(most, LoopCutCents(ctx, loop, rate, storedRate));
    return most;
  };
  std::int32_t best = 0;
  double nearest = worst(s.sampleRate);
  for (const auto& [loop, voices] : loops) {
    const std::int32_t rate = loop > 0 ? choose(s, loop) : 0;
    if (rate <= 0 || rate == s.sampleRate) continue;
    if (const double off = worst(rate); off < nearest) nearest = off, best = rate;
  }
  return best;
}

} // namespace

ResultRecord KeepLoopPitches(CallContext& ctx, InternalBank& bank, WavRecordList& wavList, std::int32_t copyMost,
                             std::int32_t storedRate, const LoopRateChoice& choose) {
  WavCopyNames names(ctx, wavList);
  std::int32_t nextSample = 0;
  for (const InternalSample& s : bank.samples) nextSample = std::max(nextSample, s.number + 1);
  const std::size_t count = bank.samples.size();
  // The voices of each sample number, in their order: a voice only ever moves
  // on to a copy's new number, so a list is still the voices that play the
  // number but for those moved (a bank of thousands would otherwise scan every
  // voice for every sample).
  std::unordered_map<std::int32_t, std::vector<std::size_t>> voicesOf;
  for (std::size_t v = 0; v < bank.voices.size(); ++v) voicesOf[VoiceSample(bank.voices[v])].push_back(v);
  for (std::size_t i = 0; i < count; ++i) {
    const InternalSample s = bank.samples[i];
    if (s.status != kItemValid || s.sampleRate <= 0 || s.wavPath.empty()) continue;
    // The voices by the loop they play.
    std::map<std::int32_t, std::vector<std::size_t>> loops;
    if (const auto playing = voicesOf.find(s.number); playing != voicesOf.end())
      for (const std::size_t v : playing->second)
        if (VoiceSample(bank.voices[v]) == s.number) loops[VoiceLoop(bank.voices[v], s)].push_back(v);
    // Voices that do not loop play the points at any rate their tuning
    // makes up for: they go with the one loop the others play.
    if (const auto once = loops.find(0); once != loops.end() && loops.size() == 2 && loops.rbegin()->first > 0) {
      std::vector<std::size_t>& looping = loops.rbegin()->second;
      looping.insert(looping.end(), once->second.begin(), once->second.end());
      std::sort(looping.begin(), looping.end());
      loops.erase(once);
    }
    // A copy octaves up holds few of its points at the bank's rate.
    const std::int32_t stored = storedRate > 0 ? RescaleBySampleRate(ctx, s.length, s.sampleRate, storedRate) : s.length;
    // Voices of loops of a sample too large to copy share the rate that
    // plays them all nearest their pitch.
    std::int32_t common = 0;
    if (loops.size() > 1 && stored > copyMost && storedRate > 0 && loops.begin()->first >= 0 &&
        (common = CommonLoopRate(ctx, s, loops, storedRate, choose)) > 0) {
      std::vector<std::size_t> all;
      for (const auto& [loop, voices] : loops) all.insert(all.end(), voices.begin(), voices.end());
      std::sort(all.begin(), all.end());
      const std::int32_t first = loops.begin()->first;
      loops = {{first, all}};
    }
    // Voices of one loop take the sample as it is; others a copy of their own.
    const bool inPlace = loops.size() == 1;
    for (const auto& [loop, voices] : loops) {
      const std::int32_t declared = common > 0 ? common : loop >= 0 ? choose(s, loop) : 0;
      if (declared <= 0 || declared == s.sampleRate || (!inPlace && stored > copyMost)) continue;
      std::string path;
      ResultRecord r = WriteSampleWavAtRate(ctx, s, Format("L%d_%d", s.number, loop), declared, declared, names, wavList, &path);
      if (!r.ok()) return r;
      // The copy keeps the points, only declared at another rate: what they
      // lose at the bank's rate is measured where they lie, at that rate, as
      // the bank's resampling takes them.
      std::int32_t number = s.number;
      if (inPlace) {
        bank.samples[i].sampleRate = declared;
        bank.samples[i].wavPath = path;
      } else {
        InternalSample copy = s;
        copy.number = number = nextSample++;
        copy.sampleRate = declared;
        copy.wavPath = path;
        bank.samples.push_back(copy);
        ++bank.sampleCount;
      }
      // Points taken at `declared` Hz sound that much higher than at their own rate.
      // The tuning takes the whole cents nearest what the voice should play
      // at, the fraction left carried on: a copy declared anew after its
      // sample was (16,000 Hz as 15,968, 32 times that as 532,832) kept
      // 3 of 3.47 cents and -73 of -72.51, and played 0.96 cents off it.
      const double cents = 1200 * std::log2(static_cast<double>(s.sampleRate) / declared);
      for (const std::size_t at : voices) {
        InternalVoice& v = bank.voices[at];
        VoiceSample(v) = number;
        MoveVoiceTuning(v, cents);
        if (HasOwnSample(v)) v.ownSample.sampleRate = declared, v.ownSample.wavPath = path;
      }
    }
  }
  return InitResultRecord();
}

bool PointsBeforeTheLoopTellAPitch(CallContext& ctx, const SampleInfo& sample) {
  if (sample.loopStart <= 0) return false;
  if (sample.sampleRate <= 0 || sample.start < 0 ||
      sample.start > std::numeric_limits<std::int32_t>::max() / 2 - sample.loopStart)
    return true;
  // At the lowest pitch heard (20 Hz) as long a run holds the periods.
  if (static_cast<double>(sample.loopStart) * 20 >= kPitchTellingPeriods * sample.sampleRate) return true;
  WavFileRecord record;
  if (sample.wavPath.empty() || !ReadWavFileAt(ctx, sample.wavPath, record).ok() || record.bitsPerSample != 16 ||
      record.channels < 1)
    return true;
  const auto count = static_cast<std::size_t>(sample.loopStart);
  std::vector<std::uint8_t> bytes(2 * count);
  const std::int32_t first = 2 * sample.start;
  const std::int32_t last = first + 2 * sample.loopStart - 1;
  if (!ReadWavFrames(ctx, nullptr, nullptr, record, 1, first, last, -1, bytes).ok()) return true;
  std::vector<double> points(count);
  ByteReader in(bytes);
  in.GetLeI16s(0, std::span<double>(points));
  double mean = 0;
  for (const double p : points) mean += p;
  mean /= static_cast<double>(count);
  std::vector<std::size_t> rises;
  for (std::size_t i = 1; i < count; ++i)
    if (points[i - 1] < mean && points[i] >= mean) rises.push_back(i);
  // Fewer than two rises: fewer than two periods.
  if (rises.size() < 2) return false;
  const double period = static_cast<double>(rises.back() - rises.front()) / static_cast<double>(rises.size() - 1);
  return static_cast<double>(count) / period >= kPitchTellingPeriods;
}

} // namespace qorv
