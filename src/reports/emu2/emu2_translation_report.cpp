#include "reports/emu2/emu2_translation_report.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "catalogue/sample_rates.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "internal/emu2/emu2_preset_out.h"
#include "internal/emu2/emu2_value_tables.h"
#include "internal/emu2/emu2_voice_out.h"
#include "internal/bank_fields.h"
#include "internal/layer_passes.h"
#include "internal/sample_settings.h"
#include "samplers/emu2/emu2_transposition_mark.h"
#include "records/item_origin_refs.h"
#include "reports/layer_switch_loss.h"
#include "reports/resampled_copy_loss.h"
#include "reports/sample_rate_loss.h"

namespace qorv {

namespace {

std::string EiiPresetLine(CallContext& ctx, const ReportFrame& frame, const BankPreset& preset) {
  std::string line = Format("P%s %s", FormatReportNumber(ctx, preset.number, 2).c_str(), preset.name.c_str());
  if (frame.sourceCode == kReportSourceEmuI)
    line = Format("%s (original: %s)", line.c_str(), ReportEmuISoundName(ctx, frame, preset.auxNumber).c_str());
  else if (frame.sourceCode != kReportSourceSp12)
    line = Format("%s (original: P%s)", line.c_str(), FormatReportNumber(ctx, preset.auxNumber, 3).c_str());
  // The keys named are those of the key areas that play off, as runs: no
  // key of an area between them that plays in tune.
  std::vector<std::int32_t> off;
  for (const BankVoiceGroup& g : preset.voiceGroups)
    if (IsMarkedEiiGroup(g))
      for (std::int32_t key = std::max(0, g.values[0]); key <= std::min(127, g.values[1]); ++key) off.push_back(key);
  if (!off.empty()) line = Format("%s   Transposition problem in %s !", line.c_str(), JoinedRuns(KeyRuns(ctx, off)).c_str());
  return line;
}

std::string EiiSampleLine(CallContext& ctx, const ReportFrame& frame, const BankSample& sample) {
  const std::string number = FormatReportNumber(ctx, sample.number, 2);
  const std::string line = Format("S%s SAMPLE %s   ", number.c_str(), number.c_str());
  return AppendSampleOrigin(ctx, frame, line, sample.auxNumber, [](const std::string& soFar, const std::string& second) {
    return Format("%s + S%s)", soFar.c_str(), second.c_str());
  });
}

std::string EiiVoiceLine(CallContext& ctx, const ReportFrame& frame, const InternalBank& bank,
                         const EiiReportExtras& extras, const BankVoice& voice) {
  const std::string line = Format("V%s %s", FormatReportNumber(ctx, voice.number, 2).c_str(), voice.name.c_str());
  if (frame.sourceCode == kReportSourceSf2 && extras.sourceSf2 != nullptr) {
    Sf2ScaledRef o;
    (void)DecodeScaledRef(ctx, *extras.sourceSf2, o, voice.auxNumber1, voice.auxNumber2);
    const std::string origin = FitTextToWidth(
        ctx, Format("P%d/PB%d/I%d/IB%d", o.preset, o.presetZone, o.instrument, o.instrumentZone), 35, 1, 0);
    return Format("%s (original: %s)", line.c_str(), origin.c_str());
  }
  if (frame.sourceCode == kReportSourceSp12) {
    if (const InternalVoice* source = FindVoiceBySourceVoice(bank, voice.auxNumber2))
      return Format(voice.auxNumber2 >= 100 ? "%s (original sample: %s)" : "%s (original sound: %s)", line.c_str(),
                    source->name.c_str());
  }
  std::string presetPart;
  if (voice.auxNumber1 != -1)
    presetPart = frame.sourceCode == kReportSourceEmuI
                     ? ReportEmuISoundName(ctx, frame, voice.auxNumber1) + "-"
                     : Format("P%s-", FormatReportNumber(ctx, voice.auxNumber1, 3).c_str());
  return Format("%s (original: %s%s)", line.c_str(), presetPart.c_str(),
                FormatReportNumber(ctx, voice.auxNumber2, 3).c_str());
}

// The Emulator II holds no chorus: the detuned copy of a chorus voice that
// the conversion lays on the key area's other layer plays beside the voice,
// a power as great again.
std::vector<std::string> EiiChorusLayerReason(const InternalVoice& v) {
  if (v.parameters[kVoiceChorusLayer] != kChorusCompanion) return {};
  return {"chorus layer"};
}

// The Emulator II's level steps lie 48 dB deep at most, and some of their
// bytes play alike (none plays 30 to 34 dB): a voice whose attenuation no
// step plays nearer than 1.5 dB to plays at another level than in the source.
// The attenuation a voice asks for, in dB, and the one of the steps that
// plays nearest to it.
std::pair<double, double> EiiAttenuationHeld(const InternalVoice& v) {
  constexpr int kAttenuation = 25;
  const double decibels = v.attenuationCentibels >= 0 ? v.attenuationCentibels / 10.0 : v.parameters[kAttenuation];
  double nearest = 0;
  for (int step = 0; step < static_cast<int>(kLevelCurveTable.size()); ++step) {
    const double played = kLevelCurveTable[static_cast<std::size_t>(-DecodeLevel49(EncodeLevel49(-step)))];
    if (std::abs(played - decibels) < std::abs(nearest - decibels)) nearest = played;
  }
  return {decibels, nearest};
}

std::vector<std::string> EiiAttenuationReason(const InternalVoice& v) {
  const auto [decibels, played] = EiiAttenuationHeld(v);
  if (std::abs(played - decibels) < kLevelNamedDb) return {};
  return {"attenuation"};
}

// "8-bit points" (or "sample rate") for a voice whose sample loses the level
// named at the Emulator II's rate, held as its 8-bit delta codes, with what
// the step of attenuation its level takes loses besides: over its whole,
// its loop alone, and its loudest attack of the 50 ms its lowest key plays
// (a key below the root plays fewer points in that time, so that a strike's
// peaks, which the codes' steps cut, weigh more). Or gains it: a quiet
// sound's points lie among the codes' lowest steps, which play it louder.
// Each sample is heard over its own keys' span: an octave copy shares its
// original's source, yet plays other keys.
// `silent` gathers the voices whose points, as held, are silent whole,
// `mixed` those whose mix of a stereo pair is (HeldPointsOf::mixedSilent).
VoiceLevelReason EiiPointsLossReason(CallContext& ctx, const InternalBank& bank,
                                     std::shared_ptr<std::unordered_set<std::int32_t>> silent,
                                     std::shared_ptr<std::unordered_set<std::int32_t>> mixed, const HeldCodesOf* written,
                                     VoiceLevelLosses* levels) {
  HeldPointsOf held;
  held.written = written;
  held.heardSilent = std::move(silent);
  held.mixedSilent = std::move(mixed);
  held.deltaCoded = true, held.leak = DeltaLeak::k51, held.louderNamed = true;
  // Its lowest key's span, and near the mark every key's, of the file it plays.
  for (const auto& [number, spans] : KeySpans(bank, SpansBy::kPlayedFile, &held.nearSpansOfVoice))
    if (!spans.empty()) held.attackOfVoice.emplace(number, spans.front());
  for (auto& [number, spans] : held.nearSpansOfVoice)
    if (!spans.empty()) spans.erase(spans.begin());
  held.bySample = true;
  held.rangesOfWholeFile = true;
  held.ownRangeWords = true;
  for (const InternalSample& s : bank.samples)
    if (s.status == kItemValid && !s.wavPath.empty()) held.sampleEndOf[s.wavPath] = s.start + s.length;
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid && v.attenuationCentibels >= 0) {
      const auto [decibels, played] = EiiAttenuationHeld(v);
      held.besides.emplace(v.number, played - decibels);
    }
  // A sound played once that ends within the 50 ms it is heard over plays
  // all its power in them: held sharp it ends sooner, as much quieter there
  // (a 4 ms strike 0.24 cents sharp lost 1.5002 dB, its points 1.4996).
  std::map<std::int32_t, const SampleInfo*> samples;
  for (const InternalSample& s : bank.samples)
    if (s.status == kItemValid) samples.insert_or_assign(s.number, &s);
  for (const InternalVoice& v : bank.voices) {
    if (v.status != kItemValid) continue;
    const auto found = samples.find(VoiceSample(v));
    const SampleInfo* s = HasOwnSample(v) ? &v.ownSample : found == samples.end() ? nullptr : found->second;
    const double cents = s == nullptr ? 0 : EiiVoiceCentsOff(ctx, bank, v);
    // Its keys play at the pace its tuning holds: a 50 ms of fewer points
    // where it plays flat.
    if (cents != 0) held.paceOfVoice[v.number] = std::pow(2.0, cents / 1200);
    if (s == nullptr || s->loopOn == 1 || s->sampleRate <= 0 || s->length >= s->sampleRate / 20.0) continue;
    if (cents != 0) held.besides[v.number] += cents / 1200 * 10 * std::log10(2.0);
  }
  return SampleRateLossReason(ctx, bank, GetEiiRate(ctx, 0), std::move(held), levels);
}

// The voices whose loop, at the Emulator II's rate (an octave copy's at the
// rate it holds), keeps fewer than 2 points: the Emulator II plays such a
// loop once, its few points all the key plays.
std::unordered_set<std::int32_t> EiiLoopsPlayedOnce(CallContext& ctx, const InternalBank& bank) {
  std::unordered_set<std::int32_t> once;
  for (const InternalVoice& v : bank.voices) {
    if (v.status != kItemValid) continue;
    const SampleInfo* sample = HasOwnSample(v) ? &v.ownSample : nullptr;
    if (sample == nullptr)
      for (const InternalSample& each : bank.samples)
        if (each.number == VoiceSample(v) && each.status == kItemValid) sample = &each;
    if (sample == nullptr || sample->loopOn != 1 || sample->sampleRate <= 0) continue;
    SampleInfo scaled;
    RescaleSampleInfo(ctx, GetEiiRate(ctx, 0), *sample, &scaled);
    if (scaled.loopLength < 2) once.insert(v.number);
  }
  return once;
}

// The voices whose held note the Emulator II ends before two thirds of the
// source's: its envelope holds no delay and no hold stage (the hold goes
// into the decay), nor times longer than its tables'.
std::unordered_set<std::int32_t> EiiEnvelopesEndingEarlier(CallContext& ctx, const InternalBank& bank) {
  std::unordered_set<std::int32_t> earlier;
  for (const InternalVoice& v : bank.voices) {
    if (v.status != kItemValid) continue;
    BankVoice e;
    (void)ConvertEiiEnvelope(ctx, v, &e, 0); // never fails
    const auto at = [&](std::size_t i) { return static_cast<std::size_t>(std::clamp(e.params[i], 1, 32)); };
    const auto& q = v.parameters;
    const double source = HeldNoteMs(ctx, q[kVoiceDelay], q[0], q[1], q[2], q[kVoiceVcaSustain]);
    const double eii = HeldNoteMs(ctx, 0, kEnvelopeTimeTableA[at(0) - 1], 0, at(2) >= 32 ? -1 : kEnvelopeTimeTableA[at(2)],
                                  kSustainLevelTable[at(3) - 1]);
    if (EndsBeforeTwoThirds(eii, source)) earlier.insert(v.number);
  }
  return earlier;
}

// A key a preset's key area plays through a voice at another pitch than
// the source (its root moved by octaves toward its keys, a zone whose pitch
// follows its keys by another step than a semitone, a voice whose tuning
// lies beyond the Emulator II's reach): the cents from the sample's own
// pitch at which each plays it.
struct EiiKeyPace {
  const InternalPreset* preset = nullptr;
  int key = 0;
  const InternalVoice* voice = nullptr;
  const SampleInfo* sample = nullptr;
  double source = 0, played = 0;
};

// The internal voice a preset's key plays with the source numbers of a
// target layer's voice: a key area moved onto octave copies plays the copy,
// which shares its original's numbers; nullptr where none of the key's does.
const InternalVoice* KeyVoiceOf(const InternalPreset& preset, const std::map<std::int32_t, const InternalVoice*>& voices,
                                const BankVoice& played, int key) {
  const std::int32_t group = key >= 0 && key < kPresetKeyCount ? preset.keyMap[static_cast<std::size_t>(key)] : -1;
  for (const InternalVoicegroup& g : preset.voicegroups) {
    if (group < 0 || g.number != group) continue;
    for (const std::int32_t number : {g.priVoice, g.secVoice}) {
      const auto v = voices.find(number);
      if (v != voices.end() && v->second->sourcePresetNumber == played.auxNumber1 &&
          v->second->sourceVoiceNumber == played.auxNumber2)
        return v->second;
    }
  }
  return nullptr;
}

std::vector<EiiKeyPace> EiiKeyPaces(CallContext& ctx, const InternalBank& bank, const BankPointerList& targets) {
  std::vector<EiiKeyPace> out;
  const auto presets = SourceItemsOf(bank).first;
  // The first valid voice of each number, as a slot names it; each voice's
  // sample and tuning off, found once.
  std::map<std::int32_t, const InternalVoice*> byNumber;
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid) byNumber.emplace(v.number, &v);
  std::map<std::int32_t, const InternalSample*> samples;
  for (const InternalSample& s : bank.samples)
    if (s.status == kItemValid) samples.emplace(s.number, &s);
  std::map<const InternalVoice*, std::pair<const SampleInfo*, double>> heard;
  const auto heardOf = [&](const InternalVoice& v) {
    auto [at, added] = heard.try_emplace(&v);
    if (added) {
      const auto found = samples.find(VoiceSample(v));
      at->second.first = HasOwnSample(v) ? &v.ownSample : found == samples.end() ? nullptr : found->second;
      if (at->second.first != nullptr) at->second.second = EiiVoiceCentsOff(ctx, bank, v);
    }
    return at->second;
  };
  for (const BankRecord& target : targets) {
    std::map<std::int32_t, const BankVoice*> voices;
    for (const BankVoice& v : target.voices) voices.emplace(v.number, &v);
    for (const BankPreset& sound : target.presets) {
      const auto preset = presets.find(sound.auxNumber);
      if (preset == presets.end()) continue;
      for (const BankVoiceGroup& g : sound.voiceGroups)
        for (int layer = 0; layer < 2 && IsMarkedEiiGroup(g); ++layer) {
          // Only a group marked off its pitch plays its keys at another
          // pace. Words per layer from 7 and 11: fixed pitch, root.
          const std::size_t base = layer == 0 ? 7 : 11;
          const auto played = voices.find(g.values[5 + static_cast<std::size_t>(layer)]);
          if (played == voices.end()) continue;
          for (int k = std::max(0, g.values[0]); k <= std::min(kPresetKeyCount - 1, g.values[1]); ++k) {
            const InternalVoice* v = KeyVoiceOf(*preset->second, byNumber, *played->second, k);
            if (v == nullptr) continue;
            const auto [s, off] = heardOf(*v);
            if (s == nullptr || s->wavPath.empty() || s->sampleRate <= 0) continue;
            const auto* side = KeySlotOf(*preset->second, *v, k);
            double source = 0;
            if (side == nullptr || !SourceKeyCents(*preset->second, *v, k, &source)) continue;
            // The area plays a semitone a key from its own root (a layer of
            // fixed pitch one pitch, whatever its root), at the tuning the
            // voice holds.
            const bool follows = (*side)[kVoiceSlotTransposition] == 0;
            const double at = source - KeyScaleCentsOff(*v, k + 21, follows) + off +
                              (follows ? 100.0 * ((*side)[kVoiceSlotOriginalKey] - g.values[base + 1]) : 0.0);
            if (std::abs(source - at) >= 1) out.push_back({preset->second, k, v, s, source, at});
          }
        }
    }
  }
  return out;
}

// "pitch" for the keys of EiiKeyPaces where their pace moves the loudest
// 50 ms the key hears of its points by the named step or more: a sound
// played faster is heard as more of its decay. With what its voice loses
// besides (`losses`: its points as held and its attenuation's step), by
// either figure: a pace and a step each within the mark pass it together
// (keys 1.48 dB quieter for their pace and 0.4 for their step played 1.92).
// By source preset, then key.
PresetKeyLevelReasons EiiPitchLevelReasons(CallContext& ctx, const std::vector<EiiKeyPace>& paces,
                                           const VoiceLevelLosses& losses) {
  auto byPreset = std::make_shared<std::map<std::int32_t, std::map<int, std::vector<std::string>>>>();
  std::map<std::string, WavPoints> files;
  // Each sample's power at a pace (to the cent) measured once: a kit's
  // keys and an area's share them.
  std::map<std::tuple<const SampleInfo*, long>, std::optional<double>> powers;
  const auto power = [&](const SampleInfo& s, double cents) {
    auto [at, added] = powers.try_emplace({&s, std::lround(cents)});
    if (double p = 0; added && WavKeyPowerAt(KeptWavPoints(ctx, files, s.wavPath), s, std::exp2(std::lround(cents) / 1200.0), &p))
      at->second = p;
    return at->second;
  };
  // A file's points and sums go after the last key that hears them: each
  // kept to the end held its pages (its sums four times its points).
  std::map<std::string, std::size_t> lastOf;
  for (std::size_t i = 0; i < paces.size(); ++i) lastOf[paces[i].sample->wavPath] = i;
  for (std::size_t i = 0; i < paces.size(); ++i) {
    const EiiKeyPace& k = paces[i];
    const std::optional<double> heard = power(*k.sample, k.source), held = power(*k.sample, k.played);
    if (lastOf[k.sample->wavPath] == i) files.erase(k.sample->wavPath);
    if (!heard || !held || *heard <= 0 || *held <= 0) continue;
    const double louder = 10 * std::log10(*held / *heard);
    const VoiceLevelLoss loss = losses ? losses(*k.voice) : VoiceLevelLoss{};
    if (std::abs(louder) >= kLevelNamedDb || std::abs(louder - loss.most) >= kLevelNamedDb ||
        std::abs(louder - loss.least) >= kLevelNamedDb)
      (*byPreset)[k.preset->sourceNumber][k.key] = {"pitch"};
  }
  return [byPreset](const InternalPreset& p) {
    const auto found = byPreset->find(p.sourceNumber);
    return found == byPreset->end() ? std::map<int, std::vector<std::string>>{} : found->second;
  };
}

// The lines of the keys of EiiKeyPaces whose note, played once, lasts as
// long as its points at its pace and so ends before two thirds of the
// source's (the voice's envelope on both sides); none where it names none.
std::vector<std::string> EiiPitchShorterLines(CallContext& ctx, const std::vector<EiiKeyPace>& paces, const std::string& target) {
  std::map<const InternalPreset*, std::vector<std::int32_t>> keys;
  for (const EiiKeyPace& k : paces) {
    const SampleInfo& s = *k.sample;
    if (s.loopOn == 1 || s.length <= 0) continue;
    const auto& q = k.voice->parameters;
    const double held = HeldNoteMs(ctx, q[kVoiceDelay], q[0], q[1], q[2], q[kVoiceVcaSustain]);
    const double points = 1000.0 * s.length / s.sampleRate;
    const double source = std::min(held, points * std::exp2(-k.source / 1200));
    if (EndsBeforeTwoThirds(std::min(held, points * std::exp2(-k.played / 1200)), source)) keys[k.preset].push_back(k.key);
  }
  std::vector<std::string> lines;
  for (auto& [preset, list] : keys) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    for (std::string& line : PresetKeysLines(ctx, *preset, list, 0)) lines.push_back(std::move(line));
  }
  if (!lines.empty())
    lines.insert(lines.begin(), {"These keys play shorter notes than in the source, where the " + target,
                                 "plays their key area at another pitch:"});
  return lines;
}

} // namespace

ResultRecord WriteEiiTranslationReport(CallContext& ctx, EventObject& lines, const InternalBank& bank,
                                       const BankPointerList& targets, const TranslationReportRequest& request,
                                       const EiiReportExtras& extras) {
  TranslationReportRequest eii = request;
  eii.targetType = kSamplerEmulatorII;
  std::vector<TargetBankView> views;
  views.reserve(targets.size());
  for (const BankRecord& target : targets) {
    TargetBankView view;
    view.number = target.bankNumber;
    view.name = target.name;
    view.presetCount = target.presets.size();
    view.sampleCount = target.samples.size();
    view.voiceCount = target.voices.size();
    view.diskBank = &target;
    if (extras.chorusTranslated == 0) view.leadNotes.push_back("Not all chorus settings could be translated.");
    // A voice held so far from its tuning that it plays out of tune marks
    // its key areas: a bank without such a mark gets no tuning note (one
    // reckoned just within the line is named, but plays in tune by it).
    view.tuningOff = std::any_of(target.presets.begin(), target.presets.end(), [](const BankPreset& p) {
      int first = -1, last = -1;
      FindTransposedEiiKeys(p, &first, &last);
      return first != -1;
    });
    view.presetLine = [&ctx, &target](const ReportFrame& frame, std::size_t i, std::string* text,
                                      std::int32_t* presetNumber) {
      *presetNumber = target.presets[i].number;
      *text = EiiPresetLine(ctx, frame, target.presets[i]);
      return InitResultRecord();
    };
    view.sampleLine = [&ctx, &target](const ReportFrame& frame, std::size_t i, std::string* text) {
      *text = EiiSampleLine(ctx, frame, target.samples[i]);
      return InitResultRecord();
    };
    view.voiceLine = [&ctx, &target, &bank, &extras](const ReportFrame& frame, std::size_t i, std::string* text) {
      *text = EiiVoiceLine(ctx, frame, bank, extras, target.voices[i]);
      return InitResultRecord();
    };
    views.push_back(std::move(view));
  }
  // Such a loop's few points are all its keys play: they lose the level the
  // loop held as well as the length.
  const auto playedOnce = std::make_shared<const std::unordered_set<std::int32_t>>(EiiLoopsPlayedOnce(ctx, bank));
  const VoiceLevelReason shortLoop = [playedOnce](const InternalVoice& v) {
    return playedOnce->contains(v.number) ? std::vector<std::string>{"short loop"} : std::vector<std::string>{};
  };
  // Every voice asked once first: the silent ones are then known.
  auto silent = std::make_shared<std::unordered_set<std::int32_t>>();
  auto mixed = std::make_shared<std::unordered_set<std::int32_t>>();
  VoiceLevelLosses losses;
  const auto paces = std::make_shared<const std::vector<EiiKeyPace>>(EiiKeyPaces(ctx, bank, targets));
  const VoiceLevelReason pointsLoss = EiiPointsLossReason(ctx, bank, silent, mixed, extras.writtenCodes, &losses);
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid) pointsLoss(v);
  if (!views.empty()) {
    std::string name;
    const ResultRecord r = GetSamplerTypeName(ctx, SamplerType{kSamplerEmulatorII},
                                              {.wording = {.caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation}},
                                              nullptr, &name, nullptr);
    if (!r.ok()) return r;
    const std::vector<std::string> shorter =
        ShortNoteLines(ctx, bank, *playedOnce, name, "plays a loop of fewer than 2 points once:");
    views.front().leadNotes.insert(views.front().leadNotes.end(), shorter.begin(), shorter.end());
    std::unordered_set<std::int32_t> heardSilent, mixedSilent;
    for (const std::int32_t v : *silent)
      if (!playedOnce->contains(v) && !mixed->contains(v)) heardSilent.insert(v);
    for (const std::int32_t v : *mixed)
      if (!playedOnce->contains(v)) mixedSilent.insert(v);
    const std::vector<std::string> unheard = ShortNoteLines(ctx, bank, heardSilent, name, kPointsHeldSilentWhy);
    views.front().leadNotes.insert(views.front().leadNotes.end(), unheard.begin(), unheard.end());
    const std::vector<std::string> cancelled = ShortNoteLines(ctx, bank, mixedSilent, name, kMixHeldSilentWhy);
    views.front().leadNotes.insert(views.front().leadNotes.end(), cancelled.begin(), cancelled.end());
    const std::vector<std::string> envelopes =
        ShortNoteLines(ctx, bank, EiiEnvelopesEndingEarlier(ctx, bank), name, "holds no delay, hold or longer times:");
    views.front().leadNotes.insert(views.front().leadNotes.end(), envelopes.begin(), envelopes.end());
    const std::vector<std::string> paced = EiiPitchShorterLines(ctx, *paces, name);
    views.front().leadNotes.insert(views.front().leadNotes.end(), paced.begin(), paced.end());
  }
  // The Emulator II holds its points as 8-bit delta codes.
  const VoiceLevelReason levelReason = BothLevelReasons(
      BothLevelReasons(BothLevelReasons(EiiChorusLayerReason, EiiAttenuationReason), shortLoop), pointsLoss);
  KeyAreaReasons areas = LayerSwitchReasons(ctx, bank, VelocitiesSwitchedAt64(ctx), VelocityCurvesHeldAlike(ctx), losses,
                                            levelReason, /*lossesOfSides=*/true);
  // The keys its areas play at another pace name their level too.
  areas.keyLevel = [layers = std::move(areas.keyLevel), pitch = EiiPitchLevelReasons(ctx, *paces, losses)](const InternalPreset& p) {
    std::map<int, std::vector<std::string>> out = layers(p);
    for (auto& [key, why] : pitch(p))
      for (std::string& part : why)
        if (std::vector<std::string>& into = out[key]; std::find(into.begin(), into.end(), part) == into.end())
          into.push_back(std::move(part));
    return out;
  };
  return WriteFramedTranslationReport(
      ctx, lines, bank, eii, views, "",
      {.plainSampleNumbers = 0,
       .sp12VoicePrefix = [](const InternalVoice& v) { return std::string(v.sourceVoiceNumber >= 100 ? "(sample) " : ""); },
       .collectItems = nullptr},
      levelReason, nullptr, areas);
}

} // namespace qorv
