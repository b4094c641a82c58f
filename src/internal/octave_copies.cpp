#include "internal/octave_copies.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "base/format.h"
#include "catalogue/extensions.h"
#include "files/name_availability.h"
#include "internal/bank_fields.h"
#include "internal/family_tuning_ranges.h"
#include "internal/key_area_rules.h"
#include "internal/sample_settings.h"
#include "internal/sample_wav_lists.h"
#include "internal/stereo_passes.h"
#include "internal/wav_resample.h"
#include "wav/rate_fitting.h"
#include "wav/wav_file.h"
#include "wav/wav_records.h"

namespace qorv {

namespace {

// Room for a copy's WAV header and loops beside its points.
constexpr std::uint64_t kWavHeaderRoom = 4096;

// A rate moved by octaves.
std::int32_t OctaveRate(std::int32_t rate, int octaves) {
  return static_cast<std::int32_t>(std::lround(rate * std::ldexp(1.0, octaves)));
}

// Whether the family takes a rate as it takes `own`: both within its
// rates, or both beyond the same end of them (the bank stores such points
// at that end later, and keeps their loops whole there as it does the
// sample's).
bool SameSideOfTheRates(double rate, std::int32_t own, const SamplerTypeInfo& info) {
  const auto side = [&](double r) { return r < info.MinSampleRate ? -1 : r > info.MaxSampleRate ? 1 : 0; };
  return side(rate) == side(own);
}

// The rate a copy octaves away is written at where the family does not take
// its own (the points resampled to it): the sample's rate, moved so that its
// loop holds whole points there, where the family takes it as it takes the
// sample's (within its rates, or beyond the same end: 85 points at 48 kHz
// two octaves up, cut to 21 at 48 kHz, played 20.5 cents sharp on the Emax
// however it kept the 21 whole at 44.1 kHz after); cut to whole points at
// the sample's rate a loop plays off (85 points an octave up hold 42.5 at
// the sample's 44.1 kHz: 42 play 21 cents sharp). A loop of fewer
// than two points there stays as the sample's rate cuts it, and so does one
// that the cut moves by no more than kLoopCutCents less what the voice's
// fine tuning and the bank's own cut after (`storedCutCents`) add:
// resampled at another ratio the points sound otherwise in level, which is
// only worth a loop that plays off (24 points at 24,054 Hz two octaves
// down, 6,014 in whole Hz, came to 95.99 cut to 95, 18 cents sharp, and the
// Emax's 22,050 Hz then played them 20.7 sharp).
// The loop is the voice's (`loop`, its own where it keeps one at the
// sample's rate, else the sample's).
std::int32_t WrittenRate(CallContext& ctx, std::int32_t own, const SampleInfo& loop, std::int32_t declared,
                         const SamplerTypeInfo& info, double storedCutCents) {
  if (loop.loopOn != 1 || loop.loopLength < 2 || declared <= 0) return own;
  const std::int32_t length = loop.loopLength;
  const double exact = static_cast<double>(length) * own / declared;
  const std::int32_t cut = RescaleLoopLength(ctx, length, declared, own);
  if (cut >= 2 && std::abs(1200 * std::log2(exact / cut)) < kLoopCutCents - kTuningStepCents - storedCutCents)
    return own;
  std::int32_t best = own;
  for (const double whole : {std::floor(exact), std::ceil(exact)}) {
    if (whole < 2) continue;
    const double rate = std::ceil(static_cast<double>(declared) * whole / length);
    if (!SameSideOfTheRates(rate, own, info)) continue;
    const auto taken = static_cast<std::int32_t>(rate);
    if (RescaleLoopLength(ctx, length, declared, taken) != static_cast<std::int32_t>(whole)) continue;
    if (best == own || std::abs(taken - own) < std::abs(best - own)) best = taken;
  }
  return best;
}

// The copies made so far, by sample, octaves and rate, the samples' places and
// what naming new files needs.
struct CopyMaker {
  CopyMaker(CallContext& ctx, const InternalBank& bank, const WavRecordList& wavList) : names(ctx, wavList) {
    for (std::size_t i = 0; i < bank.samples.size(); ++i) {
      places.emplace(bank.samples[i].number, i);
      nextSample = std::max(nextSample, bank.samples[i].number + 1);
    }
  }
  WavCopyNames names;
  std::int32_t nextSample = 0;
  std::unordered_map<std::int32_t, std::size_t> places;
  std::map<std::tuple<std::int32_t, int, std::int32_t>, std::int32_t> copies;
  // What the bank cuts a copy's loop by after, where it stores the copy at a rate of its own.
  double storedCutCents = 0;
};

// Whether points `played` holds, resampled from 2^octaves their rate to
// `written`, come to fewer than two thirds of what their length does there,
// or to so few more that a step of the family's fine tuning may play them
// shorter still: a copy of a few points cut to whole ones (1.75 held as 1)
// plays a note that much shorter, and 1.5 held as 1, tuned 1.6 cents sharp
// by the steps, shorter than two thirds.
bool CopyCutsByAThird(CallContext& ctx, const SampleInfo& played, int octaves, std::int32_t written) {
  const std::int32_t declared = OctaveRate(played.sampleRate, octaves);
  if (declared <= 0 || written <= 0 || played.length < 1) return false;
  const std::int32_t kept = RescaleBySampleRate(ctx, played.length, declared, written);
  const double exact = static_cast<double>(played.length) * written / declared;
  return 3.0 * kept < 2 * exact * std::exp2(kTuningStepCents / 1200);
}

// The copy of the sample octaves away for a voice that plays `loop`, made
// once per rate it is written at: its number, -1 when its file could not
// be made (failure then holds why). `played` is what the voice plays of the
// sample (its own cut, or the sample).
std::int32_t CopyOf(CallContext& ctx, InternalBank& bank, WavRecordList& wavList, const SamplerTypeInfo& info,
                    CopyMaker& maker, std::size_t place, int octaves, const SampleInfo& loop, const SampleInfo& played,
                    ResultRecord& failure) {
  const InternalSample s = bank.samples[place];
  const std::int32_t rate = OctaveRate(s.sampleRate, octaves);
  // The points keep their number where the family takes the rate.
  const bool resample = rate < info.MinSampleRate || rate > info.MaxSampleRate;
  // A copy recorded at no rate (octaves below a rate of a few Hz) or
  // resampled to no point plays nothing, and one resampled octaves down
  // may take more points than a WAV file holds: the voice keeps its sample.
  if (rate < 1) return -1;
  // The rate is stated in whole Hz: octaves down to a few Hz it plays the
  // copy off its octaves (192 kHz 17 octaves down is 1.46 Hz, taken as 1:
  // 660 cents flat, its 727 points resampled to 140 million), so no copy is
  // made that its whole-Hz rate moves further than a loop's cut may.
  if (std::abs(1200 * std::log2(rate / (s.sampleRate * std::ldexp(1.0, octaves)))) > kLoopCutCents) return -1;
  const std::int32_t written = resample ? WrittenRate(ctx, s.sampleRate, loop, rate, info, maker.storedCutCents) : rate;
  // A loop resampled to fewer than two points plays as none: the copy would
  // play once what the voice holds, and the sample, held in tune as far as
  // the family goes, still holds it.
  if (resample && loop.loopOn == 1 && loop.loopLength >= 2 && RescaleLoopLength(ctx, loop.loopLength, rate, written) < 2)
    return -1;
  // Nor is a copy made whose resampling cuts what the voice plays by a
  // third: the sample keeps its points.
  if (resample && CopyCutsByAThird(ctx, played, octaves, written)) return -1;
  const auto known = maker.copies.find({s.number, octaves, written});
  if (known != maker.copies.end()) return known->second;
  if (resample) {
    const std::int64_t points = PlannedOctaveCopy(ctx, s, octaves, true, written).length;
    const std::uint64_t bytes = static_cast<std::uint64_t>(std::max<std::int64_t>(points, 0)) *
                                static_cast<std::uint64_t>(std::max(s.channels, 1)) * 2;
    if (points < 1 || points >= std::numeric_limits<std::int32_t>::max() || bytes + kWavHeaderRoom > kWavMaxFileSize)
      return -1;
    // A copy more points than the family's whole memory holds, even at its
    // highest rate, can never be placed: not worth its file.
    const double kept = static_cast<double>(points) * std::min(written, info.MaxSampleRate) / std::max(written, 1);
    if (info.MaxSamplePoints > 0 && kept > info.MaxSamplePoints) return -1;
  }
  std::string path;
  failure = WriteSampleWavAtRate(ctx, s, Format("O%d_%d", octaves + 8, s.number), rate, written, maker.names, wavList, &path);
  if (!failure.ok()) return -1;
  InternalSample copy = PlannedOctaveCopy(ctx, s, octaves, resample, written);
  copy.number = maker.nextSample++;
  copy.wavPath = path;
  copy.copyOctaves = octaves;
  copy.copyOf = s.number;
  maker.places.emplace(copy.number, bank.samples.size());
  bank.samples.push_back(copy);
  ++bank.sampleCount;
  maker.copies[{s.number, octaves, written}] = copy.number;
  return copy.number;
}

} // namespace

double LoopCutCents(CallContext& ctx, std::int32_t loop, std::int32_t rate, std::int32_t storedRate) {
  const double exact = static_cast<double>(loop) * storedRate / rate;
  return std::abs(1200 * std::log2(exact / std::max(1, RescaleBySampleRate(ctx, loop, rate, storedRate))));
}

WavCopyNames::WavCopyNames(CallContext& ctx, const WavRecordList& wavList) : taken(TakenWavPaths(ctx, wavList)) {
  for (const WavFileRecord& w : wavList) nextId = std::max(nextId, w.id + 1);
}

ResultRecord WriteSampleWavAtRate(CallContext& ctx, const InternalSample& sample, const std::string& base,
                                  std::int32_t declared, std::int32_t written, WavCopyNames& names,
                                  WavRecordList& wavList, std::string* path) {
  WavFileRecord source = NewWavRecord(ctx);
  source.path = sample.wavPath;
  source.name = GetFileNamePart(ctx, sample.wavPath, nullptr);
  ResultRecord r = ReadWavFile(ctx, 0, source);
  if (!r.ok()) return r;
  WavFileRecord target = NewWavRecord(ctx);
  int named = 0;
  r = MakeTemporaryWavName(ctx, base, names.taken, &target.name, &target.path, &named);
  if (!r.ok()) return r;
  target.id = names.nextId;
  target.bitsPerSample = 16;
  target.channels = source.channels;
  source.sampleRate = declared;
  target.sampleRate = written;
  r = PrepareWavForImport(ctx, source, target);
  if (!r.ok()) return r;
  wavList.push_back(target);
  names.taken.Add(target.path);
  names.nextId = std::max(names.nextId, target.id + 1);
  *path = target.path;
  return r;
}

int HeldTuningOctaves(const InternalVoice& voice, const FamilyTuningRange& range) {
  const std::int32_t cents = VoiceTuning(voice);
  if (!IsTuningHeldInRange(voice, range)) return 0;
  const int octaves = static_cast<int>(std::lround(cents / 1200.0));
  return std::abs(cents - 1200 * octaves) <= 600 ? octaves : 0;
}

InternalSample PlannedOctaveCopy(CallContext& ctx, const InternalSample& sample, int octaves, bool resample,
                                 std::int32_t written) {
  InternalSample taken = sample;
  taken.sampleRate = OctaveRate(sample.sampleRate, octaves);
  if (!resample) {
    // The copy keeps the points: those the conversion had them from are
    // moved by the octaves as well, so that what the copy loses at a
    // target's rate is measured at the pitch it plays, not the source's.
    if (!taken.resampledFrom.empty() && taken.resampledFromRate > 0)
      taken.resampledFromRate = OctaveRate(taken.resampledFromRate, octaves);
    return taken;
  }
  // Points taken as recorded at 2^octaves their rate sound that many
  // octaves away: the copy is the sample resampled from there back to its
  // own rate, or to `written`.
  InternalSample copy;
  RescaleSampleInfo(ctx, written > 0 ? written : sample.sampleRate, taken, &copy);
  return copy;
}

ResultRecord PlayHeldOctavesOnCopies(CallContext& ctx, InternalBank& bank, WavRecordList& wavList,
                                     SamplerType samplerType, std::vector<OctaveCopy>* made, double storedCutCents) {
  made->clear();
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, -1, &info);
  if (!r.ok()) return r;
  FamilyTuningRange range;
  r = GetTuningRangeForFamily(ctx, samplerType, -1, 0, kPresetKeyCount - 1, 0, 1, range);
  if (!r.ok()) return r;
  CopyMaker maker(ctx, bank, wavList);
  maker.storedCutCents = storedCutCents;
  std::unordered_set<std::int32_t> seen;
  for (std::size_t i = 0; i < bank.voices.size(); ++i) {
    // The first voice of a number is the one a slot names.
    if (!seen.insert(bank.voices[i].number).second) continue;
    const InternalVoice& v = bank.voices[i];
    const int octaves = v.status == kItemValid ? HeldTuningOctaves(v, range) : 0;
    const auto place = maker.places.find(VoiceSample(v));
    if (octaves == 0 || place == maker.places.end()) continue;
    const InternalSample& s = bank.samples[place->second];
    if (s.status != kItemValid || s.sampleRate <= 0 || s.wavPath.empty()) continue;
    // A voice's own cut is carried into the copy only when it lies in the sample's file.
    if (HasOwnSample(v) && v.ownSample.wavPath != s.wavPath) continue;
    const std::int32_t sampleEnd = s.start + s.length;
    ResultRecord failure = InitResultRecord();
    // (The copy added may move the bank's samples.)
    const std::int32_t rate = s.sampleRate;
    const bool ownLoop = HasOwnSample(v) && v.ownSample.sampleRate == s.sampleRate;
    const SampleInfo& played = HasOwnSample(v) && v.ownSample.sampleRate > 0 ? v.ownSample : s;
    const std::int32_t copy =
        CopyOf(ctx, bank, wavList, info, maker, place->second, octaves, ownLoop ? v.ownSample : s, played, failure);
    if (!failure.ok()) return failure;
    if (copy == -1) continue;
    InternalVoice& moved = bank.voices[i];
    made->push_back({static_cast<std::int32_t>(i), VoiceSample(moved), VoiceTuning(moved), moved.ownSample, moved.tuningCentsLeft});
    VoiceSample(moved) = copy;
    VoiceTuning(moved) -= 1200 * octaves;
    // The copy's rate stated in whole Hz moves its points off the octaves
    // (by up to kLoopCutCents): the voice takes that back.
    MoveVoiceTuning(moved, -1200 * std::log2(OctaveRate(rate, octaves) / (rate * std::ldexp(1.0, octaves))));
    if (HasOwnSample(moved) && moved.ownSample.sampleRate > 0) {
      const InternalSample& planned = bank.samples[maker.places.at(copy)];
      SampleInfo taken = moved.ownSample;
      taken.sampleRate = OctaveRate(taken.sampleRate, octaves);
      if (planned.sampleRate == taken.sampleRate)
        moved.ownSample = taken;
      else {
        // The copy's points are made of the whole sample: the cut plays
        // those of its own range (its rescaled start, cut down, began on a
        // point made of those before it).
        RescaleSampleInfo(ctx, planned.sampleRate, taken, &moved.ownSample);
        HoldCutToOwnPoints(ctx, taken, sampleEnd, planned.sampleRate, &moved.ownSample);
      }
      moved.ownSample.wavPath = planned.wavPath;
      moved.ownSample.copyOctaves = planned.copyOctaves;
      moved.ownSample.copyOf = planned.copyOf;
      moved.ownSample.copyOfStart = made->back().ownSample.start;
      moved.ownSample.copyOfLength = made->back().ownSample.length;
    }
  }
  return InitResultRecord();
}

void UndoOctaveCopies(InternalBank& bank, const std::vector<OctaveCopy>& made, const std::vector<bool>& undo) {
  for (std::size_t i = 0; i < made.size() && i < undo.size(); ++i) {
    if (!undo[i]) continue;
    InternalVoice& v = bank.voices[static_cast<std::size_t>(made[i].voice)];
    VoiceSample(v) = made[i].sample;
    VoiceTuning(v) = made[i].tuning;
    v.tuningCentsLeft = made[i].tuningLeft;
    v.ownSample = made[i].ownSample;
  }
}

std::vector<bool> OctaveCopiesToUndo(const InternalBank& before, const InternalBank& after,
                                     const std::vector<OctaveCopy>& made) {
  std::vector<bool> undo(made.size(), false);
  std::unordered_map<std::int32_t, std::size_t> madeOf;
  for (std::size_t i = 0; i < made.size(); ++i)
    madeOf.emplace(after.voices[static_cast<std::size_t>(made[i].voice)].number, i);
  for (std::size_t p = 0; p < after.presets.size() && p < before.presets.size(); ++p) {
    const InternalPreset* now = PresetOf(after.presets[p]);
    const InternalPreset* was = PresetOf(before.presets[p]);
    if (now == nullptr || was == nullptr || now->status < kItemUnused || was->status >= kItemUnused) continue;
    // The preset fitted without the copies: its voices play their samples.
    for (const InternalVoicegroup& g : now->voicegroups)
      for (const std::int32_t voice : {g.priVoice, g.secVoice}) {
        const auto at = madeOf.find(voice);
        if (voice != -1 && at != madeOf.end()) undo[at->second] = true;
      }
  }
  return undo;
}

} // namespace qorv
