#include "internal/emu1/emu1_assembly.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "bank/sample_limits.h"
#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/extensions.h"
#include "catalogue/grouped_ids.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "internal/bank_fields.h"
#include "internal/emu1/emu1_fitting.h"
#include "internal/emu1/emu1_voice_words.h"
#include "internal/emu1/emu1_sample_size.h"
#include "internal/item_lookup.h"
#include "internal/numbered_names.h"
#include "internal/sample_settings.h"
#include "internal/sample_wav_lists.h"
#include "internal/target_names.h"
#include "internal/wav_resample.h"
#include "samplers/emu1/emu1_layout.h"
#include "samplers/emu1/emu1_parser.h"
#include "samplers/emu1/emu1_tuning.h"
#include "settings/preferences.h"
#include "wav/rate_fitting.h"
#include "wav/wav_file.h"
#include "wav/wav_temporary_files.h"

namespace qorv {

namespace {

// The deepest attenuation a voice's samples take: a SoundFont's own; the
// points of a full-scale sample under it are all code 0, silence.
constexpr long kEmuIDeepestCentibels = 1440;

constexpr std::array<std::int32_t, 8> kCutoffs{800, 2300, 5000, 9000, 14500, 18200, 19300, 20000};

std::int32_t P(const InternalVoice& v, int i) { return v.parameters[static_cast<std::size_t>(i)]; }

// The level a voice is heard at, which the samples take: its attenuation
// (in centibels where the source gives them finer than whole dB) and, under
// an envelope that reaches its sustain at once, halfway between its peak
// and its sustain, both below that attenuation. The samples take it as an
// exact factor: whole percentages of it stood 6 dB apart at 2% and ended
// at 1% (40 dB), so a voice attenuated by 35.1 dB played 4.9 dB quiet and
// one of 47 dB 7 dB loud. The whole decibels agree with the centibels, as
// the writer takes the centibels only where they do.
struct EmuIVoiceLevel {
  int decibels = 0;
  int centibels = 0;
};
EmuIVoiceLevel EmuILevelOf(CallContext&, const InternalVoice& v) {
  const std::int32_t db = P(v, kVoiceAttenuation), cb = v.attenuationCentibels;
  const bool fine = CentibelsStandFor(cb, db);
  double gain = std::pow(10.0, -(fine ? cb : 10 * std::max(db, 0)) / 200.0);
  if (std::int64_t{P(v, kVoiceAmpAttack)} + P(v, kVoiceAmpHold) + P(v, kVoiceAmpDecay) < 50) {
    const std::int32_t held = P(v, kVoiceAmpSustain), sustain = held < 0 ? 100000 : std::min(held, 100000);
    gain *= (100000.0 + sustain) / 200000.0;
  }
  EmuIVoiceLevel out;
  out.centibels = static_cast<int>(std::clamp<long>(std::lround(-200.0 * std::log10(gain)), 0, kEmuIDeepestCentibels));
  out.decibels = out.centibels / 10;
  return out;
}

std::uint8_t Letter(bool clamped, bool mismatched) {
  return clamped && mismatched ? kEmuIClampedAndMismatched
         : clamped             ? kEmuIClamped
         : mismatched          ? kEmuIMismatched
                               : kStatusValid;
}

// The rate to take a sample's points at so that a loop of `loop` points at
// `rate` comes to whole points at the Emulator I's rate: cut to the whole
// points below, it would play higher by what was cut. 0 where the loop
// comes within a cent of them as it is. Never below `rate`, so that the
// sample takes no more points than at `rate`.
std::int32_t WholeEmuILoopRate(CallContext& ctx, std::int32_t loop, std::int32_t rate) {
  if (loop < 2 || rate <= 0) return 0;
  const double exact = static_cast<double>(loop) * kEmuISampleRate / rate;
  const std::int32_t whole = RescaleBySampleRate(ctx, loop, rate, kEmuISampleRate);
  if (whole < 2 || std::abs(1200 * std::log2(exact / whole)) < 1) return 0;
  auto taken = static_cast<std::int32_t>(static_cast<std::int64_t>(loop) * kEmuISampleRate / whole);
  while (taken > rate && RescaleBySampleRate(ctx, loop, taken, kEmuISampleRate) < whole) --taken;
  return taken > rate && RescaleBySampleRate(ctx, loop, taken, kEmuISampleRate) == whole ? taken : 0;
}

// What the source plays on a key through a voicegroup, as an area takes
// its voice (the PRI, else the SEC): the sample's settings and the cents
// from the sample's own pitch. A slot that does not transpose plays on every
// key of its run what the run's first key plays: runKey is a key of that
// run. No sample where the voicegroup plays nothing.
struct SourceKeySound {
  const InternalVoice* voice = nullptr;
  const SampleInfo* sample = nullptr;
  int cents = 0;
};
SourceKeySound SourceKeySoundOf(CallContext& ctx, const InternalBank& bank, const InternalPreset& preset,
                                std::int32_t groupNumber, int key, int runKey) {
  SourceKeySound out;
  // Voicegroups and voices the conversion left out, whatever the reason,
  // are the source's all the same.
  const InternalVoicegroup* g = groupNumber == -1 ? nullptr : FindVoicegroup(ctx, preset, groupNumber);
  if (g == nullptr) return out;
  const bool pri = g->priVoice != -1;
  const std::int32_t number = pri ? g->priVoice : g->secVoice;
  const InternalVoice* v = number == -1 ? nullptr : FindVoice(ctx, bank, number, -1, -1);
  if (v == nullptr) return out;
  out.voice = v;
  out.sample = HasOwnSample(*v) ? &v->ownSample : FindSample(ctx, bank, VoiceSample(*v));
  const auto& slot = pri ? g->priSlot : g->secSlot;
  int from = key;
  if (slot[kSlotNonTranspose] != 0)
    for (from = runKey; from > 0 && preset.keyMap[static_cast<std::size_t>(from) - 1] == groupNumber;) --from;
  out.cents = P(*v, kVoiceTuning) + 100 * (from - slot[kSlotOriginalKey]);
  return out;
}

// The same points played the same way: a zone's own loop sounds another
// pitch where it holds.
bool SameSampleData(const SampleInfo& a, const SampleInfo& b) {
  return a.wavPath == b.wavPath && a.start == b.start && a.length == b.length && a.sampleRate == b.sampleRate &&
         a.loopOn == b.loopOn && (a.loopOn != 1 || (a.loopStart == b.loopStart && a.loopLength == b.loopLength));
}

// Voices that sound alike on their samples: the same envelopes, level,
// filter and the rest, whatever sample and tuning they name.
bool SameVoiceSound(const InternalVoice& a, const InternalVoice& b) {
  if (&a == &b) return true;
  auto pa = a.parameters, pb = b.parameters;
  for (const int i : {kVoiceSampleNumber, kVoiceOwnSampleUsed, kVoiceTuning}) {
    pa[static_cast<std::size_t>(i)] = 0;
    pb[static_cast<std::size_t>(i)] = 0;
  }
  return pa == pb && a.keyScaledEnvelope == b.keyScaledEnvelope && a.attenuationCentibels == b.attenuationCentibels;
}

// The report's pitch threshold: a key further off than this plays out of tune.
constexpr int kEmuIKeyOffCents = 20;

// How an area plays its voice's pitch: its tuning words (`cents` of area
// `area` of `count`, its keys `offset` from the preset's) and what its
// points play off the semitones they were taken by besides (`pointsOff`).
// An area whose voice follows the keys otherwise than its sound (the one
// mode all areas share) plays them the sound's way: on every key the pitch
// of `areaKey` (the area's original key), or from `sourceKey` a semitone a
// key, each with the voice's `tuning`.
struct EmuIAreaPlayedPitch {
  int count = 0, area = 0, offset = 0, cents = 0;
  double pointsOff = 0;
  bool otherMode = false, soundFixed = false;
  int areaKey = 0, sourceKey = 0, tuning = 0;
};

// The cents above its sample's own pitch that an area of another mode than
// its sound's plays on a key of the preset.
int OtherModeCents(const EmuIAreaPlayedPitch& pitch, int key) {
  return pitch.tuning + 100 * ((pitch.soundFixed ? pitch.areaKey : key - pitch.offset) - pitch.sourceKey);
}

// Whether keys low..top of an area that plays voicegroup groupNumber belong
// to another voicegroup or to none in the source; the area's off-key words
// receive the keys among them that the source plays with another sample or
// voice, or at another pitch of the same one (a key the source leaves
// silent plays what it may, but one whose zones were left out there, which
// the source sets up to play them, is off where the area plays a voice),
// at the pitch the area plays the key: the steps of its words and what its
// points play off take a key 19 cents from the area's own pitch 20.02 off.
bool JudgeEmuIAreaKeys(CallContext& ctx, const InternalBank& bank, const InternalPreset& preset,
                       std::int32_t groupNumber, int low, int top, const EmuIAreaPlayedPitch& pitch,
                       BankVoiceGroup& area) {
  const auto at = [&](int key) { return preset.keyMap[static_cast<std::size_t>(key)]; };
  const auto leftOut = [&](int key) {
    return std::any_of(preset.leftOutLayers.begin(), preset.leftOutLayers.end(),
                       [&](const LeftOutLayer& l) { return l.key == key; });
  };
  int own = low;
  while (own < top && at(own) != groupNumber) ++own;
  bool mismatched = false;
  std::int32_t off = 0, offPitch = 0;
  for (int key = low; key <= top; ++key) {
    if (at(key) == groupNumber) {
      // Played the sound's way, the group's own keys may play off its pitch.
      if (!pitch.otherMode) continue;
      const SourceKeySound wanted = SourceKeySoundOf(ctx, bank, preset, groupNumber, key, key);
      if (std::abs(OtherModeCents(pitch, key) - wanted.cents) > kEmuIKeyOffCents) {
        mismatched = true;
        off |= std::int32_t{1} << (key - low);
        offPitch |= std::int32_t{1} << (key - low);
      }
      continue;
    }
    mismatched = true;
    const SourceKeySound wanted = SourceKeySoundOf(ctx, bank, preset, at(key), key, key);
    const SourceKeySound played = SourceKeySoundOf(ctx, bank, preset, groupNumber, key, own);
    const std::int32_t bit = std::int32_t{1} << (key - low);
    if (wanted.sample == nullptr) {
      if (played.sample != nullptr && leftOut(key)) off |= bit;
      continue;
    }
    if (played.sample == nullptr || !SameSampleData(*played.sample, *wanted.sample) ||
        !SameVoiceSound(*played.voice, *wanted.voice)) {
      off |= bit;
    } else if (const double heard = pitch.count > 0 ? pitch.pointsOff + EmuIAreaKeyCentsOff(ctx, pitch.count, pitch.area,
                                                                                           pitch.cents, key - pitch.offset)
                                                  : 0;
               std::abs((pitch.otherMode ? OtherModeCents(pitch, key) : played.cents) + heard - wanted.cents) >
               kEmuIKeyOffCents) {
      off |= bit;
      offPitch |= bit;
    }
  }
  area.values[kEmuIAreaOffKeys] = off;
  area.values[kEmuIAreaOffPitchKeys] = offPitch;
  area.values[kEmuIAreaOffJudged] = 1;
  return mismatched;
}

// The cents a loop of `loop` points at `rate` plays off once cut to whole
// points at the Emulator I's rate: higher where points were cut, lower
// where one of fewer than 2 is held as the 2 the sampler loops at least.
double EmuILoopCentsOff(CallContext& ctx, std::int32_t loop, std::int32_t rate) {
  if (loop < 2 || rate <= 0) return 0;
  const double exact = static_cast<double>(loop) * kEmuISampleRate / rate;
  const std::int32_t whole = std::max(RescaleBySampleRate(ctx, loop, rate, kEmuISampleRate), 2);
  return 1200 * std::log2(exact / whole);
}

// The rate an area's voice takes its sample's points at, its tuning with
// what that rate's whole cents take back, and the cents its points play
// off the semitones they were taken by besides: a rate held to the whole
// Hz, a loop taken at the rate that makes it whole points (the tuning takes
// back its whole cents), or cut to whole points where the tuning cannot.
struct EmuIAreaPointsFit {
  std::int32_t taken = 0;
  int fitted = 0;
  double pointsOff = 0;
};
EmuIAreaPointsFit FitEmuIAreaPoints(CallContext& ctx, const SampleInfo& s, int semitones, int fitted, int count) {
  EmuIAreaPointsFit out{.taken = 0, .fitted = fitted, .pointsOff = 0};
  const std::int32_t rate = TransposedEmuISampleRate(s.sampleRate, semitones);
  if (s.loopOn == 1) {
    if (const std::int32_t taken = WholeEmuILoopRate(ctx, s.loopLength, rate); taken > 0) {
      const auto cents = static_cast<int>(std::lround(1200 * std::log2(static_cast<double>(taken) / rate)));
      int lowest = 0, highest = 0;
      GetEmuITuningLimits(count, &lowest, &highest);
      if (fitted - cents >= lowest && fitted - cents <= highest) out = {.taken = taken, .fitted = fitted - cents, .pointsOff = 0};
    }
  }
  const std::int32_t at = out.taken > 0 ? out.taken : rate;
  // A loop taken whole is still cut to the whole points below its exact
  // count (247.0099 points, 0.07 cents).
  if (s.loopOn == 1) out.pointsOff = EmuILoopCentsOff(ctx, s.loopLength, at);
  if (s.sampleRate > 0 && at > 0)
    out.pointsOff += 1200 * std::log2(static_cast<double>(at) / s.sampleRate) - 100.0 * semitones - (fitted - out.fitted);
  return out;
}

ResultRecord VoiceMissing(int code, std::int32_t number) {
  return MakeResult(code, 'F', Format("Voice %d is not found in the internal emu bank.", number));
}

ResultRecord SampleMissing(int code, std::int32_t number) {
  return MakeResult(code, 'F', Format("Sample %d is not found in the internal emu bank.", number));
}

} // namespace

void CutoffToEmuIFilter(CallContext&, std::int32_t cutoff, std::int32_t* setting) {
  std::int32_t s = 7;
  if (cutoff <= kCutoffs[0]) {
    s = 0;
  } else if (cutoff < kCutoffs[7]) {
    for (std::size_t i = 1; i < kCutoffs.size(); ++i)
      if (kCutoffs[i - 1] <= cutoff && cutoff < kCutoffs[i]) {
        s = cutoff - kCutoffs[i - 1] <= (kCutoffs[i] - kCutoffs[i - 1]) / 2 ? static_cast<std::int32_t>(i) - 1
                                                                           : static_cast<std::int32_t>(i);
        break;
      }
  }
  if (setting != nullptr) *setting = s;
}

void EmuIFilterToCutoff(CallContext&, std::int32_t setting, std::int32_t* cutoff) {
  if (cutoff != nullptr) *cutoff = setting >= 0 && setting <= 6 ? kCutoffs[static_cast<std::size_t>(setting)] : 20000;
}

ResultRecord ConvertSampleForEmuI(CallContext& ctx, std::int32_t sampleNumber, std::int32_t startAddress,
                                  const std::string& nameBase, SampleInfo s, BankSample* sample, WavFileRecord* wav,
                                  std::int32_t* size, int semitones, std::int32_t takenAt) {
  if (size != nullptr) *size = 0;
  // Points taken at a rate that many semitones above their own and resampled
  // to the Emulator I's rate sound that much higher there.
  const std::int32_t own = s.sampleRate;
  s.sampleRate = takenAt > 0 ? takenAt : TransposedEmuISampleRate(s.sampleRate, semitones);
  SampleInfo r27;
  RescaleSampleInfo(ctx, kEmuISampleRate, s, &r27);
  // The WAV file holds the frames from the sample's start on, so the sound
  // holds them from its first point: margins are taken with the start at 0.
  SampleInfo placed = r27;
  placed.start = 0;
  int lead = 0, tail = 0;
  (void)ComputeEmuILoopMargins(ctx, placed, 1, kEmuISamplerType, &lead, &tail); // never fails

  WavFileRecord source;
  InitWavRecord(ctx, &source);
  source.id = s.number;
  source.path = s.wavPath;
  source.name = GetFileNamePart(ctx, s.wavPath, nullptr);
  ResultRecord r = ReadWavFile(ctx, 1, source);
  if (!r.ok()) return r;
  if (takenAt > 0)
    source.sampleRate = source.sampleRate == own || own <= 0
                            ? takenAt
                            : static_cast<std::int32_t>(std::lround(static_cast<double>(source.sampleRate) * takenAt / own));
  else if (semitones != 0)
    source.sampleRate = TransposedEmuISampleRate(source.sampleRate, semitones);
  WavFileRecord target = source;
  target.id = wav != nullptr ? wav->id : 0;
  target.sampleRate = kEmuISampleRate;
  target.channels = 1;
  std::string name, path;
  int found = 0;
  r = FindTemporaryWavName(ctx, Format("%s_%d", nameBase.c_str(), sampleNumber), nullptr, &name, &path, &found);
  if (!r.ok()) return r;
  if (found != 1)
    return MakeResult(kNoUniqueGenerationNames);
  target.name = name;
  target.path = path;
  r = CopyWavRangeForImport(ctx, source, target, s.start, s.start + s.length - 1);
  if (!r.ok()) {
    (void)DeleteTemporaryFile(ctx, path);
    return r;
  }
  // What was written decides the sample's size, so that records and file agree.
  WavFileRecord written = target;
  r = ReadWavFile(ctx, 1, written);
  if (!r.ok()) {
    (void)DeleteTemporaryFile(ctx, path);
    return r;
  }
  const std::int32_t frames = static_cast<std::int32_t>(GetWavFrameCount(written));
  // The reader takes a sound's slot of fewer than 6 points for an empty one,
  // and its voice for none: a sample that keeps fewer gets silent points
  // after it.
  constexpr std::int32_t kShortestSlot = 6;
  // A loop of 2 points after at least one lies within the sound's points
  // (below): a sound of fewer gets silent points before it.
  const bool looped = s.loopOn == 1 && s.loopLength >= 2;
  if (looped) lead += std::max(0, 3 - (lead + frames));
  // A loop whose rescaled end lies a point past the copy's last, its start
  // already at the first point, would be cut to fit and play higher: a
  // silent point before the sound lets it move back whole.
  if (looped && r27.loopLength <= frames) lead += std::max(0, r27.loopLength + 1 - (lead + frames));
  tail += std::max(0, kShortestSlot - (lead + frames + tail));
  const std::int32_t points = lead + frames + tail;

  BankSample& out = *sample;
  out.number = sampleNumber;
  out.auxNumber = s.sourceNumber;
  out.start = startAddress;
  out.end = startAddress + points;
  out.leadPoints = lead;
  out.tailPoints = tail;
  out.rate = kEmuISampleRate;
  // A loop of fewer than 2 points holds nothing: the source plays once.
  out.sustainLoop = looped ? 1 : 0;
  out.releaseLoop = out.backward = out.forwardBackward = out.truncated = 0;
  out.loop2Start = out.loop2Length = 0;
  out.status = kStatusValid;
  out.sourceText = path;
  if (out.sustainLoop == 1) {
    // The loop counts from the sample's first point, margin included. It
    // ends by the sound's last point: the silent points after it, played
    // in the loop, would sound at every pass. One that the resampling took
    // past there moves back whole, keeping its pitch, as far as the first
    // point lets it.
    const std::int32_t maxEnd = lead + frames;
    std::int32_t start = std::max(lead + r27.loopStart, 1);
    std::int32_t length = std::max(r27.loopLength, 2);
    if (start + length > maxEnd) {
      start = std::max(maxEnd - length, 1);
      length = std::max(maxEnd - start, 2);
    }
    out.loopStart = start;
    out.loopLength = length;
  } else {
    // The no-loop marker: a 2-point loop four points before the end.
    out.loopStart = points - 4;
    out.loopLength = 2;
  }
  if (wav != nullptr) {
    const std::int32_t id = wav->id;
    *wav = written;
    wav->id = id;
  }
  if (size != nullptr) *size = points;
  return InitResultRecord();
}

namespace {

// The sound's mode, by its areas' votes: whether it plays one pitch on
// every key of each area.
bool EmuISoundPlaysOnePitch(CallContext& ctx, const InternalBank& bank, const InternalPreset& preset,
                            const EmuIAreaList& groups, int count) {
  int voiced = 0, fixedVotes = 0;
  for (int k = 0; k < count; ++k) {
    const std::int32_t groupNumber = groups[static_cast<std::size_t>(k)];
    const InternalVoicegroup* g = groupNumber == -1 ? nullptr : FindVoicegroup(ctx, preset, groupNumber);
    if (g == nullptr || g->status != kItemValid || (g->priVoice == -1 && g->secVoice == -1)) continue;
    const InternalVoice* v = FindVoice(ctx, bank, g->priVoice != -1 ? g->priVoice : g->secVoice, -1, -1);
    if (v == nullptr || v->status != kItemValid) continue;
    ++voiced;
    fixedVotes += (g->priVoice != -1 ? g->priSlot : g->secSlot)[kSlotNonTranspose] != 0 ? 1 : 0;
  }
  return fixedVotes > voiced / 2;
}

// The key an area's voice of the other mode than its sound's is fitted
// from (EmuIAreaRootKey gives `sourceKey` for its own mode), so that it
// plays its pitch on one key of its area: the original key where the group
// holds it, else the group's first key there.
int OtherModeSourceKey(CallContext& ctx, const InternalPreset& preset, std::int32_t groupNumber,
                       const std::array<std::int32_t, kVoiceSlotWords>& slot, int count, int area, int offset,
                       int sourceKey) {
  const int areaKey = GetEmuIKeyArea(ctx, count, area, kEmuIFieldOriginalKey);
  const int low = GetEmuIKeyArea(ctx, count, area, kEmuIFieldLowKey) + offset;
  const int high = GetEmuIKeyArea(ctx, count, area, kEmuIFieldHighKey) + offset;
  const auto mapped = [&](int key) {
    return key >= 0 && key < kPresetKeyCount && preset.keyMap[static_cast<std::size_t>(key)] == groupNumber;
  };
  int played = areaKey + offset;
  if (!mapped(played))
    for (int key = low; key <= high; ++key)
      if (mapped(key)) {
        played = key;
        break;
      }
  return sourceKey + (slot[kSlotNonTranspose] != 0 ? 1 : -1) * (played - offset - areaKey);
}

} // namespace

ResultRecord BuildEmuISound(CallContext& ctx, const InternalBank& bank, const EmuISelection& selection,
                            int soundNumber, int soundIndex, int bothInOne, std::int32_t firstSample,
                            const InternalPreset& preset, BankPreset* sound, EmuISoundVoices& voices) {
  BankPreset& out = *sound;
  ResetPresetRecord(ctx, soundNumber, &out);
  out.params.fill(0);
  voices = {};
  std::array<std::int32_t, 6> numbers = voices.numbers;
  std::array<std::int32_t, 6> areaList = voices.areaVoices;
  out.name = Format("%s_%c", FitTextToWidth(ctx, preset.name, 10, 0, 1).c_str(), soundIndex == 0 ? 'L' : 'U');
  MakeGroupedId(ctx, preset.sourceNumber, soundIndex, &out.auxNumber);
  out.status = kStatusValid;

  EmuIKeyAreaFit fit;
  ResultRecord r = FitEmuIKeyAreas(ctx, bank, preset.number, 1, bothInOne == 1 ? 2 : soundIndex, selection, &fit);
  if (!r.ok()) return r;
  const int lowerCount = fit.counts[0], upperCount = fit.counts[1];
  const EmuIAreaList &lower = fit.areas[0], &upper = fit.areas[1];
  const std::array<int, 2>& resampled = fit.resampled;
  const int count = soundIndex == 0 ? lowerCount : upperCount;
  const int resample = resampled[soundIndex == 0 ? 0 : 1];
  std::array<int, 6> semitones{};
  std::array<std::int32_t, 6> takenAt{};
  const EmuIAreaList& groups = soundIndex == 0 ? lower : upper;
  const int offset = soundIndex == 0 ? 0 : kEmuIUpperShift;

  const int areas = count == 0 ? 1 : count;
  r = BuildEmuIKeyAreas(ctx, areas, &out.voiceGroups, &out.keyMap);
  if (!r.ok()) return r;
  int made = 0, nonTranspose = 0, solo = 0, release = 0;
  bool anyClamp = false, anyMismatch = false;
  const bool soundFixed = EmuISoundPlaysOnePitch(ctx, bank, preset, groups, count);
  for (int k = 0; k < count; ++k) {
    BankVoiceGroup& area = out.voiceGroups[static_cast<std::size_t>(k)];
    const std::int32_t groupNumber = groups[static_cast<std::size_t>(k)];
    bool clamped = false, mismatched = false;
    EmuIAreaPlayedPitch areaPitch;
    if (groupNumber != -1) {
      const InternalVoicegroup* g = FindVoicegroup(ctx, preset, groupNumber);
      if (g == nullptr || g->status != kItemValid)
        return MakeResult(1294, 'F', Format("Key area %d is not found in preset %d of the internal emu bank.",
                                            groupNumber, preset.number));
      const bool pri = g->priVoice != -1;
      const std::int32_t voiceNumber = pri ? g->priVoice : g->secVoice;
      const auto& slot = pri ? g->priSlot : g->secSlot;
      areaList[static_cast<std::size_t>(k)] = voiceNumber;
      if (voiceNumber != -1) {
        const InternalVoice* v = FindVoice(ctx, bank, voiceNumber, -1, -1);
        if (v == nullptr || v->status != kItemValid) return VoiceMissing(1295, voiceNumber);
        int sourceKey = EmuIAreaRootKey(ctx, preset, *g, slot, *v, count, k + 1, offset);
        nonTranspose += slot[kSlotNonTranspose] != 0 ? 1 : 0;
        const bool otherMode = (slot[kSlotNonTranspose] != 0) != soundFixed;
        const int areaKey = GetEmuIKeyArea(ctx, count, k + 1, kEmuIFieldOriginalKey);
        EmuIAreaPitch fit;
        r = FitEmuIAreaPitch(ctx, count, k + 1, sourceKey, P(*v, kVoiceTuning), resample, fit);
        if (!r.ok()) return r;
        if (otherMode) {
          const int moved = OtherModeSourceKey(ctx, preset, groupNumber, slot, count, k + 1, offset, sourceKey);
          EmuIAreaPitch movedFit;
          r = FitEmuIAreaPitch(ctx, count, k + 1, moved, P(*v, kVoiceTuning), resample, movedFit);
          if (!r.ok()) return r;
          // The fitting reckoned the sample's size with the copy of the
          // unmoved key: the moved one is taken where it plays that copy.
          if (movedFit.semitones == fit.semitones) sourceKey = moved, fit = movedFit;
        }
        semitones[static_cast<std::size_t>(made)] = fit.semitones;
        int fitted = fit.fitted;
        // A pitch that follows the keys by another step than the Emulator
        // I's semitone plays off on the area's other keys.
        clamped = fit.inRange == 0 || v->keyScaledPitch != 0;
        const EmuIVoiceLevel level = EmuILevelOf(ctx, *v);
        const SampleInfo* settings = HasOwnSample(*v) ? &v->ownSample : nullptr;
        if (settings == nullptr) {
          const InternalSample* bs = FindSample(ctx, bank, VoiceSample(*v));
          if (bs == nullptr || bs->status != kItemValid) return SampleMissing(1296, VoiceSample(*v));
          settings = bs;
        }
        // What the points play off (a loop cut to whole points that the
        // tuning does not take back) plays on each key with the step its
        // pitch value rounds it by.
        const EmuIAreaPointsFit points = FitEmuIAreaPoints(ctx, *settings, fit.semitones, fitted, count);
        fitted = points.fitted;
        takenAt[static_cast<std::size_t>(made)] = points.taken;
        const EmuIKeyCentsSpan keys = EmuIAreaKeysCentsOff(ctx, count, k + 1, fitted);
        if (std::max(std::abs(points.pointsOff + keys.below), std::abs(points.pointsOff + keys.above)) > kEmuIKeyOffCents)
          clamped = true;
        areaPitch = {.count = count,
                     .area = k + 1,
                     .offset = offset,
                     .cents = fitted,
                     .pointsOff = points.pointsOff,
                     .otherMode = otherMode,
                     .soundFixed = soundFixed,
                     .areaKey = areaKey,
                     .sourceKey = sourceKey,
                     .tuning = P(*v, kVoiceTuning)};
        // A voice from an Emulator I sound votes with that sound's flag;
        // others by their release, when the preference converts it.
        if (v->naturalRelease >= 0)
          release += v->naturalRelease == 1 ? 1 : 0;
        else if (Prefs().NaturalReleaseConversion == 1 && settings->sampleRate > 0 &&
            P(*v, kVoiceAmpRelease) >= static_cast<std::int64_t>(settings->length - settings->start) * 8000 /
                                           (static_cast<std::int64_t>(settings->sampleRate) * 10))
          ++release;
        BankVoice voice;
        r = InitVoiceRecord(ctx, made, &voice);
        if (!r.ok()) return r;
        voice.params.fill(0);
        voice.auxNumber1 = v->sourcePresetNumber;
        voice.auxNumber2 = v->sourceVoiceNumber;
        voice.params[kEmuIVoiceTuning] = fitted;
        voice.params[kEmuIVoiceOriginalKey] = fit.originalKey;
        voice.params[kEmuIVoiceSample] = firstSample + made;
        voice.params[kEmuIVoiceAttenuation] = level.decibels;
        voice.params[kEmuIVoiceAttenuationCb] = level.centibels;
        // As ConvertSampleForEmuI takes them.
        voice.params[kEmuIVoiceTakenRate] = takenAt[static_cast<std::size_t>(made)] > 0
                                                ? takenAt[static_cast<std::size_t>(made)]
                                                : TransposedEmuISampleRate(settings->sampleRate, fit.semitones);
        CutoffToEmuIFilter(ctx, P(*v, kVoiceFilterCutoff), &voice.params[kEmuIVoiceCutoff]);
        voice.status = clamped ? kEmuIClamped : kStatusValid;
        solo += P(*v, kVoiceKeyboardSolo) > 0 ? 1 : 0;
        out.voices.push_back(voice);
        area.values[kEmuIAreaVoice] = made;
        area.values[kEmuIAreaOriginalKey] = fit.originalKey;
        numbers[static_cast<std::size_t>(made)] = v->number;
        ++made;
      }
      // The upper sound's last area plays the keyboard's top key too.
      const int top = area.values[kEmuIAreaHighKey] + offset + (soundIndex == 1 && k == count - 1 ? 1 : 0);
      mismatched = JudgeEmuIAreaKeys(ctx, bank, preset, groupNumber, area.values[kEmuIAreaLowKey] + offset, top, areaPitch, area);
    }
    area.status = Letter(clamped, mismatched);
    anyClamp = anyClamp || clamped;
    anyMismatch = anyMismatch || mismatched;
  }
  const int half = made / 2;
  out.params[kEmuISoundMultiSample] = 1;
  out.params[kEmuISoundMode] = nonTranspose > half ? 2 : solo > half ? 1 : 0;
  out.params[kEmuISoundNaturalRelease] = release > half ? 1 : 0;
  out.params[kEmuISoundAreaCount] = areas;
  out.params[kEmuISoundAreaCountAgain] = areas;
  out.params[kEmuISoundVoiceCount] = made;
  out.status = Letter(anyClamp, anyMismatch);
  voices = {.numbers = numbers, .areaVoices = areaList, .semitones = semitones, .takenAt = takenAt, .count = made};
  return InitResultRecord();
}

namespace {

// The made bank's sizes, counts and the address tables of its sounds and
// their key-area voices.
void SetEmuIBankLayout(BankRecord& out, std::int32_t ordinal, int soundMode, std::int32_t totalPoints,
                       std::int32_t totalVoices, std::int32_t lowerVoices) {
  out.bankNumber = ordinal;
  out.samplerCode = kEmuISamplerCode;
  out.diskNumber = 99;
  out.totalSampleBytes = totalPoints;
  out.bankSize = soundMode == 0 ? kEmuIBankSize : soundMode == 4 ? kEmuIImageSize : kEmuISoundSize;
  out.sampleCount = totalVoices;
  out.voiceCount = lowerVoices;
  out.presetCount = static_cast<std::int32_t>(out.presets.size());
  out.sequenceCount = 0;
  out.sequenceDataSize = 0;
  out.requiredDisks = 1;
  out.presetAddress.fill(0);
  out.sequenceAddress.fill(0);
  out.voiceAddress.fill(0);
  std::size_t entry = 0;
  for (std::size_t si = 0; si < out.presets.size(); ++si) {
    out.presetAddress[si] = static_cast<std::int32_t>(si) * kEmuISoundSize;
    const BankPreset& sound = out.presets[si];
    for (std::size_t a = 0; a < sound.voiceGroups.size() && entry < out.voiceAddress.size(); ++a)
      if (sound.voiceGroups[a].values[kEmuIAreaVoice] != kEmuINone)
        out.voiceAddress[entry++] = 20 + 16 * static_cast<std::int32_t>(a) + out.presetAddress[si];
  }
}

// Each bank made from firstBank on gets its target file: numbered from
// the naming's first number (else by bank) unless it is the only one.
void PlaceEmuIBankFiles(CallContext& ctx, const TargetNamingRecord& naming, ImageType writtenImageType,
                        BankPointerList& banks, std::size_t firstBank) {
  const std::size_t made = banks.size() - firstBank;
  for (std::size_t i = 0; i < made; ++i) {
    BankRecord& b = banks[firstBank + i];
    const std::int32_t number =
        naming.firstNumber == -1 ? b.bankNumber : naming.firstNumber + static_cast<std::int32_t>(i);
    const std::string fileName = made < 2 && naming.alwaysNumber != 1
                                     ? Format("%s.%s", naming.baseName.c_str(), naming.extension.c_str())
                                     : Format("%s_%d.%s", naming.baseName.c_str(), number, naming.extension.c_str());
    LocationRecord location = NewLocation(ctx);
    location.slot = b.bankNumber;
    location.status = 1;
    location.name = fileName;
    location.fullPath = Format("%s%s", naming.folder.c_str(), fileName.c_str());
    location.imageType = writtenImageType;
    b.locations = {location};
  }
}

} // namespace

ResultRecord AssembleEmuIBanks(CallContext& ctx, const InternalBank& bank, const TargetNamingRecord& naming,
                               const EmuIAssemblyRequest& request, BankPointerList* banks, WavRecordList& wavs,
                               EmuIConversionCounts& counts) {
  const EmuISelection& selection = request.selection;
  const int soundMode = request.soundMode;
  const ImageType writtenImageType = request.writtenImageType;
  const int progressShare = request.progressShare, progressFlag = request.progressFlag;
  const int progressLevel = request.progressLevel, progressStep = request.progressStep;
  counts = {};
  const bool lowerOn = soundMode != 2, upperOn = soundMode != 1;
  const int passes = soundMode == 3 ? 2 : 1;
  const int bothInOne = soundMode == 0 || soundMode == 4 ? 1 : 0;
  std::string longName;
  ResultRecord r = GetSamplerTypeName(ctx, kEmuISamplerType,
                                      {.wording = kLongCapitalsWording},
                                      nullptr, &longName, nullptr);
  if (!r.ok()) return r;
  if (bank.status >= kItemUnused)
    return MakeResult(1823, 'E',
                      Format("Bank %s can not be translated because none of its presets or samples are valid, or "
                             "because all presets contain at least one invalid object, or because none of its presets "
                             "and samples can be compressed into one or more %s banks. Sorry...",
                             bank.sourceName.c_str(), longName.c_str()));
  const bool pairOk =
      (soundMode == 0 && writtenImageType == kImageTypeEmuIBank) ||
      (soundMode >= 1 && soundMode <= 3 && writtenImageType == kImageTypeEmuIHalfBank) ||
      (soundMode == 4 && (writtenImageType == kImageTypeEmuIFloppyImage || writtenImageType == kImageTypeEmuIHxcImage));
  if (!pairOk)
    return MakeResult(2170, 'F',
                      Format("Inconsistency error. The target image type of bank %s is not valid. Reasoncode is %d/%d",
                             bank.name.c_str(), soundMode, writtenImageType.value()));
  std::int32_t valid = 0;
  for (const PresetNode& node : bank.presets)
    if (const InternalPreset* p = PresetOf(node); p != nullptr && p->status == kItemValid) ++valid;
  const std::int32_t total = valid * passes;
  if (progressFlag != 0)
    BeginProgressStep(ctx, progressLevel, progressStep + 1, static_cast<double>(total) + 0.1, progressShare);

  const WavRecordList given = wavs;
  const std::size_t firstBank = banks->size();
  std::vector<std::string> madeFiles;
  auto failed = [&](const ResultRecord& failure) {
    DropTemporaryFiles(ctx, madeFiles);
    wavs = given;
    counts.bankCount = 0;
    counts.wavCount = 0;
    return failure;
  };
  if (wavs.empty()) wavs.push_back(NewWavRecord(ctx));
  bool useHead = wavs.size() == 1 && wavs.front().path.empty();
  std::int32_t ordinal = 0, wavId = 0;
  bool clampSeen = false;
  for (int pass = 1; pass <= passes; ++pass) {
    for (const PresetNode& node : bank.presets) {
      const InternalPreset* preset = PresetOf(node);
      if (preset == nullptr || preset->status != kItemValid) continue;
      ++ordinal;
      banks->push_back(NewBankRecord(ctx));
      BankRecord& out = banks->back();
      const int namingIndex = bothInOne == 1 ? 0 : soundMode == 3 ? pass : soundMode == 2 ? 2 : 1;
      std::string name;
      r = MakeTargetPresetName(ctx,
                               {.targetSamplerType = kEmuISamplerType,
                                .targetImageType = naming.targetImageType,
                                .sourceBankName = &bank.name,
                                .sourcePresetName = &preset->name,
                                .sourcePresetNumber = preset->sourceNumber,
                                .bankSequence = ordinal,
                                .bankCount = total,
                                .ruleCode = naming.ruleCode,
                                .useCurrentPreset = naming.useCurrentPreset,
                                .bankSuffixStyle = naming.bankSuffixStyle,
                                .emuIHalf = namingIndex,
                                .sourceKind = naming.sourceKind},
                               {.name = &name});
      if (!r.ok()) return failed(r);
      out.name = name;
      std::string shortName;
      MakeNumberedTargetName(ctx, 0, kSamplerWav, kEmuISamplerType, &name, &shortName);
      out.presetName = shortName;

      std::vector<int> sounds;
      if (soundMode == 3) sounds.push_back(pass - 1);
      else {
        if (lowerOn) sounds.push_back(0);
        if (upperOn) sounds.push_back(1);
      }
      std::int32_t totalPoints = 0, totalVoices = 0, lowerVoices = 0;
      for (int soundIndex : sounds) {
        out.presets.push_back(NewPresetRecord(ctx));
        const int soundNumber = static_cast<int>(out.presets.size()) - 1;
        EmuISoundVoices voices;
        const std::int32_t firstSample = static_cast<std::int32_t>(out.samples.size());
        r = BuildEmuISound(ctx, bank, selection, soundNumber, soundIndex, bothInOne, firstSample, *preset,
                           &out.presets.back(), voices);
        if (!r.ok()) return failed(r);
        const std::int32_t made = voices.count;
        const std::array<std::int32_t, 6>& voiceNumbers = voices.numbers;
        const BankPreset& sound = out.presets.back();
        if (sound.status == kEmuIClamped || sound.status == kEmuIClampedAndMismatched) clampSeen = true;
        if (soundIndex == 0 || (soundMode >= 1 && soundMode <= 3)) lowerVoices = made;
        totalVoices += made;
        std::int32_t address = 0;
        for (std::int32_t i = 0; i < made; ++i) {
          const std::int32_t voiceNumber = voiceNumbers[static_cast<std::size_t>(i)];
          const InternalVoice* v = FindVoice(ctx, bank, voiceNumber, -1, -1);
          if (v == nullptr || v->status != kItemValid) return failed(VoiceMissing(1297, voiceNumber));
          SampleInfo settings;
          if (HasOwnSample(*v)) {
            settings = v->ownSample;
          } else {
            const InternalSample* s = FindSample(ctx, bank, VoiceSample(*v));
            if (s == nullptr || s->status != kItemValid) return failed(SampleMissing(1298, VoiceSample(*v)));
            settings = *s;
          }
          BankSample sample;
          r = InitSampleRecord(ctx, firstSample + i, &sample);
          if (!r.ok()) return failed(r);
          WavFileRecord* wav = nullptr;
          if (useHead) {
            wav = &wavs.front();
            useHead = false;
          } else {
            wavs.push_back(NewWavRecord(ctx));
            wav = &wavs.back();
          }
          wav->id = wavId;
          std::int32_t size = 0;
          r = ConvertSampleForEmuI(ctx, firstSample + i, address, shortName, settings, &sample, wav, &size,
                                   voices.semitones[static_cast<std::size_t>(i)], voices.takenAt[static_cast<std::size_t>(i)]);
          if (!r.ok()) return failed(r);
          madeFiles.push_back(sample.sourceText);
          out.samples.push_back(sample);
          ++wavId;
          address += size;
          totalPoints += size;
        }
      }
      SetEmuIBankLayout(out, ordinal, soundMode, totalPoints, totalVoices, lowerVoices);
      if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, ordinal);
    }
  }
  if (wavId == 0) wavs = given;
  const std::size_t made = banks->size() - firstBank;
  PlaceEmuIBankFiles(ctx, naming, writtenImageType, *banks, firstBank);
  counts = {.bankCount = static_cast<std::int32_t>(made), .wavCount = wavId, .tuningFlag = clampSeen ? 0 : 1};
  return InitResultRecord();
}

} // namespace qorv
