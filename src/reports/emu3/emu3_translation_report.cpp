#include "reports/emu3/emu3_translation_report.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "bank/parameter_encodings.h"
#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/extensions.h"
#include "catalogue/sampler_types.h"
#include "files/host_files.h"
#include "internal/bank_fields.h"
#include "internal/emu3/emu3_size_rules.h"
#include "internal/preset_controls.h"
#include "reports/layer_switch_loss.h"
#include "reports/resampled_copy_loss.h"
#include "reports/sample_rate_loss.h"
#include "samplers/emu3/emu3_transposition_check.h"
#include "wav/wav_file.h"
#include "wav/wav_records.h"

namespace qorv {

namespace {

constexpr std::int8_t kEiiiBankCode = 3;

std::string EiiiStereoVerdict(int handling, int verdict) {
  if (handling != 1 && handling != 2) return "";
  switch (verdict) {
  case 0: return "None of the stereo voices could be preserved.";
  case 1: return "All stereo voices have been preserved.";
  case 2: return "Not all stereo voices could be preserved.";
  default: return "";
  }
}

ResultRecord EiiiPresetLine(CallContext& ctx, const ReportFrame& frame, const EiiiBank& target,
                            const EiiiPreset& preset, std::string* text) {
  std::string note;
  // The keys named are those that play off, as runs: no key between them
  // that plays in tune.
  std::vector<std::int32_t> off;
  // Only the Emulator III lacks the reach to transpose every sample across
  // a wide key range: the keys it plays off for it, of every key range.
  if (target.header.get() != nullptr && target.header->samplerCode == kEiiiBankCode) {
    std::vector<int> keys;
    ResultRecord r = FindEiiiKeysOutOfReach(ctx, preset, target.samples, kPitchNamedCents, &keys);
    if (!r.ok()) return r;
    off.insert(off.end(), keys.begin(), keys.end());
  }
  // A key range whose voice is tuned further than the family holds plays
  // off by the rest, on every model: its keys, where no other range plays them.
  for (const EiiiKeyRange& range : preset.keyRanges) {
    if (range.tuningHeld < 1) continue;
    for (int key = std::max(0, range.firstKey); key <= std::min(127, range.lastKey); ++key)
      if (static_cast<std::size_t>(key) >= preset.keyMap.size() ||
          preset.keyMap[static_cast<std::size_t>(key)] == range.voicegroupNumber)
        off.push_back(key);
  }
  if (!off.empty()) note = "Transpos. problem in " + JoinedRuns(KeyRuns(ctx, off));
  std::string line = Format("P%s %s", FormatReportNumber(ctx, preset.number, 3).c_str(), preset.name.c_str());
  if (frame.sourceCode == kReportSourceEmuI)
    line = Format("%s (original: %s)", line.c_str(), ReportEmuISoundName(ctx, frame, preset.sourceNumber).c_str());
  else if (frame.sourceCode != kReportSourceSp12)
    line = Format("%s (original: P%s)", line.c_str(), FormatReportNumber(ctx, preset.sourceNumber, 3).c_str());
  *text = Format("%s %s", line.c_str(), note.c_str());
  return InitResultRecord();
}

std::string EiiiSampleLine(CallContext& ctx, const ReportFrame& frame, const EiiiSample& sample) {
  const std::string number = FormatReportNumber(ctx, sample.number, 3);
  const std::string line = Format("S%s SAMPLE %s   ", number.c_str(), number.c_str());
  return AppendSampleOrigin(ctx, frame, line, sample.sourceNumber, [](const std::string& soFar, const std::string& second) {
    return Format("%s + S%s)", soFar.c_str(), second.c_str());
  });
}

// The family's levels of 10-20 % lie 3 or 4 dB apart: a voice whose
// attenuation no level plays nearer than 1.5 dB to plays at another level
// than in the source (the note names keys 1.5 dB or more away).
VoiceLevelReason EiiiAttenuationReason(CallContext& ctx) {
  return [&ctx](const InternalVoice& v) -> std::vector<std::string> {
    const EiiiAttenuation held = EiiiAttenuationHeld(ctx, v);
    if (std::abs(held.played - held.asked) < kLevelNamedDb) return {};
    return {"attenuation"};
  };
}

// By voice number, how many dB quieter (negative: louder) the family plays
// a voice for the level it holds nearest to its attenuation.
std::map<std::int32_t, double> EiiiAttenuationSteps(CallContext& ctx, const InternalBank& bank) {
  std::map<std::int32_t, double> steps;
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid) {
      const EiiiAttenuation held = EiiiAttenuationHeld(ctx, v);
      steps.emplace(v.number, held.played - held.asked);
    }
  return steps;
}

// How much quieter the family plays each voice at the top velocity: its
// attenuation's step, and the copy octaves away it plays.
VoiceLevelLosses EiiiVoiceLosses(CallContext& ctx, const InternalBank& bank, const SharedCopyLevels& copies) {
  auto steps = std::make_shared<std::map<std::int32_t, double>>(EiiiAttenuationSteps(ctx, bank));
  for (const auto& [voice, decibels] : ResampledCopyDecibels(ctx, bank, copies)) (*steps)[voice] += decibels;
  return [steps](const InternalVoice& v) {
    const auto found = steps->find(v.number);
    const double decibels = found == steps->end() ? 0.0 : found->second;
    return VoiceLevelLoss{.most = decibels, .least = decibels};
  };
}

// The velocities the family plays a key area's two voices at, as its bank
// holds them: a velocity switch at the preset's level (the ESI's own, the
// others' as DeriveCrossfadeMode gives it), both voices at every velocity
// where the area does not crossfade.
KeyAreaVelocities EiiiKeyAreaVelocities(CallContext& ctx, bool esi) {
  return [&ctx, esi](const InternalPreset& p, const InternalVoicegroup& g, VelocitySet* primary, VelocitySet* secondary) {
    InternalVoicegroup held = g;
    if (!esi) DeriveCrossfadeMode(ctx, 1, p, &g, nullptr, &held);
    if (held.crossfadeType == 0) {
      *primary = *secondary = VelocitySet{}.set().reset(0);
      return true;
    }
    if (held.crossfadeType != 2) return false;
    std::int32_t level = p.parameters[47];
    if (!esi) DeriveCrossfadeMode(ctx, 0, p, nullptr, &level, nullptr);
    SwitchedVelocities(held, level == -1 ? 64 : level, primary, secondary);
    return true;
  };
}

// "stereo mix" for a voice of a stereo pair the family holds mixed to mono
// (the user's choice, or a preset that fits its memory only so), whose mix,
// with its attenuation's step, plays kRateLossNamed or more under the pair:
// the family keeps each sample's rate, at which only a mix is measured.
// `mixed` gathers the voices whose mix is silent (HeldPointsOf::mixedSilent).
VoiceLevelReason EiiiStereoMixReason(CallContext& ctx, const InternalBank& bank,
                                     std::shared_ptr<std::unordered_set<std::int32_t>> mixed) {
  std::map<std::int32_t, std::int32_t> rateOf; // by sample number
  for (const InternalSample& s : bank.samples)
    if (s.status == kItemValid && !s.mixedFrom.empty()) rateOf.emplace(s.number, s.sampleRate);
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid && HasOwnSample(v) && !v.ownSample.mixedFrom.empty())
      rateOf.emplace(v.ownSample.number, v.ownSample.sampleRate);
  if (rateOf.empty()) return nullptr;
  HeldPointsOf held;
  held.bySample = true;
  held.besides = EiiiAttenuationSteps(ctx, bank);
  held.mixedSilent = std::move(mixed);
  return SampleRateLossReason(ctx, bank, std::move(rateOf), std::move(held));
}

} // namespace

ResultRecord WriteEiiiTranslationReport(CallContext& ctx, EventObject& lines, const InternalBank& bank,
                                        const std::vector<EiiiBank>& targets, const TranslationReportRequest& request) {
  std::vector<TargetBankView> views;
  views.reserve(targets.size());
  for (const EiiiBank& target : targets) {
    TargetBankView view;
    if (const BankRecord* header = target.header.get()) {
      view.number = header->bankNumber;
      view.name = header->name;
    }
    view.presetCount = target.presets.size();
    view.sampleCount = target.samples.size();
    view.eiiiBank = &target;
    // A voice held to the family's tuning range so far that it plays out of
    // tune marks its key ranges.
    view.tuningOff = std::any_of(target.presets.begin(), target.presets.end(), [](const EiiiPreset& p) {
      return std::any_of(p.keyRanges.begin(), p.keyRanges.end(), [](const EiiiKeyRange& r) { return r.tuningHeld == 1; });
    });
    view.presetLine = [&ctx, &target](const ReportFrame& frame, std::size_t i, std::string* text,
                                      std::int32_t* presetNumber) {
      *presetNumber = target.presets[i].number;
      return EiiiPresetLine(ctx, frame, target, target.presets[i], text);
    };
    view.sampleLine = [&ctx, &target](const ReportFrame& frame, std::size_t i, std::string* text) {
      *text = EiiiSampleLine(ctx, frame, target.samples[i]);
      return InitResultRecord();
    };
    views.push_back(std::move(view));
  }
  const SharedCopyLevels copies = NewSharedCopyLevels();
  // Every voice asked once first: those whose mix is silent are then known.
  auto mixed = std::make_shared<std::unordered_set<std::int32_t>>();
  const VoiceLevelReason stereoMix = EiiiStereoMixReason(ctx, bank, mixed);
  if (stereoMix)
    for (const InternalVoice& v : bank.voices)
      if (v.status == kItemValid) (void)stereoMix(v);
  if (!views.empty()) {
    std::string name;
    const ResultRecord r = GetSamplerTypeName(ctx, SamplerType{request.targetType},
                                              {.wording = {.caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation}},
                                              nullptr, &name, nullptr);
    if (!r.ok()) return r;
    const std::vector<std::string> shorter =
        ShortNoteLines(ctx, bank, VoicesOnSilentCopies(ctx, bank, copies), name, kSilentCopyWhy);
    views.front().leadNotes.insert(views.front().leadNotes.end(), shorter.begin(), shorter.end());
    const std::vector<std::string> cancelled = ShortNoteLines(ctx, bank, *mixed, name, kMixHeldSilentWhy);
    views.front().leadNotes.insert(views.front().leadNotes.end(), cancelled.begin(), cancelled.end());
  }
  const VoiceLevelReason levelReason =
      BothLevelReasons(BothLevelReasons(EiiiAttenuationReason(ctx), stereoMix),
                       ResampledCopyReason(ctx, bank, copies, EiiiAttenuationSteps(ctx, bank)));
  return WriteFramedTranslationReport(
      ctx, lines, bank, request, views, EiiiStereoVerdict(request.stereoHandling, request.stereoVerdict),
      {.plainSampleNumbers = 0,
       .sp12VoicePrefix = [](const InternalVoice& v) { return std::string(v.sourceVoiceNumber >= 100 ? "(sample) " : ""); },
       .collectItems = nullptr},
      levelReason, nullptr,
      LayerSwitchReasons(ctx, bank, EiiiKeyAreaVelocities(ctx, request.targetType == kSamplerEsi.value()),
                         VelocityCurvesHeldAlike(ctx), EiiiVoiceLosses(ctx, bank, copies), levelReason));
}

} // namespace qorv
