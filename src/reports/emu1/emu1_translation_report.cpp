#include "reports/emu1/emu1_translation_report.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <span>
#include <unordered_set>
#include <utility>

#include "bank/parameter_encodings.h"
#include "bank/sample_codecs.h"
#include "base/format.h"
#include "catalogue/grouped_ids.h"
#include "catalogue/sample_rates.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "internal/bank_fields.h"
#include "samplers/emu1/emu1_layout.h"
#include "samplers/emu1/emu1_writer.h"
#include "records/item_origin_refs.h"
#include "reports/resampled_copy_loss.h"
#include "reports/sample_rate_loss.h"
#include "samplers/emu1/emu1_tuning.h"
#include "wav/rate_fitting.h"

namespace qorv {

namespace {

// The internal voice's words its level is heard by: its envelope's
// attack, hold and decay (ms), its sustain (thousandths of a percent), its
// attenuation (dB).
constexpr int kHeardAttack = 0, kHeardHold = 1, kHeardDecay = 2, kHeardSustain = 3, kHeardAttenuation = 25;

// Merged for the stereo to mono conversion, or replaced by the stereo
// handling: both live on in another item.
constexpr std::int32_t kEmuIMergedItem = 514;

bool IsEmuIUntranslated(std::int32_t status) {
  return status != kItemValid && status != kEmuIMergedItem && status != kItemReplacedByStereo;
}

// Every untranslated item once, with no grouping by source.
UntranslatedItems CollectEmuIUntranslated(const InternalBank& bank, int sourceCode) {
  UntranslatedItems items;
  for (const PresetNode& node : bank.presets)
    if (node.preset.has_value() && IsEmuIUntranslated(node.preset->status)) items.presets.push_back(&*node.preset);
  for (const InternalSample& s : bank.samples)
    if (IsEmuIUntranslated(s.status)) items.samples.push_back(&s);
  if (sourceCode != kReportSourceSf2)
    for (const InternalVoice& v : bank.voices)
      if (IsEmuIUntranslated(v.status)) items.voices.push_back(&v);
  return items;
}

// The keys as runs "first-->last", joined by ", ", in at most `width`
// characters where one run fits: the runs nearest each other are joined
// into one until they fit, so that every key stays named.
std::string EmuIKeysOnOneLine(CallContext& ctx, std::vector<std::int32_t> keys, int width) {
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  std::vector<std::pair<std::int32_t, std::int32_t>> runs;
  for (const std::int32_t key : keys)
    if (!runs.empty() && runs.back().second + 1 == key) runs.back().second = key;
    else runs.emplace_back(key, key);
  for (;;) {
    std::string text;
    for (const auto& [first, last] : runs)
      text += Format("%s%s-->%s", text.empty() ? "" : ", ", NoteName(ctx, first).c_str(), NoteName(ctx, last).c_str());
    if (runs.size() < 2 || static_cast<int>(text.size()) <= width) return text;
    std::size_t nearest = 0;
    for (std::size_t i = 1; i + 1 < runs.size(); ++i)
      if (runs[i + 1].first - runs[i].second < runs[nearest + 1].first - runs[nearest].second) nearest = i;
    runs[nearest].second = runs[nearest + 1].second;
    runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(nearest) + 1);
  }
}

std::string EmuISoundLine(CallContext& ctx, const ReportFrame& frame, const BankPreset& sound) {
  std::string line;
  FormatEmuISoundName(ctx, sound.number, 1, frame.halvesSwapped, &line);
  std::int32_t preset = -1, part = -1;
  if (frame.sourceCode == kReportSourceEmuI) {
    line = Format("%s (original: %s)", line.c_str(), ReportEmuISoundName(ctx, frame, sound.auxNumber).c_str());
  } else if (frame.sourceCode != kReportSourceSp12) {
    SplitGroupedId(ctx, sound.auxNumber, &preset, &part);
    if (preset >= 0 && part >= 0)
      line = Format("%s (original: P%s-%s)", line.c_str(), FormatReportNumber(ctx, preset, 3).c_str(),
                    ReportEmuISoundName(ctx, frame, part).c_str());
    else
      line = Format("%s (original: P%s)", line.c_str(), FormatReportNumber(ctx, sound.auxNumber, 3).c_str());
  }
  // The keys that play off: a key area's keys count from its half of the
  // keyboard (the part of a preset the sound was made of), and the upper
  // half's last area plays the keyboard's top key too. A clamped area plays
  // off on every key; an area over keys of other voicegroups on those that
  // the source plays with another sample or pitch (every one where a record
  // does not tell them).
  const int offset = part > 0 ? kEmuIUpperShift : 0;
  int top = 0;
  for (const BankVoiceGroup& area : sound.voiceGroups) top = std::max(top, area.values[kEmuIAreaHighKey]);
  std::vector<std::int32_t> keys;
  bool clamped = false, assigned = false, pitch = false, told = false;
  for (const BankVoiceGroup& area : sound.voiceGroups) {
    const int low = area.values[kEmuIAreaLowKey] + offset;
    const int high = area.values[kEmuIAreaHighKey] + offset + (part > 0 && area.values[kEmuIAreaHighKey] == top ? 1 : 0);
    const bool clamp = area.status == 'a' || area.status == '`';
    const bool judged = area.values[kEmuIAreaOffJudged] == 1;
    if (!clamp && area.status != 'b') continue;
    told = true;
    clamped = clamped || clamp;
    for (int key = low; key <= high; ++key) {
      const std::int32_t bit = key - low < 31 ? std::int32_t{1} << (key - low) : 0;
      const bool off = area.status != 'a' && (!judged || (area.values[kEmuIAreaOffKeys] & bit) != 0);
      assigned = assigned || off;
      pitch = pitch || (off && judged && (area.values[kEmuIAreaOffPitchKeys] & bit) != 0);
      if (clamp || off) keys.push_back(key);
    }
  }
  // A sound whose areas do not tell is taken at its letter.
  if (!told) {
    clamped = sound.status == 'a' || sound.status == '`';
    assigned = sound.status == 'b' || sound.status == '`';
  }
  const char* note = clamped && assigned  ? "Transposition and key assignment problems !"
                     : clamped            ? "Transposition problem - out of tune !"
                     : assigned && pitch  ? "Transposition and key assignment problems !"
                     : assigned           ? "Key assignment problem !"
                                          : nullptr;
  if (note == nullptr || (sound.status != 'a' && sound.status != 'b' && sound.status != '`')) return line;
  // The keys lead, so that a line cut at the report's width keeps them.
  const std::string named = EmuIKeysOnOneLine(ctx, keys, kReportLineWidth - 6 - static_cast<int>(line.size()) - 4);
  return Format("%s   %s%s", line.c_str(), named.empty() ? "" : (named + " ").c_str(), note);
}

std::string EmuISampleLine(CallContext& ctx, const ReportFrame& frame, const BankSample& sample) {
  const std::string line =
      Format("S%s SAMPLE 0%d   ", FormatReportNumber(ctx, sample.number, 2).c_str(), sample.number);
  if (frame.sourceCode == kReportSourceSf2) {
    std::int32_t first = -1, second = -1;
    if (!DecodeItemRef(ctx, &first, &second, sample.auxNumber).ok() || first == -1)
      return Format("%s (original: unknown)", line.c_str());
    const std::string opened = Format("%s (original: S%s", line.c_str(), FormatReportNumber(ctx, first, 3).c_str());
    if (second == -1) return Format("%s)", opened.c_str());
    return Format("%s + S%s)", opened.c_str(), FormatReportNumber(ctx, second, 3).c_str());
  }
  std::int32_t group = -1, index = -1;
  SplitGroupedId(ctx, sample.auxNumber, &group, &index);
  // Two source samples merged into one: the second is named first.
  if (group >= 0 && index >= 0)
    return Format("%s (original: S%s & %s)", line.c_str(), FormatReportNumber(ctx, index, 3).c_str(),
                  Format("S%s", FormatReportNumber(ctx, group, 3).c_str()).c_str());
  return Format("%s (original: S%s)", line.c_str(), FormatReportNumber(ctx, sample.auxNumber, 3).c_str());
}

// The voice a sound's area plays, and the bank's sample that voice plays;
// null where the area plays none or the bank holds no such sample.
const BankVoice* EmuIAreaVoice(const BankPreset& sound, const BankVoiceGroup& area) {
  const std::int32_t voice = area.values[kEmuIAreaVoice];
  if (voice < 0 || voice == kEmuINone || static_cast<std::size_t>(voice) >= sound.voices.size()) return nullptr;
  return &sound.voices[static_cast<std::size_t>(voice)];
}

const BankSample* EmuIVoiceBankSample(const BankRecord& target, const BankVoice& bv) {
  const auto sample = std::find_if(target.samples.begin(), target.samples.end(),
                                   [&](const BankSample& s) { return s.number == bv.params[kEmuIVoiceSample]; });
  return sample == target.samples.end() ? nullptr : &*sample;
}

// The keys an area of a sound plays, from its sound's half of the keyboard:
// the upper sound's last area plays the keyboard's top key too.
std::pair<int, int> EmuIAreaKeys(CallContext& ctx, const BankPreset& sound, const BankVoiceGroup& area) {
  std::int32_t alternate = -1, index = -1;
  SplitGroupedId(ctx, sound.auxNumber, &alternate, &index);
  int top = 0;
  for (const BankVoiceGroup& each : sound.voiceGroups) top = std::max(top, each.values[kEmuIAreaHighKey]);
  const int high = area.values[kEmuIAreaHighKey];
  return {area.values[kEmuIAreaLowKey], high + (index == 1 && high == top ? 1 : 0)};
}

// The share of its points' level a source voice plays at its peak: its
// attenuation (in centibels where they stand for it).
double EmuISourcePeakShare(const InternalVoice& v) {
  const std::int32_t db = v.parameters[kHeardAttenuation];
  return std::pow(10.0, -(CentibelsStandFor(v.attenuationCentibels, db) ? v.attenuationCentibels : 10 * std::max(db, 0)) / 200.0);
}

bool EmuIQuickEnvelope(const InternalVoice& v) {
  const auto& q = v.parameters;
  return std::int64_t{q[kHeardAttack]} + q[kHeardHold] + q[kHeardDecay] < 50;
}

// The dB the Emulator I's one level takes a voice's points to against the
// source's at its peak (negative: quieter): its attenuation as its samples
// take it, halfway down an envelope that reaches its sustain within 50 ms,
// and the amplification's gain, all in one factor of its points.
double EmuIHeldStepDb(CallContext& ctx, const InternalVoice& v, const BankVoice& bv) {
  return 20 * std::log10(EmuIVoicePointsFactor(ctx, bv) / EmuISourcePeakShare(v));
}

// "envelope" for a voice whose envelope reaches its sustain within 50 ms,
// where the Emulator I's one level plays it 1.5 dB or more below its peak
// in a bank: the Emulator I holds no envelope, and its samples take the
// voice halfway between the two; "amplification" where that level plays it
// as much louder, the amplification having raised its sample. Both are one
// factor of its points: a quiet sample's gain takes back what its envelope
// took (and the other way about). A voice is known by its source ids in
// each bank made; one no bank plays counts at its envelope's step alone.
VoiceLevelReason EmuIHeldStepReasons(CallContext& ctx, const BankPointerList& targets) {
  struct Steps {
    const BankVoice* quietest = nullptr;
    const BankVoice* loudest = nullptr;
  };
  auto steps = std::make_shared<std::map<std::pair<std::int32_t, std::int32_t>, Steps>>();
  for (const BankRecord& target : targets)
    for (const BankPreset& sound : target.presets)
      for (const BankVoice& bv : sound.voices) {
        Steps& at = (*steps)[{bv.auxNumber1, bv.auxNumber2}];
        const double factor = EmuIVoicePointsFactor(ctx, bv);
        if (at.quietest == nullptr || factor < EmuIVoicePointsFactor(ctx, *at.quietest)) at.quietest = &bv;
        if (at.loudest == nullptr || factor > EmuIVoicePointsFactor(ctx, *at.loudest)) at.loudest = &bv;
      }
  return [&ctx, steps](const InternalVoice& v) -> std::vector<std::string> {
    const auto found = steps->find({v.sourcePresetNumber, v.sourceVoiceNumber});
    std::vector<std::string> why;
    if (found == steps->end()) {
      const std::int32_t held = v.parameters[kHeardSustain], sustain = held < 0 ? 100000 : std::min(held, 100000);
      if (EmuIQuickEnvelope(v) && -20 * std::log10((100000.0 + sustain) / 200000.0) >= kLevelNamedDb) why.push_back("envelope");
      return why;
    }
    const BankVoice& loudest = *found->second.loudest;
    if (loudest.params[kEmuIVoiceGain] > 0 && EmuIHeldStepDb(ctx, v, loudest) >= kLevelNamedDb) why.push_back("amplification");
    if (EmuIQuickEnvelope(v) && EmuIHeldStepDb(ctx, v, *found->second.quietest) <= -kLevelNamedDb) why.push_back("envelope");
    return why;
  };
}

// By key of a preset, the reasons of the voice the banks play it with
// (`played`): a sound's area plays one voice on all its keys, where the
// source may play others of the same sound on some (which is no key
// assignment problem), at the level that voice's sample holds. Keys the
// source leaves silent are not named.
PresetKeyLevelReasons EmuIPlayedKeyReasons(CallContext& ctx, const InternalBank& bank, const BankPointerList& targets,
                                           VoiceLevelReason played) {
  auto byIds = std::make_shared<std::map<std::pair<std::int32_t, std::int32_t>, const InternalVoice*>>();
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid) byIds->emplace(std::pair{v.sourcePresetNumber, v.sourceVoiceNumber}, &v);
  return [&ctx, &targets, byIds, played = std::move(played)](const InternalPreset& p) {
    std::map<int, std::vector<std::string>> out;
    for (const BankRecord& target : targets)
      for (const BankPreset& sound : target.presets) {
        std::int32_t alternate = -1, index = -1;
        SplitGroupedId(ctx, sound.auxNumber, &alternate, &index);
        if (alternate != p.sourceNumber || index < 0) continue;
        const int offset = index == 1 ? kEmuIUpperShift : 0;
        for (const BankVoiceGroup& area : sound.voiceGroups) {
          const BankVoice* areaVoice = EmuIAreaVoice(sound, area);
          if (areaVoice == nullptr) continue;
          const BankVoice& bv = *areaVoice;
          const auto stand = byIds->find({bv.auxNumber1, bv.auxNumber2});
          if (stand == byIds->end()) continue;
          const std::vector<std::string> why = played(*stand->second);
          if (why.empty()) continue;
          const auto [low, high] = EmuIAreaKeys(ctx, sound, area);
          for (int k = low; k <= high; ++k) {
            const int key = k + offset;
            if (key < 0 || key >= kPresetKeyCount || p.keyMap[static_cast<std::size_t>(key)] == -1) continue;
            std::vector<std::string>& into = out[key];
            for (const std::string& part : why)
              if (std::find(into.begin(), into.end(), part) == into.end()) into.push_back(part);
          }
        }
      }
    return out;
  };
}

// The whole Hz to measure a sample of its own rate at, whose points were
// taken at `taken` and resampled to the Emulator I's rate: the rates' ratio
// rounded, or the whole Hz beside it where that one makes the sample's
// length and loop the whole points the resampling made of them (a loop of
// 85 points made 9.0001 at the Emulator I's rate is 8.9994 at the rounded
// rate, cut to 8).
std::int32_t EmuIMeasuredRate(CallContext& ctx, const SampleInfo& s, std::int32_t taken) {
  const double exact = static_cast<double>(s.sampleRate) * kEmuISampleRate / taken;
  const auto madeAlike = [&](std::int32_t rate) {
    for (const std::int32_t n : {s.length, s.loopStart, s.loopLength})
      if (n > 0 && RescaleBySampleRate(ctx, n, s.sampleRate, rate) != RescaleBySampleRate(ctx, n, taken, kEmuISampleRate))
        return false;
    return true;
  };
  const auto nearest = static_cast<std::int32_t>(std::lround(exact));
  for (const std::int32_t rate : {nearest, static_cast<std::int32_t>(std::floor(exact)), static_cast<std::int32_t>(std::ceil(exact))})
    if (rate > 0 && madeAlike(rate)) return rate;
  return nearest;
}

// How many dB the Emulator I's codes of a sample's points lose against
// them over the loudest window of `window` frames a key hears (0 where
// they cannot be measured): the points its writer makes, the frames taken
// at `taken` and resampled to the Emulator I's rate, at the level `gain`
// takes them to, each held as its own mu-law code.
double EmuIWindowCodesLoss(CallContext& ctx, const SampleInfo& s, std::int32_t taken, double window, double gain) {
  const bool looped = s.loopOn == 1 && s.loopLength > 0 && s.loopStart >= 0 && s.loopStart + s.loopLength <= s.length;
  if (window <= 0 || taken <= 0 || s.sampleRate <= 0) return 0;
  WavRateLossItem item{.path = s.wavPath, .first = s.start, .count = s.length, .fromRate = s.sampleRate, .decibels = 0,
                       .codedDecibels = 0, .result = InitResultRecord(), .namedAbove = 0, .heardFrom = 0,
                       .heardCount = looped ? s.loopStart + s.loopLength : s.length, .loudestWindow = 0,
                       .loopOnFrom = looped ? s.loopStart : -1, .heardOnce = !looped, .gain = gain, .takenRate = taken};
  SetLoudestSpan(item, window);
  GetWavRateLosses(ctx, std::span<WavRateLossItem>(&item, 1), kEmuISampleRate, true, DeltaLeak::kMuLaw);
  return item.result.ok() ? item.codedDecibels : 0;
}

// "pitch" for the keys of the sounds' areas that play their voice at
// another pitch than the source plays the key (a zone whose pitch follows
// its keys by another step than a semitone, a tuning beyond the area's
// reach) where that moves the loudest 50 ms the key hears of its points by
// the named step or more: a sound played faster is heard as more of its
// decay. By source preset, then key.
PresetKeyLevelReasons EmuIPitchLevelReasons(CallContext& ctx, const InternalBank& bank, const BankPointerList& targets) {
  auto byPreset = std::make_shared<std::map<std::int32_t, std::map<int, std::vector<std::string>>>>();
  const auto [presets, voiceOf] = SourceItemsOf(bank);
  std::map<std::string, WavPoints> files;
  for (const BankRecord& target : targets)
    for (const BankPreset& sound : target.presets) {
      std::int32_t alternate = -1, index = -1;
      SplitGroupedId(ctx, sound.auxNumber, &alternate, &index);
      const auto preset = presets.find(alternate);
      if (preset == presets.end() || index < 0) continue;
      int lowest = 0, highest = 0;
      GetEmuITuningLimits(sound.params[kEmuISoundAreaCount], &lowest, &highest);
      for (const BankVoiceGroup& area : sound.voiceGroups) {
        const BankVoice* played = EmuIAreaVoice(sound, area);
        const auto v = played == nullptr ? voiceOf.end() : voiceOf.find({played->auxNumber1, played->auxNumber2});
        if (v == voiceOf.end()) continue;
        const SampleInfo* s = HasOwnSample(*v->second) ? &v->second->ownSample : nullptr;
        for (const InternalSample& each : bank.samples)
          if (s == nullptr && each.number == VoiceSample(*v->second) && each.status == kItemValid) s = &each;
        const std::int32_t taken = played->params[kEmuIVoiceTakenRate];
        if (s == nullptr || s->wavPath.empty() || s->sampleRate <= 0 || taken <= 1) continue;
        WavPoints& points = KeptWavPoints(ctx, files, s->wavPath);
        // The Emulator I plays its points, taken at `taken`, a semitone a
        // key from the area's original key at its tuning.
        const double taking = 1200 * std::log2(static_cast<double>(taken) / s->sampleRate) +
                              std::clamp(played->params[kEmuIVoiceTuning], lowest, highest);
        const int offset = index == 1 ? kEmuIUpperShift : 0;
        const auto [low, high] = EmuIAreaKeys(ctx, sound, area);
        for (int k = low; k <= high; ++k) {
          double source = 0, heard = 0, held = 0;
          const double target = taking + 100.0 * (k - area.values[kEmuIAreaOriginalKey]);
          if (!SourceKeyCents(*preset->second, *v->second, k + offset, &source) || std::abs(source - target) < 1) continue;
          if (!WavKeyPowerAt(points, *s, std::exp2(source / 1200), &heard) ||
              !WavKeyPowerAt(points, *s, std::exp2(target / 1200), &held) || heard <= 0 || held <= 0)
            continue;
          // With what its codes lose over the frames that window holds.
          const double louder = 10 * std::log10(held / heard);
          if (std::abs(louder) < 0.1) continue;
          const double window = s->sampleRate / 20.0 * std::exp2(target / 1200);
          const double moved = louder - EmuIWindowCodesLoss(ctx, *s, taken, window,
                                                            EmuIVoicePointsFactor(ctx, *played));
          if (std::abs(moved) >= kLevelNamedDb) (*byPreset)[preset->first][k + offset] = {"pitch"};
        }
      }
    }
  return [byPreset](const InternalPreset& p) {
    const auto found = byPreset->find(p.sourceNumber);
    return found == byPreset->end() ? std::map<int, std::vector<std::string>>{} : found->second;
  };
}

// The points an area's sample plays on the Emulator I as its writer lays
// them: the silent ones before and after its file's (which hold its level
// already), with `coded` each of the file's as its own mu-law code's value,
// at the Emulator I's rate, looped as its header loops them; false where
// the file is not the sample's.
bool EmuIHeldAreaPoints(CallContext& ctx, const BankSample& sample, bool coded, WavPoints* out, SampleInfo* heard) {
  WavPoints file;
  const std::int32_t frames = sample.end - sample.start - sample.leadPoints - sample.tailPoints;
  if (frames <= 0 || sample.leadPoints < 0 || sample.tailPoints < 0 || !ReadWavPoints(ctx, sample.sourceText, &file) ||
      file.channels != 1 || file.data.size() != 2 * static_cast<std::size_t>(frames))
    return false;
  const auto points = static_cast<std::size_t>(sample.end - sample.start);
  const auto held = [&](std::int32_t v) {
    return coded ? DecodeMuLawByte(ctx.debugLevel, 0, EncodeMuLawByte(ctx.debugLevel, v, 0).code) : v;
  };
  // The silent points are zero bytes, whatever value that code stands for.
  const std::int32_t silent = coded ? DecodeMuLawByte(ctx.debugLevel, 0, 0) : 0;
  out->data.assign(2 * points, 0);
  out->channels = 1;
  out->rate = kEmuISampleRate;
  out->sumsCount = 0;
  for (std::size_t i = 0; i < points; ++i) {
    const auto f = static_cast<std::ptrdiff_t>(i) - sample.leadPoints;
    const std::int32_t v = f >= 0 && f < frames ? held(static_cast<std::int16_t>(file.data[2 * f] | file.data[2 * f + 1] << 8)) : silent;
    const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(v, -32768, 32767)));
    out->data[2 * i] = static_cast<std::uint8_t>(u & 0xFF), out->data[2 * i + 1] = static_cast<std::uint8_t>(u >> 8);
  }
  *heard = SampleInfo{};
  heard->start = 0;
  heard->length = static_cast<std::int32_t>(points);
  heard->sampleRate = kEmuISampleRate;
  heard->loopOn = sample.sustainLoop == 1 ? 1 : 0;
  heard->loopStart = sample.loopStart;
  heard->loopLength = sample.loopLength;
  return true;
}

// `named`'s reasons, and "sample rate" (or "8-bit points") for the keys of
// the sounds' areas it leaves unnamed whose points, as the writer laid
// them, play 1.5 dB or more off the source's loudest 50 ms at the key's
// pace, the amplification with them: a measure made afresh of the sample's
// frames misses what the writer made of a loop of a few points (a 40-point
// loop taken 44 semitones up held as one point looped with a silent one
// before it, 3.3 dB quieter). Both are heard at the pace the area plays the
// key (its pitch moved is the pitch reason's), the target's with the step
// its pitch value plays the key off. A mix of a stereo pair and a
// sample resampled before are left to the voice's measure.
PresetKeyLevelReasons EmuIHeldPointsReasons(CallContext& ctx, const InternalBank& bank, const BankPointerList& targets,
                                            PresetKeyLevelReasons named) {
  auto items = std::make_shared<decltype(SourceItemsOf(bank))>(SourceItemsOf(bank));
  return [&ctx, &bank, &targets, items, named = std::move(named)](const InternalPreset& p) {
    std::map<int, std::vector<std::string>> out = named(p);
    std::map<std::string, WavPoints> files; // each read once for the preset's areas
    const auto& voiceOf = items->second;
    for (const BankRecord& target : targets)
      for (const BankPreset& sound : target.presets) {
        std::int32_t alternate = -1, index = -1;
        SplitGroupedId(ctx, sound.auxNumber, &alternate, &index);
        if (alternate != p.sourceNumber || index < 0) continue;
        int lowest = 0, highest = 0;
        GetEmuITuningLimits(sound.params[kEmuISoundAreaCount], &lowest, &highest);
        const int offset = index == 1 ? kEmuIUpperShift : 0;
        for (const BankVoiceGroup& area : sound.voiceGroups) {
          // The keys left to measure: those the source plays that no reason names.
          const auto [low, high] = EmuIAreaKeys(ctx, sound, area);
          std::vector<int> keys;
          for (int k = low; k <= high; ++k)
            if (const int key = k + offset; key >= 0 && key < kPresetKeyCount && p.keyMap[static_cast<std::size_t>(key)] != -1 &&
                                            !out.contains(key))
              keys.push_back(k);
          const BankVoice* played = keys.empty() ? nullptr : EmuIAreaVoice(sound, area);
          const BankSample* sample = played == nullptr ? nullptr : EmuIVoiceBankSample(target, *played);
          const auto v = played == nullptr ? voiceOf.end() : voiceOf.find({played->auxNumber1, played->auxNumber2});
          if (sample == nullptr || sample->status != kStatusValid || v == voiceOf.end()) continue;
          const SampleInfo* s = HasOwnSample(*v->second) ? &v->second->ownSample : nullptr;
          for (const InternalSample& each : bank.samples)
            if (s == nullptr && each.number == VoiceSample(*v->second) && each.status == kItemValid) s = &each;
          const std::int32_t taken = played->params[kEmuIVoiceTakenRate];
          if (s == nullptr || s->wavPath.empty() || s->sampleRate <= 0 || taken <= 1 || !s->mixedFrom.empty() ||
              !s->resampledFrom.empty())
            continue;
          WavPoints plain, coded;
          SampleInfo heard;
          if (!EmuIHeldAreaPoints(ctx, *sample, false, &plain, &heard) || !EmuIHeldAreaPoints(ctx, *sample, true, &coded, &heard))
            continue;
          WavPoints& points = KeptWavPoints(ctx, files, s->wavPath);
          const int tuning = std::clamp(played->params[kEmuIVoiceTuning], lowest, highest);
          const double taking = 1200 * std::log2(static_cast<double>(taken) / s->sampleRate);
          const double factor = EmuIVoicePointsFactor(ctx, *played);
          // With the step its one level takes the voice by: what its
          // envelope takes and its amplification gives together may pass the
          // mark with what its points lose, where none of them does alone.
          const double step = EmuIHeldStepDb(ctx, *v->second, *played);
          const double besides = -step;
          // A key's figures, as its points and as its codes lose them (dB;
          // negative: louder); false where the source plays no such key
          // with the voice.
          const int areaNumber = static_cast<int>(&area - sound.voiceGroups.data()) + 1;
          const auto figures = [&](int k, double* lost, double* codes) {
            double cents = 0, before = 0, after = 0, held = 0;
            const double pace = std::exp2((tuning + 100.0 * (k - area.values[kEmuIAreaOriginalKey])) / 1200);
            // The area's words play the key the step of its pitch value off
            // that pace: a sound within 50 ms, played sharper, is through
            // sooner and as much quieter over them.
            const double played =
                pace * std::exp2(EmuIAreaKeyCentsOff(ctx, sound.params[kEmuISoundAreaCount], areaNumber, tuning, k) / 1200);
            if (!SourceKeyCents(p, *v->second, k + offset, &cents) ||
                !WavKeyPowerAt(points, *s, std::exp2(taking / 1200) * pace, &before) ||
                !WavKeyPowerAt(plain, heard, played, &after) || !WavKeyPowerAt(coded, heard, played, &held) || before <= 0 ||
                after <= 0 || held <= 0)
              return false;
            // Both at the level the points were taken to.
            *lost = 10 * std::log10(before * factor * factor / after) + besides;
            *codes = 10 * std::log10(before * factor * factor / held) + besides;
            return true;
          };
          // The lowest and highest keys left; near the mark, every one
          // between them (a key's 50 ms of a short loop's passes may hold a
          // part pass more or less).
          std::map<int, std::pair<double, double>> measured;
          bool near = false;
          for (const int k : {keys.front(), keys.back()})
            if (double lost = 0, codes = 0; !measured.contains(k) && figures(k, &lost, &codes)) {
              measured[k] = {lost, codes};
              near = near || std::max(std::abs(lost), std::abs(codes)) > kRateLossNamed - kRateLossNear;
            }
          for (std::size_t i = 1; near && i + 1 < keys.size(); ++i)
            if (double lost = 0, codes = 0; figures(keys[i], &lost, &codes)) measured[keys[i]] = {lost, codes};
          for (const auto& [k, each] : measured) {
            const auto [lost, codes] = each;
            if (std::abs(codes) < kRateLossNamed && std::abs(lost) < kRateLossNamed) continue;
            const bool rate = std::abs(lost) >= kRateLossNamed && (std::abs(codes) < kRateLossNamed || (lost > 0) == (codes > 0));
            out[k + offset] = {rate ? "sample rate" : "8-bit points"};
            // The step that took the key the same way is named with them.
            const double figure = rate ? lost : codes;
            if (figure > 0 && step <= -0.1 && EmuIQuickEnvelope(*v->second)) out[k + offset].push_back("envelope");
            if (figure < 0 && step >= 0.1 && played->params[kEmuIVoiceGain] > 0) out[k + offset].push_back("amplification");
          }
        }
      }
    return out;
  };
}

// The power a source voice plays a key of its preset with at the top
// velocity, over the loudest 50 ms the key hears of its points: its
// attenuation, and under an envelope that reaches its sustain at once
// halfway between its peak and its sustain, as the conversion weighs a
// voice; a mono mix of a stereo pair, or a stereo sample, at its sides'
// powers added, as the source plays the pair. 0 where the voice does not
// play the key or its points cannot be read.
double EmuISourceVoiceKeyPower(CallContext& ctx, const InternalBank& bank, const InternalPreset& preset,
                               const InternalVoice& v, int key, std::map<std::string, WavPoints>& files) {
  const SampleInfo* s = HasOwnSample(v) ? &v.ownSample : nullptr;
  for (const InternalSample& each : bank.samples)
    if (s == nullptr && each.number == VoiceSample(v)) s = &each;
  double cents = 0;
  if (s == nullptr || s->sampleRate <= 0 || !SourceKeyCents(preset, v, key, &cents)) return 0;
  double power = 0;
  const auto add = [&](const std::string& path) {
    SampleInfo side = *s;
    side.wavPath = path;
    double p = 0;
    WavPoints& points = KeptWavPoints(ctx, files, path);
    if (!WavKeyPowerAt(points, side, std::exp2(cents / 1200), &p) || p <= 0) return false;
    // The measure is its channels' mean: a stereo file of both sides plays both.
    power += p * points.channels;
    return true;
  };
  if (s->mixedFrom.empty() ? !add(s->wavPath)
                           : !std::all_of(s->mixedFrom.begin(), s->mixedFrom.end(), add))
    return 0;
  const std::int32_t db = v.parameters[kHeardAttenuation];
  double gain = std::pow(10.0, -(CentibelsStandFor(v.attenuationCentibels, db) ? v.attenuationCentibels : 10 * std::max(db, 0)) / 200.0);
  if (std::int64_t{v.parameters[kHeardAttack]} + v.parameters[kHeardHold] + v.parameters[kHeardDecay] < 50) {
    const std::int32_t held = v.parameters[kHeardSustain], sustain = held < 0 ? 100000 : std::min(held, 100000);
    gain *= (100000.0 + sustain) / 200000.0;
  }
  return power * gain * gain;
}

// "key assignment" for the keys of the sounds' areas that the source plays
// with other voices than the area's, where the area's sample, as its
// writer laid it and at the pace the area plays the key, is heard 1.5 dB or
// more off what those voices play there together: the area plays its one
// sample on all its keys, at that sample's level. By source preset, then key.
PresetKeyLevelReasons EmuIAssignedKeyLevelReasons(CallContext& ctx, const InternalBank& bank, const BankPointerList& targets) {
  auto byPreset = std::make_shared<std::map<std::int32_t, std::map<int, std::vector<std::string>>>>();
  const auto [presets, voiceOf] = SourceItemsOf(bank);
  std::map<std::string, WavPoints> files;
  for (const BankRecord& target : targets)
    for (const BankPreset& sound : target.presets) {
      std::int32_t alternate = -1, index = -1;
      SplitGroupedId(ctx, sound.auxNumber, &alternate, &index);
      const auto preset = presets.find(alternate);
      if (preset == presets.end() || index < 0) continue;
      const InternalPreset& p = *preset->second;
      int lowest = 0, highest = 0;
      GetEmuITuningLimits(sound.params[kEmuISoundAreaCount], &lowest, &highest);
      const bool transposes = sound.params[kEmuISoundMode] != 2;
      const int offset = index == 1 ? kEmuIUpperShift : 0;
      for (const BankVoiceGroup& area : sound.voiceGroups) {
        const BankVoice* played = EmuIAreaVoice(sound, area);
        const BankSample* sample = played == nullptr ? nullptr : EmuIVoiceBankSample(target, *played);
        const auto v = played == nullptr ? voiceOf.end() : voiceOf.find({played->auxNumber1, played->auxNumber2});
        if (sample == nullptr || sample->status != kStatusValid || v == voiceOf.end()) continue;
        WavPoints coded;
        SampleInfo heard;
        bool read = false;
        const int tuning = std::clamp(played->params[kEmuIVoiceTuning], lowest, highest);
        const int areaNumber = static_cast<int>(&area - sound.voiceGroups.data()) + 1;
        const auto [low, high] = EmuIAreaKeys(ctx, sound, area);
        for (int k = low; k <= high; ++k) {
          const int key = k + offset;
          double cents = 0;
          if (key < 0 || key >= kPresetKeyCount || SourceKeyCents(p, *v->second, key, &cents)) continue;
          const std::int32_t group = p.keyMap[static_cast<std::size_t>(key)];
          double source = 0;
          for (const InternalVoicegroup& g : p.voicegroups) {
            if (group < 0 || g.number != group) continue;
            for (const std::int32_t number : {g.priVoice, g.secVoice})
              for (const InternalVoice& each : bank.voices)
                if (number >= 0 && each.number == number) source += EmuISourceVoiceKeyPower(ctx, bank, p, each, key, files);
          }
          if (source <= 0) continue;
          if (!read && !(read = EmuIHeldAreaPoints(ctx, *sample, true, &coded, &heard))) break;
          const double pace =
              std::exp2(((transposes ? tuning + 100.0 * (k - area.values[kEmuIAreaOriginalKey]) : tuning) +
                         EmuIAreaKeyCentsOff(ctx, sound.params[kEmuISoundAreaCount], areaNumber, tuning, k)) /
                        1200);
          double held = 0;
          if (!WavKeyPowerAt(coded, heard, pace, &held) || held <= 0) continue;
          if (std::abs(10 * std::log10(held / source)) >= kLevelNamedDb) (*byPreset)[preset->first][key] = {"key assignment"};
        }
      }
    }
  return [byPreset](const InternalPreset& p) {
    const auto found = byPreset->find(p.sourceNumber);
    return found == byPreset->end() ? std::map<int, std::vector<std::string>>{} : found->second;
  };
}

// The reasons of both by key, each once, in their order.
PresetKeyLevelReasons EmuIBothKeyReasons(PresetKeyLevelReasons first, PresetKeyLevelReasons second) {
  return [first = std::move(first), second = std::move(second)](const InternalPreset& p) {
    std::map<int, std::vector<std::string>> out = first(p);
    for (auto& [key, why] : second(p))
      for (std::string& part : why)
        if (std::vector<std::string>& into = out[key]; std::find(into.begin(), into.end(), part) == into.end())
          into.push_back(std::move(part));
    return out;
  };
}

// "8-bit points" (or "sample rate") for a voice whose sample loses the
// level named where a note is heard loudest, as the Emulator I holds it: its
// points as its writer makes them (the frames taken at the rate of each
// area's transposition, resampled to the Emulator I's), each held as its
// own mu-law code; over
// the loudest 50 ms its lowest key plays, where a strike's high frequencies
// lie. A voice counts at the rate of each area that plays it (a tone near
// its sample's limit may lose most at a higher one), over the shortest span
// of its own areas (a sample's other voice on keys two octaves down lent
// it a few hundred points its highs lay past). The codes hold each voice's points at its level (its
// attenuation and gain, which the samples take before they are coded): a
// quiet voice's points lie among the codes' lowest steps.
// `silent` gathers the voices whose points, as held, are silent whole,
// `mixed` those whose mix of a stereo pair is (HeldPointsOf::mixedSilent).
VoiceLevelReason EmuIPointsLossReason(CallContext& ctx, const InternalBank& bank, const BankPointerList& targets,
                                      std::shared_ptr<std::unordered_set<std::int32_t>> silent,
                                      std::shared_ptr<std::unordered_set<std::int32_t>> mixed) {
  std::map<std::int32_t, const SampleInfo*> sources; // by source number
  for (const InternalSample& s : bank.samples)
    if (s.status == kItemValid) sources.emplace(s.sourceNumber, &s);
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid && v.parameters[kVoiceOwnSampleUsed] == 1) sources.emplace(v.ownSample.sourceNumber, &v.ownSample);
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> voiceOf; // by source ids
  std::map<std::int32_t, const InternalVoice*> voiceNumbered;
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid) {
      voiceOf.emplace(std::pair{v.sourcePresetNumber, v.sourceVoiceNumber}, v.number);
      voiceNumbered.emplace(v.number, &v);
    }
  std::map<std::int32_t, std::int32_t> rateOf;
  HeldPointsOf held{.deltaCoded = true, .leak = DeltaLeak::kMuLaw, .besides = {}, .attackOf = {}, .gainOf = {}, .louderNamed = true, .bySample = false, .spansOf = {}, .ratesOfVoice = {}, .takenOfVoice = {}, .attackOfVoice = {}, .rangesOfWholeFile = false, .ownRangeWords = false, .sampleEndOf = {}, .heardSilent = std::move(silent), .mixedSilent = std::move(mixed), .nearSpansOf = {}};
  for (const BankRecord& target : targets)
    for (const BankPreset& sound : target.presets)
      for (const BankVoiceGroup& area : sound.voiceGroups) {
        const BankVoice* played = EmuIAreaVoice(sound, area);
        const BankSample* sample = played == nullptr ? nullptr : EmuIVoiceBankSample(target, *played);
        if (sample == nullptr || sample->status != kStatusValid) continue;
        const BankVoice& bv = *played;
        const auto source = sources.find(sample->auxNumber);
        if (source == sources.end() || source->second->length <= 0 || source->second->sampleRate <= 0) continue;
        const std::int32_t frames = sample->end - sample->start - sample->leadPoints - sample->tailPoints;
        if (frames <= 0) continue;
        // The points the resampling made of each of the sample's, at the
        // ratio of the rates it took them at: a whole count of a short
        // sample's frames is cut from that, and the points made from it lie
        // a step apart that count does not give.
        const std::int32_t taken = bv.params[kEmuIVoiceTakenRate];
        const double pointsEach = taken > 1 ? static_cast<double>(kEmuISampleRate) / taken
                                            : static_cast<double>(frames) / source->second->length;
        // (A voice no area lists counts at the whole Hz nearest that ratio.)
        const auto rate = taken > 1 ? EmuIMeasuredRate(ctx, *source->second, taken)
                                    : static_cast<std::int32_t>(std::lround(source->second->sampleRate * pointsEach));
        const double lowest = std::clamp(
            std::pow(2.0, (area.values[kEmuIAreaLowKey] - area.values[kEmuIAreaOriginalKey]) / 12.0), 0.25, 1.0);
        const double span = std::max(1.0, 0.05 * kEmuISampleRate * lowest / pointsEach);
        auto [at, added] = rateOf.emplace(sample->auxNumber, rate);
        if (!added) at->second = std::min(at->second, rate);
        auto [shortest, first] = held.attackOf.emplace(sample->auxNumber, span);
        if (!first) shortest->second = std::min(shortest->second, span);
        // A voice of several sounds counts at its quietest, and at the rate
        // of each area that plays it, over the shortest span of its own areas.
        if (const auto v = voiceOf.find({bv.auxNumber1, bv.auxNumber2}); v != voiceOf.end()) {
          auto [own, firstOwn] = held.attackOfVoice.emplace(v->second, span);
          if (!firstOwn) own->second = std::min(own->second, span);
          // Near the mark, every key's span of the area: a short loop's
          // passes, cut at another phase, lose more over some keys' 50 ms
          // than over the lowest's.
          std::vector<double>& every = held.nearSpansOfVoice[v->second];
          for (int key = area.values[kEmuIAreaLowKey]; key <= area.values[kEmuIAreaHighKey]; ++key)
            every.push_back(std::max(
                1.0, 0.05 * kEmuISampleRate * std::pow(2.0, (key - area.values[kEmuIAreaOriginalKey]) / 12.0) / pointsEach));
          // Its points as its writer makes them: the frames taken at the
          // area's rate, resampled to the Emulator I's.
          const std::int32_t at = taken > 1 ? kEmuISampleRate : rate, from = taken > 1 ? taken : 0;
          std::vector<std::int32_t>& rates = held.ratesOfVoice[v->second];
          std::vector<std::int32_t>& takenAt = held.takenOfVoice[v->second];
          bool listed = false;
          for (std::size_t i = 0; i < rates.size(); ++i) listed = listed || (rates[i] == at && takenAt[i] == from);
          if (!listed) rates.push_back(at), takenAt.push_back(from);
          const double factor = EmuIVoicePointsFactor(ctx, bv);
          auto [gain, firstGain] = held.gainOf.emplace(v->second, factor);
          if (!firstGain) gain->second = std::min(gain->second, factor);
          // Its one level's step (the amplification's gain, what its
          // envelope takes) plays the voice louder or quieter by as much:
          // with what its points lose, it may pass the mark where neither
          // does alone. A step past the mark is named by its own words.
          const double whole = EmuIHeldStepDb(ctx, *voiceNumbered.at(v->second), bv);
          const double louder = std::abs(whole) < kLevelNamedDb ? -whole : 0;
          auto [step, firstStep] = held.besides.emplace(v->second, louder);
          if (!firstStep) step->second = std::min(step->second, louder);
        }
      }
  for (auto& [number, every] : held.nearSpansOfVoice) {
    std::sort(every.begin(), every.end());
    every.erase(std::unique(every.begin(), every.end()), every.end());
  }
  // A sample no bank's area shows: at the Emulator I's rate, whole.
  for (const auto& [number, sample] : sources) rateOf.emplace(number, kEmuISampleRate);
  return SampleRateLossReason(ctx, bank, std::move(rateOf), std::move(held));
}

// The voices whose one-shot sample a sound's area plays in fewer than 2
// frames at the Emulator I's rate: such a sample plays nothing.
std::unordered_set<std::int32_t> EmuIOneShotsPlayedAsNothing(const InternalBank& bank, const BankPointerList& targets) {
  std::map<std::pair<std::int32_t, std::int32_t>, const InternalVoice*> voiceOf; // by source ids
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid) voiceOf.emplace(std::pair{v.sourcePresetNumber, v.sourceVoiceNumber}, &v);
  std::unordered_set<std::int32_t> nothing;
  for (const BankRecord& target : targets)
    for (const BankPreset& sound : target.presets)
      for (const BankVoiceGroup& area : sound.voiceGroups) {
        const BankVoice* played = EmuIAreaVoice(sound, area);
        if (played == nullptr) continue;
        const BankSample* sample = EmuIVoiceBankSample(target, *played);
        const auto v = voiceOf.find({played->auxNumber1, played->auxNumber2});
        if (sample == nullptr || v == voiceOf.end()) continue;
        const std::int32_t frames = sample->end - sample->start - sample->leadPoints - sample->tailPoints;
        if (frames >= 2) continue;
        const SampleInfo* own = HasOwnSample(*v->second) ? &v->second->ownSample : nullptr;
        if (own == nullptr)
          for (const InternalSample& each : bank.samples)
            if (each.number == VoiceSample(*v->second) && each.status == kItemValid) own = &each;
        // No frame, or a loop of none (played once), sounds nothing.
        if (own != nullptr && (own->loopOn != 1 || own->loopLength < 1 || frames < 1)) nothing.insert(v->second->number);
      }
  return nothing;
}

// How long the source's note of a preset's key lasts while it is held, in
// ms: its longest layer's, each its envelope's and, played once, no longer
// than its points at the key's pitch; the samples its layers play go into
// `samples`. 0 where the key plays nothing. Voices and samples the
// conversion left out are the source's all the same.
double EmuISourceKeyMs(CallContext& ctx, const InternalBank& bank, const InternalPreset& preset, int key,
                       std::vector<const SampleInfo*>* samples) {
  const std::int32_t group = key >= 0 && key < kPresetKeyCount ? preset.keyMap[static_cast<std::size_t>(key)] : -1;
  double longest = 0;
  for (const InternalVoicegroup& g : preset.voicegroups) {
    if (group < 0 || g.number != group) continue;
    for (const std::int32_t number : {g.priVoice, g.secVoice})
      for (const InternalVoice& v : bank.voices) {
        if (number < 0 || v.number != number) continue;
        const SampleInfo* s = HasOwnSample(v) ? &v.ownSample : nullptr;
        for (const InternalSample& each : bank.samples)
          if (s == nullptr && each.number == VoiceSample(v)) s = &each;
        double cents = 0;
        if (s == nullptr || s->sampleRate <= 0 || !SourceKeyCents(preset, v, key, &cents)) continue;
        samples->push_back(s);
        const auto& q = v.parameters;
        double ms = HeldNoteMs(ctx, q[kVoiceDelay], q[0], q[1], q[2], q[kVoiceVcaSustain]);
        if (s->loopOn != 1) ms = std::min(ms, 1000.0 * s->length / s->sampleRate * std::exp2(-cents / 1200));
        longest = std::max(longest, ms);
      }
  }
  return longest;
}

// The keys whose note the Emulator I ends before two thirds of the source's
// (the keys of a preset, by its source number and the reason): an area plays
// its one sample on all its keys, once where it holds no loop, a semitone a
// key from its original key (all at that key's pitch in a sound that does not
// transpose), so that a key of another zone plays it faster than the
// source ("pitch", where the key's own zone plays the same points) or
// another zone's shorter sample ("key assignment").
std::map<std::pair<std::int32_t, std::string>, std::vector<std::int32_t>> EmuIShorterKeys(CallContext& ctx, const InternalBank& bank,
                                                                                            const BankPointerList& targets) {
  const auto [presets, voiceOf] = SourceItemsOf(bank);
  std::map<std::pair<std::int32_t, std::string>, std::vector<std::int32_t>> out;
  for (const BankRecord& target : targets)
    for (const BankPreset& sound : target.presets) {
      std::int32_t alternate = -1, index = -1;
      SplitGroupedId(ctx, sound.auxNumber, &alternate, &index);
      const auto preset = presets.find(alternate);
      if (preset == presets.end() || index < 0) continue;
      int lowest = 0, highest = 0;
      GetEmuITuningLimits(sound.params[kEmuISoundAreaCount], &lowest, &highest);
      const bool transposes = sound.params[kEmuISoundMode] != 2;
      for (const BankVoiceGroup& area : sound.voiceGroups) {
        const BankVoice* played = EmuIAreaVoice(sound, area);
        const BankSample* sample = played == nullptr ? nullptr : EmuIVoiceBankSample(target, *played);
        const auto v = played == nullptr ? voiceOf.end() : voiceOf.find({played->auxNumber1, played->auxNumber2});
        if (sample == nullptr || sample->sustainLoop == 1 || v == voiceOf.end()) continue;
        const SampleInfo* own = HasOwnSample(*v->second) ? &v->second->ownSample : nullptr;
        for (const InternalSample& each : bank.samples)
          if (own == nullptr && each.number == VoiceSample(*v->second) && each.status == kItemValid) own = &each;
        const std::int32_t frames = sample->end - sample->start - sample->leadPoints - sample->tailPoints;
        if (own == nullptr || frames <= 0) continue;
        const double tuning = std::clamp(played->params[kEmuIVoiceTuning], lowest, highest);
        const int offset = index == 1 ? kEmuIUpperShift : 0;
        const auto [low, high] = EmuIAreaKeys(ctx, sound, area);
        for (int k = low; k <= high; ++k) {
          std::vector<const SampleInfo*> samples;
          const double source = EmuISourceKeyMs(ctx, bank, *preset->second, k + offset, &samples);
          const double cents = tuning + (transposes ? 100.0 * (k - area.values[kEmuIAreaOriginalKey]) : 0.0);
          const double ms = 1000.0 * frames / kEmuISampleRate * std::exp2(-cents / 1200);
          if (samples.empty() || !EndsBeforeTwoThirds(ms, source)) continue;
          const bool same = std::any_of(samples.begin(), samples.end(), [&](const SampleInfo* s) {
            return s->wavPath == own->wavPath && s->start == own->start && s->length == own->length && s->sampleRate == own->sampleRate;
          });
          out[{preset->first, same ? "pitch" : "key assignment"}].push_back(k + offset);
        }
      }
    }
  return out;
}

// The lead lines of the note of EmuIShorterKeys, none where it names none.
std::vector<std::string> EmuIShorterKeyLines(CallContext& ctx, const InternalBank& bank, const BankPointerList& targets,
                                             const std::string& target) {
  const auto keys = EmuIShorterKeys(ctx, bank, targets);
  if (keys.empty()) return {};
  std::vector<std::string> lines{"These keys play shorter notes than in the source, where the " + target,
                                 "plays a key area's one sample on all its keys:"};
  for (const auto& [at, list] : keys)
    for (const PresetNode& node : bank.presets)
      if (node.preset && node.preset->status == kItemValid && node.preset->sourceNumber == at.first) {
        const InternalPreset& p = *node.preset;
        const std::vector<std::string> more = RunLines(
            Format("P%03d %s (%s)", p.sourceNumber, FitTextToWidth(ctx, p.name, 16, 1, 0).c_str(), at.second.c_str()), KeyRuns(ctx, list));
        lines.insert(lines.end(), more.begin(), more.end());
        break;
      }
  return lines;
}

} // namespace

ResultRecord WriteBankTranslationReport(CallContext& ctx, EventObject& lines, const InternalBank& bank,
                                        const BankPointerList& targets, const TranslationReportRequest& request) {
  TranslationReportRequest emuI = request;
  emuI.targetType = kSamplerEmulatorI;
  std::vector<TargetBankView> views;
  views.reserve(targets.size());
  for (const BankRecord& target : targets) {
    TargetBankView view;
    view.number = target.bankNumber;
    view.name = target.name;
    view.presetCount = target.presets.size();
    view.sampleCount = target.samples.size();
    view.diskBank = &target;
    view.tuningNote = "Some voice tunings were incompatible. Samples may sound out of tune.";
    // Only a bank whose sounds play out of tune gets the note.
    view.tuningOff = std::any_of(target.presets.begin(), target.presets.end(),
                                 [](const BankPreset& p) { return p.status == 'a' || p.status == '`'; });
    view.presetsHeading = "Sounds:";
    view.presetLine = [&ctx, &target](const ReportFrame& frame, std::size_t i, std::string* text,
                                      std::int32_t* presetNumber) {
      *presetNumber = target.presets[i].number;
      *text = EmuISoundLine(ctx, frame, target.presets[i]);
      return InitResultRecord();
    };
    view.sampleLine = [&ctx, &target](const ReportFrame& frame, std::size_t i, std::string* text) {
      *text = EmuISampleLine(ctx, frame, target.samples[i]);
      return InitResultRecord();
    };
    views.push_back(std::move(view));
  }
  const std::unordered_set<std::int32_t> nothing = EmuIOneShotsPlayedAsNothing(bank, targets);
  // Every voice asked once first: the silent ones are then known.
  auto silent = std::make_shared<std::unordered_set<std::int32_t>>();
  auto mixed = std::make_shared<std::unordered_set<std::int32_t>>();
  const VoiceLevelReason pointsLoss = EmuIPointsLossReason(ctx, bank, targets, silent, mixed);
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid) pointsLoss(v);
  if (!views.empty()) {
    std::string name;
    const ResultRecord r = GetSamplerTypeName(ctx, SamplerType{kSamplerEmulatorI},
                                              {.wording = {.caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation}},
                                              nullptr, &name, nullptr);
    if (!r.ok()) return r;
    const std::vector<std::string> shorter = ShortNoteLines(ctx, bank, nothing, name,
                                                            "plays a sample of fewer than 2 points as nothing:");
    views.front().leadNotes.insert(views.front().leadNotes.end(), shorter.begin(), shorter.end());
    std::unordered_set<std::int32_t> heardSilent, mixedSilent;
    for (const std::int32_t v : *silent)
      if (!nothing.contains(v) && !mixed->contains(v)) heardSilent.insert(v);
    for (const std::int32_t v : *mixed)
      if (!nothing.contains(v)) mixedSilent.insert(v);
    const std::vector<std::string> unheard = ShortNoteLines(ctx, bank, heardSilent, name, kPointsHeldSilentWhy);
    views.front().leadNotes.insert(views.front().leadNotes.end(), unheard.begin(), unheard.end());
    const std::vector<std::string> cancelled = ShortNoteLines(ctx, bank, mixedSilent, name, kMixHeldSilentWhy);
    views.front().leadNotes.insert(views.front().leadNotes.end(), cancelled.begin(), cancelled.end());
    const std::vector<std::string> faster = EmuIShorterKeyLines(ctx, bank, targets, name);
    views.front().leadNotes.insert(views.front().leadNotes.end(), faster.begin(), faster.end());
  }
  const int sourceCode = request.sourceCode;
  // The levels the banks' samples hold; a sample played as nothing holds
  // none, whatever its points lose.
  const VoiceLevelReason playedAsNothing = [nothing](const InternalVoice& v) {
    return nothing.contains(v.number) ? std::vector<std::string>{"too few points"} : std::vector<std::string>{};
  };
  const VoiceLevelReason held = BothLevelReasons(
      playedAsNothing, BothLevelReasons(EmuIHeldStepReasons(ctx, targets), pointsLoss));
  return WriteFramedTranslationReport(
      ctx, lines, bank, emuI, views, "",
      {.plainSampleNumbers = 0,
       .sp12VoicePrefix = [](const InternalVoice& v) { return std::string(v.sourceVoiceNumber >= 100 ? "(sample) " : ""); },
       .collectItems = [sourceCode](const InternalBank& b) { return CollectEmuIUntranslated(b, sourceCode); }},
      BothLevelReasons(FixedLevelTopVelocityReason(ctx), held),
      [&ctx](const InternalVoice& v, const InternalPreset& p) { return FixedLevelVelocityOff(ctx, v, p); },
      KeyAreaReasons{.level = nullptr,
                     .velocity = nullptr,
                     .keyLevel = EmuIHeldPointsReasons(ctx, bank, targets,
                                                       EmuIBothKeyReasons(EmuIBothKeyReasons(EmuIPlayedKeyReasons(ctx, bank, targets, held),
                                                                                             EmuIPitchLevelReasons(ctx, bank, targets)),
                                                                          EmuIAssignedKeyLevelReasons(ctx, bank, targets))),
                     .weighsVoices = nullptr});
}

} // namespace qorv
