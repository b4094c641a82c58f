#include "reports/emax/emax_translation_report.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bank/parameter_encodings.h"
#include "bank/sample_limits.h"
#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "internal/emax/emax_ladders.h"
#include "internal/emax/emax_voice_out.h"
#include "internal/bank_fields.h"
#include "catalogue/name_flags.h"
#include "internal/level_scale.h"
#include "reports/layer_switch_loss.h"
#include "reports/sample_rate_loss.h"
#include "reports/resampled_copy_loss.h"
#include "wav/rate_fitting.h"
#include "wav/wav_frames.h"

namespace qorv {

namespace {

constexpr std::uint32_t kEmaxShortestLoop = 32;
// The parameter of a bank voice that holds its sample's number.
constexpr std::size_t kEmaxVoiceSampleParam = 45;

std::string EmaxStereoVerdict(int handling, int verdict) {
  if (handling != 1) return "";
  switch (verdict) {
  case 0: return "None of the stereo voices could be preserved.";
  case 1: return "All stereo voices have been preserved as PRI & SEC Emax voices.";
  case 2: return "Not all stereo voices could be preserved as PRI & SEC Emax voices.";
  default: return "";
  }
}

// An Emax II loop of fewer points than it plays cleanly; a negative length
// reads as a long one, as the sampler sees it.
bool HasShortEmaxLoop(const BankSample& s) {
  return (s.sustainLoop != 0 && static_cast<std::uint32_t>(s.loopLength) < kEmaxShortestLoop) ||
         (s.releaseLoop != 0 && static_cast<std::uint32_t>(s.loop2Length) < kEmaxShortestLoop);
}

ResultRecord EmaxPresetLine(CallContext& ctx, const ReportFrame& frame, const BankRecord& target,
                            const BankPreset& preset, std::string* text) {
  std::string note;
  // The keys named are those that play off, as runs: no key between them
  // that plays in tune.
  std::vector<std::int32_t> off;
  // Only the Emax-I lacks the reach to transpose a sample far above its
  // root: the keys it plays off for it, of every key area.
  if (target.samplerCode == kSamplerCodeEmaxI) {
    std::vector<int> keys;
    ResultRecord r = FindEmaxIKeysOutOfReach(ctx, preset.voiceGroups, preset.voices, target.samples, kPitchNamedCents, &keys);
    if (!r.ok()) return r;
    off.insert(off.end(), keys.begin(), keys.end());
  }
  // A key area whose voice is tuned further than the sampler holds plays
  // off by the rest; it is named as a key area the voice cannot reach.
  for (const BankVoiceGroup& g : preset.voiceGroups)
    if (g.values[kEmaxGroupTuningHeld] >= 1)
      for (std::int32_t key = std::max(0, g.values[0]); key <= std::min(127, g.values[1]); ++key) off.push_back(key);
  if (!off.empty()) note = "Transpos. problem in " + JoinedRuns(KeyRuns(ctx, off));
  std::string line = Format("P%s %s", FormatReportNumber(ctx, preset.number, 2).c_str(), preset.name.c_str());
  if (frame.sourceCode == kReportSourceEmuI)
    line = Format("%s (original: %s)", line.c_str(), ReportEmuISoundName(ctx, frame, preset.auxNumber).c_str());
  else if (frame.sourceCode != kReportSourceSp12)
    line = Format("%s (original: P%s)", line.c_str(), FormatReportNumber(ctx, preset.auxNumber, 3).c_str());
  *text = Format("%s %s", line.c_str(), note.c_str());
  return InitResultRecord();
}

std::string EmaxSampleLine(CallContext& ctx, const ReportFrame& frame, int targetType, const BankSample& sample) {
  const std::string number = FormatReportNumber(ctx, sample.number, 2);
  std::string line = Format("S%s SAMPLE %s   ", number.c_str(), number.c_str());
  line = AppendSampleOrigin(ctx, frame, line, sample.auxNumber, [](const std::string& soFar, const std::string& second) {
    return Format("%s and/or S%s)", soFar.c_str(), second.c_str());
  });
  if (targetType == kSamplerEmaxII && HasShortEmaxLoop(sample)) line = Format("%s Loop problem !", line.c_str());
  return line;
}

// Why the Emax voice made of the internal one plays at another level at the
// top velocity, where it does: it holds less attenuation, no velocity to
// level below 0 (which takes its whole amount there), or its sustain lies
// 2 dB or more away (the top steps of its ladder are 4 dB apart) where the
// held note is heard, within 40 dB of its peak.
std::vector<std::string> EmaxLevelReasons(CallContext& ctx, const InternalVoice& v) {
  std::vector<std::string> why;
  // The source's centibels where they stand for it, else whole decibels,
  // of a source's that may lie up to one higher.
  constexpr int kAttenuation = 25;
  const double asked = CentibelsStandFor(v.attenuationCentibels, v.parameters[kAttenuation])
                           ? v.attenuationCentibels / 10.0
                           : v.parameters[kAttenuation] + 1;
  if (asked - kEmaxAttenuationMost >= kLevelNamedDb) why.push_back("attenuation");
  const std::int32_t velocity = v.parameters[kVoiceVelocityToLevel];
  if (std::abs(TopVelocityLevelDb(ctx, velocity) - TopVelocityLevelDb(ctx, EmaxVelocityToLevelHeld(velocity))) >=
      kLevelNamedDb)
    why.push_back("velocity to level");
  const auto decibels = [&ctx](std::int32_t sustain) {
    return LevelToAttenuation(ctx, sustain == -1 ? 100 : sustain / 1000, 144);
  };
  const std::int32_t sustain = v.parameters[kVoiceVcaSustain];
  const std::int32_t source = decibels(sustain), held = decibels(EmaxSustainHeld(sustain));
  if (std::abs(source - held) >= 2 && std::min(source, held) <= 40) why.push_back("sustain level");
  return why;
}

// The velocities at which the Emax voice made of the internal one follows
// the velocity otherwise: it holds a velocity to level of no more than 65
// percent, in steps, none below 0, and a concave curve for a linear one.
VelocitySet EmaxVelocityOff(CallContext& ctx, const InternalVoice& v, const InternalPreset& p) {
  const std::int32_t percent = v.parameters[kVoiceVelocityToLevel];
  const std::int32_t curve = p.parameters[kPresetVelocityCurve], held = EmaxVelocityCurveHeld(curve);
  // The Emax plays no velocity through its curve 13.
  return VelocitiesApart(ctx, percent, curve, EmaxVelocityToLevelHeld(percent), held == 13 ? -1 : held);
}

// EmaxVelocityOff of each voice in each preset, worked out once for each
// pair of velocity to level and curve: a bank's thousands of voices and
// presets share a few.
VoiceVelocityReason EmaxVelocityReason(CallContext& ctx) {
  auto known = std::make_shared<std::map<std::pair<std::int32_t, std::int32_t>, VelocitySet>>();
  return [&ctx, known](const InternalVoice& v, const InternalPreset& p) {
    const std::pair key{v.parameters[kVoiceVelocityToLevel], p.parameters[kPresetVelocityCurve]};
    auto found = known->find(key);
    if (found == known->end()) found = known->emplace(key, EmaxVelocityOff(ctx, v, p)).first;
    return found->second;
  };
}

// The key areas of two velocity layers, each voice's level at a velocity
// taken through its curve on each side and the layer each side plays there
// (the Emax switches at 64): a key plays the other layer between the two
// switches, at that layer's own curve. The level note keeps its reasons.
// `losses`: how much quieter each voice plays at the top velocity, which
// the layers' step adds to; `named`: the voices' own level reasons.
KeyAreaReasons EmaxLayerVelocityReasons(CallContext& ctx, const InternalBank& bank, VoiceLevelLosses losses,
                                        VoiceLevelReason named) {
  const VoiceVelocityCurves curves = [&ctx](const InternalVoice& v, const InternalPreset& p, bool onTarget) {
    const std::int32_t percent = v.parameters[kVoiceVelocityToLevel], curve = p.parameters[kPresetVelocityCurve];
    const std::int32_t held = EmaxVelocityCurveHeld(curve);
    // The Emax plays no velocity through its curve 13.
    return onTarget ? VelocityLevelDbs(ctx, EmaxVelocityToLevelHeld(percent), held == 13 ? -1 : held)
                    : VelocityLevelDbs(ctx, percent, curve);
  };
  KeyAreaReasons reasons =
      LayerSwitchReasons(ctx, bank, VelocitiesSwitchedAt64(ctx), curves, std::move(losses), std::move(named),
                         /*lossesOfSides=*/true);
  // Elsewhere the voices' own reasons name the keys, as they always have.
  reasons.velocity = [velocity = reasons.velocity, weighs = reasons.weighsVoices](
                         const InternalVoicegroup& g, const InternalPreset& p, int key) {
    return weighs(g, p) ? velocity(g, p, key) : VelocitySet{};
  };
  reasons.level = nullptr;
  return reasons;
}

// Whether the Emax voice made of the internal one ends its held note before
// two thirds of the source's: its hold and decay steps reach no further.
bool EndsEarlierOnEmax(CallContext& ctx, const InternalVoice& v) {
  const auto& q = v.parameters;
  BankVoice e;
  (void)ConvertEnvelopeToEmax(ctx, v, 0, &e); // never fails
  (void)ConvertDelayAndLevelToEmax(ctx, v, &e); // never fails
  const auto step = [&](std::size_t i) { return static_cast<std::size_t>(std::clamp(e.params[i], 1, 32) - 1); };
  // A time not set is the longest the ladder holds, on both sides.
  const auto time = [&](int i, const auto& ladder) { return q[static_cast<std::size_t>(i)] == -1 ? ladder.back() : q[static_cast<std::size_t>(i)]; };
  // Both delays come before the notes: the Emax's the step nearest the source's.
  const double source =
      HeldNoteMs(ctx, q[kVoiceDelay], time(0, kEmaxAttackLadder), time(1, kEmaxHoldLadder), q[2], q[kVoiceVcaSustain]);
  const double emax = HeldNoteMs(ctx, kEmaxDelayLadder[static_cast<std::size_t>(std::clamp(e.params[42], 0, 63))],
                                 kEmaxAttackLadder[step(0)], kEmaxHoldLadder[step(1)], kEmaxDecayLadder[step(2)],
                                 kEmaxSustainLadder[step(3)]);
  return EndsBeforeTwoThirds(emax, source);
}

// The rate each internal sample plays at in the Emax banks, by its number:
// the lowest of the banks whose voices play it, found through the voices
// (an octave copy shares its original's source number, yet may lie in
// another bank at another rate: a copy at 10,000 Hz had its original,
// played at 44,100 Hz, measured at the copy's rate). A sample no bank
// voice shows: at the lowest rate of its source's.
std::map<std::int32_t, std::int32_t> EmaxRatesOfSamples(const InternalBank& bank, const BankPointerList& targets) {
  std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::int32_t>> samplesOf; // by source preset and voice
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid) samplesOf[{v.sourcePresetNumber, v.sourceVoiceNumber}].push_back(VoiceSample(v));
  std::map<std::int32_t, std::int32_t> rateOf, rateOfSource;
  const auto lowest = [](std::map<std::int32_t, std::int32_t>& into, std::int32_t key, std::int32_t rate) {
    auto [at, added] = into.emplace(key, rate);
    if (!added) at->second = std::min(at->second, rate);
  };
  for (const BankRecord& target : targets) {
    std::map<std::int32_t, std::int32_t> rateInBank; // by the bank's sample number
    for (const BankSample& s : target.samples) {
      if (s.status != kStatusValid && s.status != kStatusShort) continue;
      rateInBank.emplace(s.number, s.rate);
      lowest(rateOfSource, s.auxNumber, s.rate);
    }
    for (const BankPreset& p : target.presets)
      for (const BankVoice& bv : p.voices) {
        const auto rate = rateInBank.find(bv.params[kEmaxVoiceSampleParam]);
        const auto played = samplesOf.find({bv.auxNumber1, bv.auxNumber2});
        if (rate == rateInBank.end() || played == samplesOf.end()) continue;
        for (const std::int32_t number : played->second) lowest(rateOf, number, rate->second);
      }
  }
  for (const InternalSample& s : bank.samples)
    if (const auto found = rateOfSource.find(s.sourceNumber); s.status == kItemValid && found != rateOfSource.end())
      rateOf.emplace(s.number, found->second);
  return rateOf;
}

// The most frames at a bank's rate of a sample that may be silent there.
constexpr std::int32_t kEmaxFewFrames = 64;

// The voices whose sample the Emax plays as nothing: its few points, made
// at the rate its bank plays them at (the Emax-I: and held as its 8-bit
// codes), all cut to silence (a 2-point sound of 44,100 Hz at 10,000 Hz).
std::unordered_set<std::int32_t> EmaxVoicesPlayingNothing(CallContext& ctx, const InternalBank& bank,
                                                          const std::map<std::int32_t, std::int32_t>& rateOf, int targetType) {
  std::map<std::int32_t, bool> silent; // by sample number
  std::unordered_set<std::int32_t> nothing;
  for (const InternalVoice& v : bank.voices) {
    if (v.status != kItemValid) continue;
    const auto rate = rateOf.find(VoiceSample(v));
    if (rate == rateOf.end() || rate->second <= 0) continue;
    auto [known, added] = silent.emplace(rate->first, false);
    if (added)
      for (const InternalSample& s : bank.samples) {
        if (s.number != rate->first || s.status != kItemValid) continue;
        const bool before = !s.resampledFrom.empty() && s.resampledFromRate > 0;
        const std::string& path = before ? s.resampledFrom : s.wavPath;
        const std::int32_t from = before ? s.resampledFromRate : s.sampleRate;
        if (path.empty() || from <= 0 || s.length <= 0) break;
        const std::int32_t frames = RescaleBySampleRate(ctx, s.length, from, rate->second);
        if (frames > kEmaxFewFrames) break;
        double lost = 0, coded = 0;
        const bool emaxI = targetType == kSamplerEmaxI;
        const ResultRecord r = GetWavRateLoss(ctx, path, s.start, s.length, from, rate->second, &lost,
                                              emaxI ? &coded : nullptr, DeltaLeak::k128);
        known->second = frames < 1 || (r.ok() && (lost >= 96.0 || (emaxI && coded >= 96.0)));
        break;
      }
    if (known->second) nothing.insert(v.number);
  }
  return nothing;
}

// The notes of the presets whose held notes end earlier on the Emax, with
// the keys of their key areas that do, as the level note names its keys:
// for their envelopes, for samples they play as nothing, for copies
// resampled to silence, and for the voices of `mixed`, whose mix of a
// stereo pair is silent.
std::vector<std::string> EmaxShortNoteLines(CallContext& ctx, const InternalBank& bank,
                                            const std::map<std::int32_t, std::int32_t>& rateOf, int targetType,
                                            const std::string& target, const SharedCopyLevels& copies,
                                            const std::unordered_set<std::int32_t>& mixed) {
  std::unordered_set<std::int32_t> shorter;
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid && EndsEarlierOnEmax(ctx, v)) shorter.insert(v.number);
  std::vector<std::string> lines = ShortNoteLines(ctx, bank, shorter, target, "holds no longer hold and decay times:");
  const std::vector<std::string> nothing =
      ShortNoteLines(ctx, bank, EmaxVoicesPlayingNothing(ctx, bank, rateOf, targetType), target,
                     "makes the few points of a sample silent at its rate:");
  lines.insert(lines.end(), nothing.begin(), nothing.end());
  const std::vector<std::string> silent = ShortNoteLines(ctx, bank, VoicesOnSilentCopies(ctx, bank, copies), target, kSilentCopyWhy);
  lines.insert(lines.end(), silent.begin(), silent.end());
  const std::vector<std::string> cancelled = ShortNoteLines(ctx, bank, mixed, target, kMixHeldSilentWhy);
  lines.insert(lines.end(), cancelled.begin(), cancelled.end());
  return lines;
}

// By voice number, how many dB quieter (negative: louder) the Emax plays a
// voice for the step its attenuation takes.
std::map<std::int32_t, double> EmaxAttenuationSteps(const InternalBank& bank) {
  std::map<std::int32_t, double> steps;
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid && v.attenuationCentibels >= 0)
      steps.emplace(v.number, (10.0 * EmaxAttenuationHeld(v) - v.attenuationCentibels) / 10.0);
  return steps;
}

// "sample rate" for a voice whose sample, with the step of attenuation its
// level takes, loses the level named at the rate its Emax bank plays it at:
// each bank fixes its own rate, the lowest of the banks that hold a sample
// counts (EmaxRatesOfSamples). The Emax-I holds its points as 8-bit delta
// codes of the leak of 128: "8-bit points" for a voice whose codes, with
// that step, lose that much where its lowest key is loudest. A voice on a
// resampled copy of its sample counts what the copy lost as a step.
// `levels` takes how much quieter each voice plays for all of them; `mixed`
// gathers the voices whose mix of a stereo pair is silent
// (HeldPointsOf::mixedSilent).
VoiceLevelReason EmaxRateLossReason(CallContext& ctx, const InternalBank& bank,
                                    std::map<std::int32_t, std::int32_t> rateOf,
                                    const std::map<std::int32_t, double>& steps, int targetType,
                                    const SharedCopyLevels& copies, VoiceLevelLosses* levels,
                                    std::shared_ptr<std::unordered_set<std::int32_t>> mixed) {
  HeldPointsOf held;
  held.bySample = true;
  held.mixedSilent = std::move(mixed);
  // Over the loudest 50 ms of each key, its lowest first: a strike's
  // peaks, which the codes' steps cut, are what a low key plays as its
  // level, and a short loop's points lose more over some keys' spans than
  // over others' (a 28-point loop at -42 semitones 1.51 dB).
  // (By sample number, its files' spans together: each cut is copied into
  // a file of its own before it is resampled.)
  held.spansOf = KeySpans(bank, SpansBy::kSampleNumber, &held.nearSpansOf);
  for (auto& [number, spans] : held.spansOf)
    if (!spans.empty()) held.attackOf.emplace(number, spans.front()), spans.erase(spans.begin());
  for (auto& [number, spans] : held.nearSpansOf)
    if (!spans.empty()) spans.erase(spans.begin());
  if (targetType == kSamplerEmaxI) held.deltaCoded = true, held.leak = DeltaLeak::k128;
  held.besides = steps;
  // A copy octaves away is resampled again to its bank's rate: what the copy
  // lost adds to what that loses (a copy 1.4 dB quieter, then 0.6 dB).
  for (const auto& [voice, decibels] : ResampledCopyDecibels(ctx, bank, copies)) held.besides[voice] += decibels;
  return SampleRateLossReason(ctx, bank, std::move(rateOf), std::move(held), levels);
}

} // namespace

ResultRecord WriteEmaxTranslationReport(CallContext& ctx, EventObject& lines, const InternalBank& bank,
                                        const BankPointerList& targets, const TranslationReportRequest& request) {
  std::vector<TargetBankView> views;
  views.reserve(targets.size());
  for (const BankRecord& target : targets) {
    TargetBankView view;
    view.number = target.bankNumber;
    view.name = target.name;
    view.presetCount = target.presets.size();
    view.sampleCount = target.samples.size();
    view.diskBank = &target;
    // A voice held to the Emax's tuning range so far that it plays out of
    // tune marks its key areas.
    view.tuningOff = std::any_of(target.presets.begin(), target.presets.end(), [](const BankPreset& p) {
      return std::any_of(p.voiceGroups.begin(), p.voiceGroups.end(),
                         [](const BankVoiceGroup& g) { return g.values[kEmaxGroupTuningHeld] == 1; });
    });
    view.presetLine = [&ctx, &target](const ReportFrame& frame, std::size_t i, std::string* text,
                                      std::int32_t* presetNumber) {
      *presetNumber = target.presets[i].number;
      return EmaxPresetLine(ctx, frame, target, target.presets[i], text);
    };
    view.sampleLine = [&ctx, &target, &request](const ReportFrame& frame, std::size_t i, std::string* text) {
      *text = EmaxSampleLine(ctx, frame, request.targetType, target.samples[i]);
      return InitResultRecord();
    };
    views.push_back(std::move(view));
  }
  const SharedCopyLevels copies = NewSharedCopyLevels();
  VoiceLevelLosses losses;
  // Every voice asked once first: those whose mix is silent are then known.
  auto mixed = std::make_shared<std::unordered_set<std::int32_t>>();
  // The rates of the samples and the voices' attenuation steps, found once
  // for the notes that ask them.
  const std::map<std::int32_t, std::int32_t> rateOf = EmaxRatesOfSamples(bank, targets);
  const std::map<std::int32_t, double> steps = EmaxAttenuationSteps(bank);
  const VoiceLevelReason rateLoss =
      EmaxRateLossReason(ctx, bank, rateOf, steps, request.targetType, copies, &losses, mixed);
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid) (void)rateLoss(v);
  if (!views.empty()) {
    std::string name;
    ResultRecord r = GetSamplerTypeName(ctx, SamplerType{request.targetType},
                                        {.wording = {.caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation}},
                                        nullptr, &name, nullptr);
    if (!r.ok()) return r;
    const std::vector<std::string> shorter = EmaxShortNoteLines(ctx, bank, rateOf, request.targetType, name, copies, *mixed);
    views.front().leadNotes.insert(views.front().leadNotes.end(), shorter.begin(), shorter.end());
  }
  const VoiceLevelReason levelReason =
      BothLevelReasons(BothLevelReasons([&ctx](const InternalVoice& v) { return EmaxLevelReasons(ctx, v); }, rateLoss),
                       ResampledCopyReason(ctx, bank, copies, steps));
  return WriteFramedTranslationReport(ctx, lines, bank, request, views,
                                      EmaxStereoVerdict(request.stereoHandling, request.stereoVerdict),
                                      {.plainSampleNumbers = 0, .sp12VoicePrefix = nullptr, .collectItems = nullptr},
                                      levelReason, EmaxVelocityReason(ctx),
                                      EmaxLayerVelocityReasons(ctx, bank, losses, levelReason));
}

} // namespace qorv
